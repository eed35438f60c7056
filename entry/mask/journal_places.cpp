#include "entry/mask/journal_places.h"

#include "core/safe_files.h"
#include "entry/images/image_path.h"
#include "entry/images/picture_steps.h"

#include <algorithm>
#include <filesystem>
#include <iterator>
#include <set>

namespace entry {

namespace {

namespace fs = std::filesystem;
using Kind = PendingStep::Kind;

// Whether the path, as text, is the folder or lies below it.
bool Within(const std::string& folder, const std::string& path)
{
    return path == folder || (path.size() > folder.size() && path.compare(0, folder.size(), folder) == 0 &&
                              path[folder.size()] == '/');
}

// The step paths the journal names.
std::vector<std::string> StepPaths(const std::vector<PendingOperation>& operations)
{
    std::vector<std::string> paths;
    for (const PendingOperation& operation : operations) {
        for (const PendingStep& step : operation.steps) {
            for (const std::string* path : {&step.from, &step.to}) {
                if (!path->empty())
                    paths.push_back(*path);
            }
        }
    }
    return paths;
}

// The folders that could have been the job's base folder for this path:
// each one that holds a folder "Images" or "Temp" on the path (never the
// root, which is no base folder).
std::set<std::string> BasesOf(const std::string& path)
{
    std::set<std::string> bases;
    const std::string text = LexicalPath(path);
    if (text.empty() || text[0] != '/')
        return bases;
    for (std::size_t slash = text.find('/', 1); slash != std::string::npos; slash = text.find('/', slash + 1)) {
        const std::size_t next = text.find('/', slash + 1);
        const std::string name = text.substr(slash + 1, next == std::string::npos ? next : next - slash - 1);
        if (name == "Images" || name == "Temp")
            bases.insert(text.substr(0, slash));
    }
    return bases;
}

}  // namespace

// A path as text without "." and ".." parts, doubled or trailing separators.
std::string LexicalPath(const std::string& path)
{
    std::string text = fs::path(path).lexically_normal().string();
    while (text.size() > 1 && text.back() == '/')
        text.pop_back();
    return text;
}

// The base folder the journal's paths were written under: the one it
// names, else the one all its paths show (a journal of the first format);
// nothing when that cannot be told.
std::optional<std::string> JournalWrittenBase(const PendingJournalContents& contents, const std::string& current)
{
    if (!contents.base.empty())
        return LexicalPath(contents.base);
    const std::vector<std::string> paths = StepPaths(contents.operations);
    if (std::all_of(paths.begin(), paths.end(), [&](const std::string& path) { return Within(current, LexicalPath(path)); }))
        return current;
    std::set<std::string> common = BasesOf(paths.front());
    for (const std::string& path : paths) {
        const std::set<std::string> bases = BasesOf(path);
        std::set<std::string> both;
        std::set_intersection(common.begin(), common.end(), bases.begin(), bases.end(),
                              std::inserter(both, both.begin()));
        common = std::move(both);
    }
    if (common.size() != 1)
        return std::nullopt;
    return *common.begin();
}

// The journal's paths below the base folder `from` read below `to`, where the
// job is now.
void RelocateJournal(std::vector<PendingOperation>& operations, const std::string& from, const std::string& to)
{
    for (PendingOperation& operation : operations) {
        for (PendingStep& step : operation.steps) {
            for (std::string* path : {&step.from, &step.to}) {
                const std::string text = LexicalPath(*path);
                if (!path->empty() && Within(from, text))
                    *path = to + text.substr(from.size());
            }
        }
    }
}

// The path of a step that lies outside the places its kind of step can
// touch: a move in the image tree and the Temp folder, a copy, a picture to
// the trash (which names no place: the trash primitive chooses it) or set
// aside in the image tree, set aside only under its hidden name beside it.
std::optional<std::string> OutsideItsPlaces(const PendingStep& step, const std::string& images,
                                            const std::string& temp)
{
    const auto inTree = [&](const std::string& path) { return core::IsBelow(images, path); };
    const auto inTreeOrTemp = [&](const std::string& path) { return inTree(path) || core::IsBelow(temp, path); };
    switch (step.kind) {
    case Kind::Move:
        if (!inTreeOrTemp(step.from))
            return step.from;
        if (!inTreeOrTemp(step.to))
            return step.to;
        break;
    case Kind::Copy:
        if (!inTree(step.from))
            return step.from;
        if (!inTree(step.to))
            return step.to;
        break;
    case Kind::Trash:
        if (!inTree(step.from))
            return step.from;
        if (!step.to.empty())
            return step.to;
        break;
    case Kind::SetAside:
        if (!inTree(step.from))
            return step.from;
        if (!PictureSteps::IsAsideNameOf(step.from, step.to) || !inTree(step.to))
            return step.to;
        break;
    }
    return std::nullopt;
}

// Whether the steps follow each other as an operation writes them: moves
// only; copies only; or a picture that leaves (to the trash, or set aside)
// for one stored in its place: a move to the new picture's landing before
// it, and the move from that landing to the place of the picture that left
// after it, each optional, the second only with the first.
bool StepsAsWritten(const std::vector<PendingStep>& steps)
{
    const auto all = [&](Kind kind) {
        return std::all_of(steps.begin(), steps.end(), [&](const PendingStep& step) { return step.kind == kind; });
    };
    if (all(Kind::Move) || all(Kind::Copy))
        return true;
    const auto leaves = [](const PendingStep& step) { return step.kind == Kind::Trash || step.kind == Kind::SetAside; };
    if (std::count_if(steps.begin(), steps.end(), leaves) != 1)
        return false;
    const std::size_t at = static_cast<std::size_t>(std::find_if(steps.begin(), steps.end(), leaves) - steps.begin());
    for (std::size_t i = 0; i < steps.size(); ++i) {
        if (i != at && steps[i].kind != Kind::Move)
            return false;
    }
    if (at > 1 || steps.size() - at > 2)
        return false;
    if (steps.size() - at == 2)
        return at == 1 && NormalisedImagePath(steps[2].from) == NormalisedImagePath(steps[0].to) && NormalisedImagePath(steps[2].to) == NormalisedImagePath(steps[1].from);
    return true;
}

}  // namespace entry
