/*
 * Carries out a copy, move, rename, trash or new-folder request item by item and records what
 * became of each item. FileOperations::Perform makes a fresh Run per request; Run works out an
 * item's target, hands the item to the trash function or to a copy or move primitive, and sorts
 * the error code that comes back into done, clash or failure. A failure or a cancelled clash sets
 * stopped_, and the items left keep NotDone, which Report counts once the list is complete. Folder
 * copies recurse between CopyEntry and CopyFolder, and the first CopyFailure ends the whole
 * recursion.
 */
#include "platform/shell/file_operations.h"

#include "core/messages.h"
#include "core/safe_files.h"
#include "platform/translation.h"

#include <cerrno>
#include <filesystem>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>
#include <vector>

namespace platform::shell {
namespace fs = std::filesystem;

namespace {

// The generic category holds the POSIX errno values, so Errno(EEXIST) compares equal to
// std::errc::file_exists, the test by which PerformItem recognizes a clash.
std::error_code Errno(int e)
{
    return {e, std::generic_category()};
}

// The German text when German is the interface language, else the English.
std::string Said(const std::string& english, const std::string& german)
{
    return ActiveLanguage() == kGerman ? german : english;
}

std::string Quoted(const std::string& text)
{
    return ActiveLanguage() == kGerman ? "\u201E" + text + "\u201C" : "\u201C" + text + "\u201D";
}

// The size check keeps the root: "/a//" becomes "/a", but "/" stays "/" instead of becoming empty.
std::string WithoutTrailingSeparators(std::string path)
{
    while (path.size() > 1 && path.back() == '/')
        path.pop_back();
    return path;
}

// The separators go first because std::filesystem gives "/a/b/" an empty filename; without them it
// gives "b".
std::string NameOf(const std::string& path)
{
    return fs::path(WithoutTrailingSeparators(path)).filename().string();
}

std::string FolderOf(const std::string& path)
{
    return fs::path(WithoutTrailingSeparators(path)).parent_path().string();
}

// Compares text only and resolves no symbolic links. Normalizing makes "/a/./b" equal to "/a/b"
// but keeps a trailing separator, so "/a/b/" and "/a/b" match through the second comparison.
bool SamePath(const std::string& a, const std::string& b)
{
    return fs::path(a).lexically_normal() == fs::path(b).lexically_normal() ||
           WithoutTrailingSeparators(a) == WithoutTrailingSeparators(b);
}

// Where a copy of a folder stopped: the entry and the error.
struct CopyFailure {
    std::string path;
    // Unset when the copy succeeded; path means nothing then.
    std::error_code error;
};

CopyFailure CopyEntry(const std::string& from, const std::string& to);

// A symbolic link is copied as a link with the same target text; it is never
// followed.
CopyFailure CopyLink(const std::string& from, const std::string& to)
{
    std::error_code ec;
    const fs::path target = fs::read_symlink(from, ec);
    if (ec)
        return {from, ec};
    if (::symlink(target.c_str(), to.c_str()) != 0)
        return {to, Errno(errno)};
    return {};
}

// Creates `to` (never an existing folder) and copies the folder's entries
// into it; the folder's mode follows once it is filled, so a read-only folder
// is copied too.
CopyFailure CopyFolder(const std::string& from, const std::string& to, mode_t mode)
{
    // A taken name fails here with EEXIST before anything is copied. For the top folder `to` is
    // the item's target, so PerformItem can treat it as a clash.
    if (::mkdir(to.c_str(), 0700) != 0)
        return {to, Errno(errno)};
    std::error_code ec;
    for (fs::directory_iterator it(from, ec), end; !ec && it != end; it.increment(ec)) {
        const CopyFailure failure = CopyEntry(it->path().string(), to + "/" + it->path().filename().string());
        if (failure.error)
            return failure;
    }
    // Failing to open the folder and failing to read on both end the loop with ec set; the folder
    // being read is named, not an entry.
    if (ec)
        return {from, ec};
    ::chmod(to.c_str(), mode & 07777);
    return {};
}

// lstat describes the entry itself, so a link to a folder goes to CopyLink and is not walked; a
// link pointing back up the tree cannot make the recursion endless.
CopyFailure CopyEntry(const std::string& from, const std::string& to)
{
    struct stat st {};
    if (::lstat(from.c_str(), &st) != 0)
        return {from, Errno(errno)};
    if (S_ISDIR(st.st_mode))
        return CopyFolder(from, to, st.st_mode);
    if (S_ISLNK(st.st_mode))
        return CopyLink(from, to);
    // An error is reported against `from` even when `to` is the taken name, which is why
    // PerformItem compares the failure's path with both source and target.
    return {from, core::CopyFileNoReplace(from, to)};
}

std::string Verb(Operation operation)
{
    switch (operation) {
    case Operation::Copy: return Said("copied", "kopiert");
    case Operation::Move: return Said("moved", "verschoben");
    case Operation::Rename: return Said("renamed", "umbenannt");
    case Operation::Delete: return Said("moved to the trash", "in den Papierkorb verschoben");
    case Operation::NewFolder: return Said("created", "angelegt");
    }
    return "";
}

// One line of the failure message for an item.
std::string FailureLine(Operation operation, const ItemOutcome& item, const std::string& destination,
                        const std::string& reason)
{
    switch (operation) {
    case Operation::Copy:
    case Operation::Move:
        // German needs its verb at the end, so the second Said adds nothing in English: “a” could
        // not be copied to “b”: reason. In German it becomes „a“ konnte nicht nach „b“ kopiert
        // werden: reason.
        return Quoted(item.source) + Said(" could not be " + Verb(operation) + " to ", " konnte nicht nach ") +
               Quoted(destination) + Said("", " " + Verb(operation) + " werden") + ": " + reason + ".";
    case Operation::Rename:
        return Quoted(item.source) + Said(" could not be renamed to ", " konnte nicht in ") +
               Quoted(NameOf(destination)) + Said("", " umbenannt werden") + ": " + reason + ".";
    case Operation::Delete:
        return Quoted(item.source) +
               Said(" could not be moved to the trash: ", " konnte nicht in den Papierkorb verschoben werden: ") +
               reason + Said(". It was not deleted.", ". Es wurde nicht gelöscht.");
    case Operation::NewFolder:
        return Said("The folder ", "Der Ordner ") + Quoted(item.target) +
               Said(" could not be created: ", " konnte nicht angelegt werden: ") + reason + ".";
    }
    return "";
}

// The state of one request. Perform is meant for one call per object, as outcome_, failures_ and
// stopped_ are not reset.
class Run {
public:
    Run(const OperationRequest& request, const TrashFunction& trash) : request_(request), trash_(trash) {}

