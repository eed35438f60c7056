// A name with a control character or a Unicode line break never reaches the
// file system, where a NUL would cut "keep.txt<NUL>x" to "keep.txt" and open
// the file next to it.

#include "core/current_folder.h"
#include "core/errors.h"
#include "core/fio.h"
#include "core/safe_files.h"
#include "core/tests/test_support.h"
#include "core/text_file.h"

#include <cerrno>
#include <filesystem>
#include <functional>
#include <gtest/gtest.h>

using namespace testing_support;
namespace fs = std::filesystem;

namespace {

// The names of a folder, sorted.
std::vector<std::string> Entries(const std::string& folder)
{
    // The directory iterator gives no fixed order; sorting lets the result be compared with a
    // fixed list.
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// "keep.txt" followed by each kind of control character, and the Unicode
// line breaks U+0085, U+2028 and U+2029.
const std::vector<std::string> kSuffixes = {
    std::string("\0x", 2), std::string("\0", 1), "\n", "\r", "\t", "\x1F", "\x7F", "\xC2\x85", "\xE2\x80\xA8",
    "\xE2\x80\xA9",
};

}  // namespace

TEST(RefusedNames, ResolvePathRefusesControlCharactersOnly)
{
    // The current folder is shared by the whole process, so it is saved here and restored at the
    // end.
    const std::string saved = core::CurrentFolder();
    core::SetCurrentFolder("/tmp");
    for (const std::string& suffix : kSuffixes) {
        // An empty string is the refusal, for relative and absolute names alike.
        EXPECT_EQ(core::ResolvePath("keep.txt" + suffix), "");
        EXPECT_EQ(core::ResolvePath("/tmp/keep.txt" + suffix), "");
        EXPECT_TRUE(core::HasControlCharacter("keep.txt" + suffix));
        // A refused folder leaves the current one unchanged, so the next round starts from "/tmp"
        // again.
        core::SetCurrentFolder("sub" + suffix);
        EXPECT_EQ(core::CurrentFolder(), "/tmp");
    }
    // Bytes from 0x80 up are allowed, even when they are not valid UTF-8. U+00A0 shares its first
    // byte with U+0085, and U+2027 comes directly before U+2028, so a test of the leading bytes
    // alone would wrongly refuse both.
    for (const std::string name : {"Gr\xC3\xA4" "ber.gif", "a b~!$'\"[]{}.txt", "\xFF\x80", "\xC2\xA0\xE2\x80\xA7.gif"}) {
        EXPECT_FALSE(core::HasControlCharacter(name));
        EXPECT_EQ(core::ResolvePath(name), "/tmp/" + name);
    }
    core::SetCurrentFolder(saved);
}

TEST(RefusedNames, FileRoutinesFailAndTouchNothing)
{
    // Each case wraps one routine so that the loop below can run them all alike, whether they
    // report failure by exception, LastError, return value or an empty slot.
    struct Case {
        const char* what;
        // Runs the routine on the name; true when it failed as it should.
        std::function<bool(const std::string& bad, const std::string& folder)> refused;
    };
    const Case cases[] = {
        {"FioReset raises",
         [](const std::string& bad, const std::string&) {
             // Only an IoError with EINVAL counts; another code, such as one for a missing file,
             // would mean the name had got further. If the call succeeds, the file is closed
             // before the case fails.
             core::FileM2 file;
             try {
                 core::FioReset(bad, file);
             } catch (const core::IoError& error) {
                 return error.code() == EINVAL;
             }
             core::FioClose(file);
             return false;
         }},
        {"ReadWholeFile raises",
         [](const std::string& bad, const std::string&) {
             try {
                 core::ReadWholeFile(bad);
             } catch (const core::IoError& error) {
                 return error.code() == EINVAL;
             }
             return false;
         }},
        {"FioRewrite gives no file",
         [](const std::string& bad, const std::string&) {
             // FioRewrite does not raise here, so the case goes on to write and close. With slot 0
             // the text has nowhere to go, and LastError must end as the invalid handle code.
             core::FileM2 file;
             core::FioRewrite(bad, file);
             core::FioWriteStr(file, "overwritten");
             core::FioClose(file);
             return file.Slot == 0 && core::LastError == core::kFioInvalidHandle;
         }},
        {"FioAppend gives no file",
         [](const std::string& bad, const std::string&) {
             // If the name were cut to "keep.txt", the added text would show up in the content
             // check of the loop below.
             core::FileM2 file;
             core::FioAppend(bad, file);
             core::FioWriteStr(file, "appended");
             core::FioClose(file);
             return file.Slot == 0;
         }},
        {"FioFileExists", [](const std::string& bad, const std::string&) { return !core::FioFileExists(bad); }},
        {"FioDeleteFile",
         [](const std::string& bad, const std::string&) {
             core::FioDeleteFile(bad);
             return core::LastError == core::kFioDeleteFailed;
         }},
        {"FioCreateDir",
         [](const std::string& bad, const std::string&) {
             core::FioCreateDir(bad);
             return core::LastError == core::kFioCreateDirFailed;
         }},
        {"FioForceDirectories",
         [](const std::string& bad, const std::string&) { return !core::FioForceDirectories(bad + "/sub"); }},
        {"FioCopyFile from",
         [](const std::string& bad, const std::string& folder) {
             try {
                 core::FioCopyFile(bad, folder + "/copy.txt");
             } catch (const core::StreamError&) {
                 return true;
             }
             return false;
         }},
        {"FioCopyFile onto",
         [](const std::string& bad, const std::string& folder) {
             // The source exists, so only the target name can be the reason for the failure. The
             // case above has the bad name as source instead.
             try {
                 core::FioCopyFile(folder + "/other.txt", bad);
             } catch (const core::StreamError&) {
                 return true;
             }
             return false;
         }},
        {"FioMoveFile from",
         [](const std::string& bad, const std::string& folder) {
             // A refused move reports the delete code, whichever of the two names is bad.
             core::FioMoveFile(bad, folder + "/moved.txt");
             return core::LastError == core::kFioDeleteFailed;
         }},
        {"FioMoveFile onto",
         [](const std::string& bad, const std::string& folder) {
             core::FioMoveFile(folder + "/other.txt", bad);
             return core::LastError == core::kFioDeleteFailed;
         }},
        {"MoveFileNoReplace",
         [](const std::string& bad, const std::string& folder) {
             // Both directions are tried, the second only if the first was refused as expected.
             return core::MoveFileNoReplace(bad, folder + "/moved.txt") == std::errc::invalid_argument &&
                    core::MoveFileNoReplace(folder + "/other.txt", bad) == std::errc::invalid_argument;
         }},
        {"AtomicWriteFile",
         [](const std::string& bad, const std::string&) {
             return core::AtomicWriteFile(bad, "overwritten") == std::errc::invalid_argument;
         }},
        {"RemoveRegularFile",
         [](const std::string& bad, const std::string&) {
             return core::RemoveRegularFile(bad) == std::errc::invalid_argument;
         }},
        {"IsBelow", [](const std::string& bad, const std::string& folder) { return !core::IsBelow(folder, bad); }},
        {"CutLastFolder keeps the current folder",
         [](const std::string& bad, const std::string&) {
             // The bad name is the part left once "/sub" is cut off, and it must not become the
             // current folder.
             std::string path = bad + "/sub";
             const std::string current = core::CurrentFolder();
             core::CutLastFolder(path);
             return core::CurrentFolder() == current;
         }},
    };
    TempDir dir;
    const std::string saved = core::CurrentFolder();
    core::SetCurrentFolder(dir.path());
    // Each routine gets every suffix on a relative and an absolute name: 10 suffixes times 2
    // forms, or 20 names.
    for (const Case& c : cases) {
        for (const std::string& suffix : kSuffixes) {
            for (const std::string& name : {"keep.txt" + suffix, dir / "keep.txt" + suffix}) {
                SCOPED_TRACE(std::string(c.what) + " " + fs::path(name).filename().string());
                // Both files are written anew for each name. That way keep.txt exists for a
                // shortened name to hit, and damage from one round cannot spoil the next.
                WriteFile(dir / "keep.txt", "precious");
                WriteFile(dir / "other.txt", "other");
                // LastError keeps its value between calls; without the reset, a code left by the
                // previous round could pass for a refusal in this one.
                core::LastError = core::kFioOk;
                EXPECT_TRUE(c.refused(name, dir.path()));
                EXPECT_EQ(ReadFile(dir / "keep.txt"), "precious");
                // Catches a file that was created, moved or deleted, which the content check alone
                // would miss. The parentheses keep the macro from splitting its argument at the
                // comma inside the braces.
                EXPECT_EQ(Entries(dir.path()), (std::vector<std::string>{"keep.txt", "other.txt"}));
            }
        }
    }
    // Leaves the temporary folder before dir is destroyed at the end of the test.
    core::SetCurrentFolder(saved);
}
