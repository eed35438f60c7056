/*
 * Opens, closes and compares files by plain names whose folders come from the redirection table.
 * An open makes the name plain, looks up its folder, opens the path and records it under the
 * handle's slot; the closing functions find the file again through that record. A staged open
 * writes beside the target instead, and the target is replaced only at the close, if no write
 * failed. The lookups leave their results in core::RedirectedDir, core::FoundPath and core::Found,
 * so the order of calls matters. Other functions read a structure file into parallel tables and
 * load the redirection table.
 */
#include "browser/suite/redirected_files.h"

#include "browser/suite/suite_arrays.h"
#include "browser/suite/suite_log.h"
#include "browser/suite/suite_messages.h"
#include "core/current_folder.h"
#include "core/errors.h"
#include "core/pattern_matcher.h"
#include "core/redirection.h"
#include "core/safe_files.h"
#include "core/string_routines.h"
#include "core/suite_records.h"
#include "core/text_file.h"

#include <cerrno>
#include <sys/stat.h>
#include <utility>

namespace browser {
namespace {

bool UsesTable()
{
    return core::UseRedirection && RedirectionLoaded;
}

// Meant for a name that RedCleanName has already changed: with no separator left, "." and ".." are
// the names that would still mean a folder.
bool Refused(const std::string& name)
{
    return name.empty() || name == "." || name == "..";
}

bool InSlotRange(std::int32_t slot)
{
    return slot >= 0 && slot <= core::kFioLastSlot;
}

// The remainder keeps the bank number inside the table. A record is looked up in the bank selected
// now, so a file must be closed under the bank it was opened under.
RedirectedName& Record(std::int32_t slot)
{
    return RedirectedNames[RedirectedBank % kRedirectedBankCount][static_cast<std::size_t>(slot)];
}

// The record of this opening of the handle's slot, or nullptr when there is
// none (also when the slot's record belongs to another opening).
RedirectedName* RecordOf(const core::FileM2& file)
{
    if (!InSlotRange(file.Slot))
        return nullptr;
    RedirectedName& record = Record(file.Slot);
    return !record.Path.empty() && record.Generation == file.Generation ? &record : nullptr;
}

void RecordPath(const core::FileM2& file, const std::string& path)
{
    if (file.Slot >= 1 && file.Slot <= core::kFioLastSlot)
        Record(file.Slot) = {path, file.Generation, {}, false};
}

std::string FirstFolder(const std::string& dir)
{
    std::string folder;
    core::ExtractWord(folder, dir, core::MakeCharSet(";\r\n"), 0);
    return folder;
}

// Whether the folder text dir holds name (FoundPath := its path); an empty
// dir is no folder.
bool FoundIn(const std::string& name, const std::string& dir)
{
    if (dir.empty()) {
        core::FoundPath.clear();
        return false;
    }
    return core::FindInDir(name, dir, ";", 0, core::FoundPath);
}

void ReportNotOpened(core::FileM2& file, const std::string& name)
{
    RedReportError("file.." + name + " cannot be opened!!!!!!");
    file = core::FioNoFile(name);
}

// Creates the first folder of core::RedirectedDir when the table is used and
// it is missing.
void MakeWriteFolder()
{
    if (!UsesTable())
        return;
    const std::string folder = FirstFolder(core::RedirectedDir);
    if (!folder.empty() && !core::ExistsDirectory(folder))
        RedForceDirectories(folder);
}

// Whether path names a plain file or nothing (no link, folder or other entry).
bool PlainFileOrNothing(const std::string& path)
{
    const std::string resolved = core::ResolvePath(path);
    struct stat info {};
    if (resolved.empty())
        return false;
    // lstat looks at a link itself, not at what it points to. ENOENT alone counts as nothing
    // there; a missing permission, for example, answers false.
    if (::lstat(resolved.c_str(), &info) != 0)
        return errno == ENOENT;
    return S_ISREG(info.st_mode);
}

// The staging file of target: "." + its name + ".part" in its folder.
std::string StagingPath(const std::string& target)
{
    // "/data/x.Redirect" gives "/data/.x.Redirect.part"; a name without a folder gets its staging
    // file in the current folder.
    const std::size_t slash = target.rfind('/');
    const std::size_t start = slash == std::string::npos ? 0 : slash + 1;
    return target.substr(0, start) + "." + target.substr(start) + ".part";
}

// Closes the staged file and puts its contents at its target, unless
// anything failed or stopped names why it is given up; the staging file is
// removed either way.
void CommitStaged(core::FileM2& file, const RedirectedName& staged, const std::string& stopped = {})
{
    // Once failure holds a text, neither the test of the target nor the replacement runs.
    std::string failure = stopped;
    if (!failure.empty()) {
        core::FioClose(file);
    } else if (!core::FioIsValid(file)) {
        failure = "it was closed before it was complete";
    } else if (staged.WriteFailed) {
        core::FioClose(file);
        failure = "a write to it failed";
    } else {
        try {
            // The staging file is closed before it is read back, so an error that shows only at
            // the close still keeps the target unchanged.
            core::FioCloseChecked(file);
        } catch (const core::IoError& error) {
            failure = error.what();
        }
    }
    // Tested again although RedOpenWriteStaged did so, since a link or folder can have appeared at
    // the target during the writing.
    if (failure.empty() && !PlainFileOrNothing(staged.Target))
        failure = "it is no plain file";
    if (failure.empty()) {
        try {
            if (const std::error_code error = core::AtomicWriteFile(staged.Target, core::ReadWholeFile(staged.Path)))
                failure = error.message();
        } catch (const core::IoError& error) {
            failure = error.what();
        }
    }
    core::RemoveRegularFile(core::ResolvePath(staged.Path));
    if (!failure.empty()) {
        LogWrite("file.." + staged.Target + " not written, it stays as it was: " + failure);
        LogLn();
    }
}

}  // namespace

void RedCleanName(std::string& name)
{
    // "a/b:c?" becomes "a-b.c!". No replacement character is itself replaced, so a second call
    // changes nothing; RedOpenWrite needs this, as RedWritePath makes the name plain once more.
    for (char& c : name) {
        switch (c) {
        case '\\':
        case '/': c = '-'; break;
        case ':':
        case '*': c = '.'; break;
        case '?': c = '!'; break;
        case '<': c = '['; break;
        case '>': c = ']'; break;
        case '|': c = '}'; break;
        default: break;
        }
    }
}

void RedOpenRead(std::string& name, core::FileM2& file)
{
    RedCleanName(name);
    if (Refused(name)) {
        core::Found = false;
    } else if (UsesTable()) {
        core::LookupRedirection(core::RedirectedDir, name);
        core::Found = FoundIn(name, core::RedirectedDir);
    } else {
        core::FoundPath = name;
        core::Found = core::FioFileExists(name);
    }
    if (!core::Found) {
        RedReportError("file.." + name + " not found!!!!!!");
        file = core::FioNoFile(name);
        return;
    }
    const std::string path = core::FoundPath;
    core::FioReset(path, file);
    RecordPath(file, path);
}

void RedOpenWrite(std::string& name, core::FileM2& file, core::FioLinks links)
{
    RedCleanName(name);
    if (Refused(name)) {
        ReportNotOpened(file, name);
        return;
    }
    // RedWritePath also sets core::RedirectedDir, which MakeWriteFolder reads, so the two calls
    // cannot change places.
    core::FoundPath = RedWritePath(name);
    MakeWriteFolder();
    const std::string path = core::FoundPath;
    core::FioRewrite(path, file, links);
    if (file.Slot == 0) {
        ReportNotOpened(file, path);
        return;
    }
    RecordPath(file, path);
}

void RedOpenWriteStaged(std::string& name, core::FileM2& file)
{
    RedCleanName(name);
    if (Refused(name)) {
        ReportNotOpened(file, name);
        return;
    }
    const std::string target = RedWritePath(name);
    core::FoundPath = target;
    MakeWriteFolder();
    if (!PlainFileOrNothing(target)) {
        ReportNotOpened(file, target);
        return;
    }
    const std::string staging = StagingPath(target);
    core::FioRewrite(staging, file, core::FioLinks::Refuse);
    if (file.Slot == 0) {
        ReportNotOpened(file, target);
        return;
    }
    core::FioIOFailed(file);  // forget an earlier result: the writes are watched
    RecordPath(file, staging);
    // RecordPath empties Target, so it is set afterwards. A Target that is not empty is what makes
    // RedClose commit the file.
    Record(file.Slot).Target = target;
}

// To be called after a write, whose result it takes from FioIOFailed. The mark stays when later
// writes succeed, so one failure is enough to give up a staged file.
void RedNoteWrite(const core::FileM2& file)
{
    if (!core::FioIOFailed(file))
        return;
    if (RedirectedName* record = RecordOf(file))
        record->WriteFailed = true;
}

std::string RedWritePath(std::string& name)
{
    RedCleanName(name);
    if (!UsesTable())
        return name;
    // Without a matching entry the folder stays empty and RedJoinPath gives the bare name. With
    // "/a;/b" the path is in "/a", even when the file lies in "/b".
    LookupFirstRedirection(core::RedirectedDir, name);
    std::string path;
    RedJoinPath(core::RedirectedDir, name, path);
    return path;
}

void RedOpenAppend(std::string& name, core::FileM2& file)
{
    RedCleanName(name);
    if (Refused(name)) {
        ReportNotOpened(file, name);
        return;
    }
    // An existing file is continued where it lies: with "/a;/b" and the file in "/b" that one is
    // opened, and "/a" is taken only when neither has it.
    if (UsesTable()) {
        core::LookupRedirection(core::RedirectedDir, name);
        core::Found = FoundIn(name, core::RedirectedDir);
        if (!core::Found)
            RedJoinPath(core::RedirectedDir, name, core::FoundPath);
    } else {
        core::FoundPath = name;
        core::Found = true;
    }
    const std::string path = core::FoundPath;
    core::FioAppend(path, file);
    if (file.Slot == 0) {
        ReportNotOpened(file, path);
        return;
    }
    RecordPath(file, path);
}

void RedClose(core::FileM2& file)
{
    RedirectedName* record = RecordOf(file);
    if (record != nullptr && !record->Target.empty()) {
        // The record is emptied before the commit, so the slot no longer counts as staged,
        // whatever the commit meets.
        const RedirectedName staged = std::exchange(*record, {});
        CommitStaged(file, staged);
        file.Slot = 0;
        file.Name.clear();
        return;
    }
    if (core::FioIsValid(file)) {
        if (record != nullptr)
            core::FioClose(file);
    } else if (record != nullptr) {
        LogWrite(LookupMessage(20, 1) + ":" + record->Path);
        LogLn();
    }
    if (record != nullptr)
        *record = {};
    file.Slot = 0;
    file.Name.clear();
}

void RedCloseLogged(core::FileM2& file)
{
    if (core::FioIsValid(file)) {
        if (RedirectedName* record = RecordOf(file); record != nullptr && !record->Target.empty()) {
            RedClose(file);  // a staged file reports its own failures
            return;
        }
        // Emptied first because FioCloseChecked can throw core::IoError, and the record would then
        // stay behind.
        if (RedirectedName* record = RecordOf(file))
            *record = {};
        core::FioCloseChecked(file);
        return;
    }
    LogWrite(LookupMessage(20, 1));
    LogLn();
}

void RedCloseAll()
{
    for (std::int32_t slot = 1; slot <= core::kFioLastSlot; ++slot) {
        RedirectedName& record = Record(slot);
        if (record.Path.empty())
            continue;
        core::FileM2 file = core::FioSlotHandle(slot);
        if (file.Generation != record.Generation) {
            // Closed with FioClose; the slot is free or holds a later file.
            record = {};
            continue;
        }
        // The reason passed on makes CommitStaged skip the replacement, so a half-written file
        // does not reach the target.
        if (!record.Target.empty()) {
            // Its writer was stopped before it was complete.
            CommitStaged(file, std::exchange(record, {}), "the writing was stopped by an error");
            continue;
        }
        RedClose(file);
    }
}

void LookupFirstRedirection(std::string& dir, const std::string& name)
{
    dir.clear();
    for (std::size_t i = 1; i <= core::RedirectionCount; ++i) {
        // The first matching pattern decides, even when the file is not in its folders. Without a
        // match dir is empty and core::Found keeps its earlier value.
        if (core::Match(name, core::RedirectionNames[i], 1)) {
            dir = core::RedirectionValues[i];
            core::Found = FoundIn(name, dir);
            return;
        }
    }
}

bool RedJoinPath(const std::string& dir, const std::string& name, std::string& path)
{
    std::string folder = FirstFolder(dir);
    if (folder.empty()) {
        path = name;
        return true;
    }
    if (folder.back() != '/')
        folder += '/';
    path = folder + name;
    return true;
}

// A missing source answers false even when the target is missing too; with a source, a missing
// target answers true. Equal ages answer false.
bool RedNeedsUpdate(std::string source, std::string target)
{
    RedCleanName(source);
    if (!core::FindRedirected(source))
        return false;
    core::FileM2 from;
    // Taken over at once, as the lookup of the target overwrites core::FoundPath.
    from.Name = core::FoundPath;
    RedCleanName(target);
    if (!core::FindRedirected(target))
        return true;
    core::FileM2 to;
    to.Name = core::FoundPath;
    // Compared as unsigned numbers, so an age with its top bit set counts as large and not as
    // negative.
    return static_cast<std::uint32_t>(core::FioFileAge(from)) > static_cast<std::uint32_t>(core::FioFileAge(to));
}

// Takes the source's name from the handle as it stands, without a lookup in the table.
bool RedNeedsUpdateFrom(const core::FileM2& source, std::string target)
{
    RedCleanName(target);
    if (!core::FindRedirected(target))
        return true;
    core::FileM2 to;
    to.Name = core::FoundPath;
    return static_cast<std::uint32_t>(core::FioFileAge(source)) > static_cast<std::uint32_t>(core::FioFileAge(to));
}

bool RedCopyWithDirectories(const std::string& source, const std::string& target)
{
    std::string to = target;
    core::CleanFileName(to);
    const auto slash = to.rfind('/');
    // For "a/b/c.txt" the folder is "a/b/". A target without a folder makes core::Found false, yet
    // the copy is still tried.
    core::RedirectedDir = slash == std::string::npos ? std::string() : to.substr(0, slash + 1);
    core::Found = !core::RedirectedDir.empty() && RedForceDirectories(core::RedirectedDir);
    return core::CopyWithDirectories(source, target);
}

bool RedForceDirectories(const std::string& path)
{
    return core::FioForceDirectories(path);
}

void ReadStructureFile(std::string name)
{
    StructureCount = 0;
    core::FileM2 file;
    // Kept in a local, so the file is closed the same way it was opened.
    const bool redirected = core::UseRedirection;
    if (redirected)
        RedOpenRead(name, file);
    else
        core::FioReset(name, file);
    int dropped = 0;
    std::string line;
    while (!file.Eof) {
        core::RdStr(file, line);
        if (line.empty() || line.starts_with("(*"))
            continue;
        if (StructureCount >= kMaxStructureLines) {
            ++dropped;
            continue;
        }
        StructureLines[++StructureCount] = line;
    }
    if (dropped > 0) {
        LogWrite(name + ": " + std::to_string(dropped) + " lines after line 20 ignored");
        LogLn();
    }
    SplitStructureLines();
    if (redirected)
        RedClose(file);
    else
        core::FioClose(file);
}

void SplitStructureLines()
{
    for (std::size_t i = 1; i <= StructureCount; ++i) {
        // "A=/s=/d" fills DataName, SiteDir and DataDirectory at the same index. Entries past
        // StructureCount keep older values, so readers must go by the count.
        std::vector<std::string> parts = core::SplitEqualsLine(StructureLines[i], 3);
        DataName[i] = std::move(parts[0]);
        SiteDir[i] = std::move(parts[1]);
        DataDirectory[i] = std::move(parts[2]);
    }
}

void LoadRedirection(const std::string& fileName, std::uint8_t reload)
{
    std::string name = fileName;
    RedCleanName(name);
    const bool current = name == core::CurrentRedirectionFile;
    bool read = false;
    try {
        read = core::LoadRedirection(name, reload);
    } catch (const core::KorvaneError& error) {
        RedReportError("RedirectionFile.." + name + " " + error.what());
        return;
    }
    // A load that read nothing is reported only for the file already current with reload 1; in
    // other cases it passes silently.
    if (read)
        RedirectionLoaded = true;
    else if (current && reload == 1)
        RedReportError("RedirectionFile.." + name + " does not exist:");
}

void RedReportError(const std::string& text)
{
    LogWrite(text);
    LogLn();
    // With KillOnError set the text is only logged. Otherwise the answer of StopOnError goes to
    // core::Found, so after a report callers must not take core::Found for a lookup result.
    if (!core::SuiteSettings.KillOnError)
        core::Found = StopOnError();
}

// No file is closed here. RedCloseAll has to run first if one may still be open, as it finds the
// files through these records.
void ResetRedirectedFiles()
{
    for (auto& bank : RedirectedNames)
        bank.fill({});
    RedirectedBank = 0;
    RedirectionLoaded = true;
    StructureLines.fill({});
    StructureCount = 0;
    DataName.fill({});
    SiteDir.fill({});
    DataDirectory.fill({});
}

}  // namespace browser