    OperationOutcome Perform()
    {
        if (request_.operation == Operation::NewFolder) {
            // A new folder has no source; the request's destination is the full path to create,
            // not a folder to put something in.
            ItemOutcome item{"", request_.destination, ItemResult::NotDone, {}};
            if (::mkdir(request_.destination.c_str(), 0777) == 0)
                item.result = ItemResult::Done;
            else if (errno == EEXIST)
                Clash(item, false);
            else
                Fail(item, Errno(errno), "");
            outcome_.items.push_back(item);
        } else {
            for (std::size_t i = 0; i < request_.sources.size(); ++i) {
                const std::string& source = request_.sources[i];
                // Items after a stop are still recorded, as NotDone, so the outcome has one entry
                // per source in the request's order.
                ItemOutcome item{source, Target(source), ItemResult::NotDone, {}};
                if (!stopped_)
                    PerformItem(item, i + 1 < request_.sources.size());
                outcome_.items.push_back(item);
            }
        }
        Report();
        return outcome_;
    }

private:
    std::string Target(const std::string& source) const
    {
        switch (request_.operation) {
        case Operation::Copy:
        case Operation::Move: return PathInFolder(request_.destination, source);
        case Operation::Rename: return request_.destination;
        case Operation::Delete:
        case Operation::NewFolder: break;
        }
        return "";
    }

    void PerformItem(ItemOutcome& item, bool moreFollow)
    {
        if (request_.operation == Operation::Delete) {
            std::error_code ec;
            // A trash function may return false without setting an error; EIO stands in, so a
            // failed item does not carry a success code.
            if (trash_(item.source, ec))
                item.result = ItemResult::Done;
            else
                Fail(item, ec ? ec : Errno(EIO), "");
            return;
        }
        struct stat st {};
        if (::lstat(item.source.c_str(), &st) != 0) {
            Fail(item, Errno(errno), "");
            return;
        }
        // A copy onto itself is let through: its target name is taken, so it ends as a clash the
        // user is told about. A move or rename onto itself is skipped silently, without an error
        // code.
        if (request_.operation != Operation::Copy && SamePath(item.source, item.target)) {
            item.result = ItemResult::Skipped;  // already there
            return;
        }
        // A folder into itself or into one of its own folders: a copy would
        // never end, a move is refused by the system.
        const std::string& into = request_.operation == Operation::Rename ? item.target : request_.destination;
        // For a rename `into` is the new path, otherwise the destination folder: moving /a/b into
        // /a/b/c is stopped here. Only real folders are checked, since lstat does not report a
        // link to one as a folder.
        if (S_ISDIR(st.st_mode) && (SamePath(item.source, into) || core::IsBelow(item.source, into))) {
            Fail(item, Errno(EINVAL),
                 Said("a folder cannot be " + Verb(request_.operation) + " into itself",
                      "ein Ordner kann nicht in sich selbst " +
                          (request_.operation == Operation::Copy ? Verb(Operation::Copy) : Verb(Operation::Move)) +
                          " werden"));
            return;
        }
        // A name that is taken is told by the primitives themselves, which
        // never replace it (a rename changing only the case of a name on a
        // case-insensitive file system is no clash).
        std::error_code ec;
        std::string reason;
        if (request_.operation == Operation::Copy) {
            const CopyFailure failure = CopyEntry(item.source, item.target);
            ec = failure.error;
            // A path that is neither source nor target lies inside a folder partly copied. The
            // reason then names that entry, and being set it also keeps an EEXIST from inside the
            // folder from passing for a clash of the item itself.
            if (ec && failure.path != item.source && failure.path != item.target)
                reason = Quoted(failure.path) + ": " + ec.message() +
                         Said("; the part copied so far is in ", "; der bis dahin kopierte Teil liegt in ") +
                         Quoted(item.target);
        } else {
            ec = core::MoveFileNoReplace(item.source, item.target);
            if (ec == std::errc::cross_device_link)
                reason = Said("a folder cannot be moved to another file system",
                              "ein Ordner kann nicht in ein anderes Dateisystem verschoben werden");
        }
        // Has to come before the general failure test, as a clash also sets ec but must not stop
        // the run by itself.
        if (ec == std::errc::file_exists && reason.empty()) {
            Clash(item, moreFollow);
            return;
        }
        if (ec)
            Fail(item, ec, reason);
        else
            item.result = ItemResult::Done;
    }

    void Clash(ItemOutcome& item, bool moreFollow)
    {
        // EEXIST distinguishes this skip from the one for an item already in place. The item stays
        // Skipped on Cancel too; just the items after it remain NotDone.
        item.result = ItemResult::Skipped;
        item.error = Errno(EEXIST);
        if (AskAboutClash(item.target, moreFollow) == ClashAnswer::Cancel) {
            outcome_.cancelled = true;
            stopped_ = true;
        }
    }

    void Fail(ItemOutcome& item, std::error_code ec, const std::string& reason)
    {
        item.result = ItemResult::Failed;
        item.error = ec;
        // The system's message is used when no reason is given. Because stopped_ is set right
        // after, a run collects at most one failure line.
        failures_.push_back(FailureLine(request_.operation, item, request_.destination,
                                        reason.empty() ? ec.message() : reason));
        stopped_ = true;
    }

    // One message for what failed and what was left undone after it.
    void Report() const
    {
        // Skips and cancelled runs end here without a message, since the clash dialog has already
        // told the user.
        if (failures_.empty())
            return;
        std::string text;
        for (const std::string& line : failures_)
            text += (text.empty() ? "" : "\n") + line;
        std::size_t left = 0;
        for (const ItemOutcome& item : outcome_.items)
            left += item.result == ItemResult::NotDone ? 1 : 0;
        // With five sources and the third failing, two are still NotDone and the plural text says
        // 2.
        if (left == 1)
            text += Said("\nThe item after it was left as it was.", "\nDer Eintrag danach blieb, wie er war.");
        else if (left > 1)
            text += Said("\nThe " + std::to_string(left) + " items after it were left as they were.",
                         "\nDie " + std::to_string(left) + " Einträge danach blieben, wie sie waren.");
        core::ShowMessageDialog(text, core::DialogType::Error, {core::DialogButton::OK});
    }

    // Both references must outlive the Run; FileOperations::Perform uses it up within one
    // expression, while its arguments still exist.
    const OperationRequest& request_;
    const TrashFunction& trash_;
    OperationOutcome outcome_;
    std::vector<std::string> failures_;
    bool stopped_ = false;
};

}  // namespace

// False for an empty outcome and when items were merely skipped, failed or left undone.
bool OperationOutcome::AnyDone() const
{
    for (const ItemOutcome& item : items) {
        if (item.result == ItemResult::Done)
            return true;
    }
    return false;
}

std::string PathInFolder(const std::string& folder, const std::string& source)
{
    // The root becomes empty before the separator is added: "/" and "/b/c/" give "/c", not "//c",
    // while "/a/" gives "/a/c".
    const std::string base = WithoutTrailingSeparators(folder);
    return (base == "/" ? "" : base) + "/" + NameOf(source);
}

ClashAnswer AskAboutClash(const std::string& target, bool moreFollow)
{
    const std::string text = Quoted(NameOf(target)) + Said(" already exists in ", " gibt es schon in ") +
                             Quoted(FolderOf(target)) + Said(". It is not replaced.", ". Es wird nicht ersetzt.");
    if (!moreFollow) {
        core::ShowMessageDialog(text, core::DialogType::Warning, {core::DialogButton::OK});
        return ClashAnswer::Skip;
    }
    const core::DialogButton answer =
        core::ShowMessageDialog(text + Said("\n\nSkip this item and go on with the others (Yes), or stop here (Cancel)?",
                                            "\n\nDiesen Eintrag überspringen und mit den anderen weitermachen (Ja) "
                                            "oder hier aufhören (Abbrechen)?"),
                                core::DialogType::Confirmation, {core::DialogButton::Cancel, core::DialogButton::Yes});
    // Any answer other than Yes cancels, so the run goes on only when the user clearly said so.
    return answer == core::DialogButton::Yes ? ClashAnswer::Skip : ClashAnswer::Cancel;
}

FileOperations::FileOperations(TrashFunction trash) : trash_(std::move(trash)) {}

OperationOutcome FileOperations::Perform(const OperationRequest& request)
{
    return Run(request, trash_).Perform();
}

}  // namespace platform::shell
