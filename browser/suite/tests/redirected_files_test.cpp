/*
 * Tests opening, writing, appending, copying and closing files through a redirection table that
 * maps name patterns to folders, and the loading of that table and of structure files. An open
 * file is a handle with a slot number, and RedirectedNames keeps the path for each slot opened
 * through this layer; closing goes by that record, not by the handle alone. Tests usually load a
 * table, prepare files in a test folder, run one operation and compare folder contents, handles
 * and log texts. The table and the records are global, and loading appends, so a test that goes
 * through several tables must reset them in between.
 */
#include "browser/suite/redirected_files.h"

#include "browser/suite/tests/suite_test_support.h"
#include "core/current_folder.h"
#include "core/errors.h"
#include "core/redirection.h"
#include "core/safe_files.h"
#include "core/suite_records.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <filesystem>
#include <gtest/gtest.h>
#include <memory>

using namespace browser;
using namespace suite_testing;
namespace fs = std::filesystem;

namespace {

// Builds real tables and files in the test folder, so a test can check where a file really landed.
class RedirectedFiles : public SuiteTest {
protected:
    // Loads a redirection table of lines "pattern=folder below the test folder".
    void Table(const std::vector<std::pair<std::string, std::string>>& entries)
    {
        // Path() is put before the whole folder text, so "A;B" becomes the full path of A followed
        // by a bare "B". An empty folder stays empty instead of turning into the test folder.
        std::string text;
        for (const auto& [pattern, folder] : entries)
            text += pattern + "=" + (folder.empty() ? "" : Path(folder)) + "\n";
        Write("VANTREL.RED", text);
        LoadRedirection("VANTREL.RED", 0);
        ASSERT_TRUE(core::UseRedirection);
    }

    // Empties the test folder and the tables.
    void TearDownFolder()
    {
        // Deleting the files is not enough: old table entries would still match, and old slot
        // records could be taken for open files.
        for (const auto& entry : fs::directory_iterator(dir.path()))
            fs::remove_all(entry.path());
        core::ResetRedirection();
        ResetRedirectedFiles();
    }

    // Every entry below the test folder, relative to it; folders end in "/".
    std::vector<std::string> Files() const
    {
        // Directory iteration has no fixed order, so the list is sorted. The order is by bytes,
        // with capitals before small letters: "A/" comes before "VANTREL.RED", and that before
        // "new/".
        std::vector<std::string> files;
        for (const auto& entry : fs::recursive_directory_iterator(dir.path()))
            files.push_back(fs::relative(entry.path(), dir.path()).string() + (entry.is_directory() ? "/" : ""));
        std::sort(files.begin(), files.end());
        return files;
    }

    // Ends each line with "|", so empty lines and line breaks show in the result. A handle that
    // was not opened has Eof set, which gives an empty text.
    std::string ReadAll(core::FileM2& file)
    {
        std::string all;
        std::string line;
        while (!file.Eof) {
            core::RdStr(file, line);
            all += line + "|";
        }
        return all;
    }
};

}  // namespace

// Separators become "-" and other special characters are swapped one for one, so a name can no
// longer lead into another folder: "../up" turns into "..-up", a plain file name. The double quote
// is left as it is.
TEST_F(RedirectedFiles, CleanNameMakesAPlainFileName)
{
    const std::pair<std::string, std::string> cases[] = {
        {"C:\\a\\b.txt", "C.-a-b.txt"}, {"x?.txt", "x!.txt"},  {"/etc/passwd", "-etc-passwd"},
        {"a<b>|c*\"", "a[b]}c.\""},     {"../up", "..-up"},     {"plain.CSV", "plain.CSV"},
    };
    for (const auto& [in, out] : cases) {
        // Works on a copy because the name is changed in place, and the original is needed for the
        // failure text.
        std::string name = in;
        RedCleanName(name);
        EXPECT_EQ(name, out) << in;
    }
}

// A matching entry alone does not decide a read; the file must also be there. The table stays the
// same in both halves, and only the new file in "first" changes the answer.
TEST_F(RedirectedFiles, ReadTakesTheFirstMatchingFolderThatHoldsTheFile)
{
    Table({{"*.CSV", "first"}, {"*.CSV", "second"}, {"Out*", "out"}});
    Write("second/x.CSV", "second\n");
    std::string name = "x.CSV";
    core::FileM2 file;
    RedOpenRead(name, file);
    EXPECT_EQ(ReadAll(file), "second|");
    // The record is found by the handle's slot and holds the folder and name joined by "/".
    EXPECT_EQ(RedirectedNames[0][static_cast<std::size_t>(file.Slot)].Path, Path("second") + "/x.CSV");
    RedClose(file);

    Write("first/x.CSV", "first\n");
    RedOpenRead(name, file);
    EXPECT_EQ(ReadAll(file), "first|");
    RedClose(file);
    EXPECT_TRUE(log->rows.empty());
}

// Once a table is loaded, a read does not fall back to the current folder: y.txt exists there but
// no pattern fits it. The names "." and ".." are treated as not found as well.
TEST_F(RedirectedFiles, ReadOfAFileFoundNowhereIsReportedAndEndsAtOnce)
{
    Table({{"*.CSV", "data"}});
    Write("y.txt", "in the current folder, but no entry matches\n");
    for (std::string name : {"x.CSV", "y.txt", "..", "."}) {
        SCOPED_TRACE(name);
        log->rows.clear();
        core::FileM2 file;
        RedOpenRead(name, file);
        // Slot 0 means that no file is open.
        EXPECT_EQ(file.Slot, 0);
        EXPECT_EQ(ReadAll(file), "");  // the loop ends without reading
        EXPECT_EQ(log->Texts(), std::vector<std::string>{"file.." + name + " not found!!!!!!"});
    }
    // The failure goes to the log only and raises no message.
    EXPECT_TRUE(messages.messages().empty());
}

// A write takes the first matching entry and creates its folders, even when a later folder already
// has the file. An append takes the first matching folder that holds the file, and if there is
// none it creates the file in the last one. Without a match or a table, both use the plain name.
TEST_F(RedirectedFiles, WriteAndAppendFollowTheirRulesAndStayInTheirFolders)
{
    struct Case {
        const char* what;
        std::vector<std::pair<std::string, std::string>> table;  // empty: no table
        std::vector<std::pair<std::string, std::string>> before;
        bool append;
        std::string name;
        std::vector<std::string> after;
        std::string written;  // path and content of the written file
        std::string content;
    };
    // The list in "after" names the whole folder content, so a stray folder such as "A;B" would
    // show up. In the append cases "old " followed by "w" proves that the earlier content was
    // kept.
    const Case cases[] = {
        {"write: first match, folders created", {{"Out*", "new/sub"}, {"Out*", "other"}}, {{"other/Out1.txt", "x"}},
         false, "Out1.txt", {"VANTREL.RED", "new/", "new/sub/", "new/sub/Out1.txt", "other/", "other/Out1.txt"}, "new/sub/Out1.txt", "w"},
        {"write: A;B writes into A, no junk folder", {{"*.txt", "A;" + std::string("B")}}, {{"A/keep", ""}}, false,
         "z.txt", {"A/", "A/keep", "A/z.txt", "VANTREL.RED"}, "A/z.txt", "w"},
        {"write: no match, plain name", {{"*.CSV", "data"}}, {}, false, "n.txt", {"VANTREL.RED", "n.txt"}, "n.txt",
         "w"},
        {"write: no table, plain name", {}, {{"t.txt", "old"}}, false, "t.txt", {"t.txt"}, "t.txt", "w"},
        {"append: in the second matching folder", {{"*.log", "a"}, {"*.log", "b"}}, {{"b/x.log", "old "}}, true,
         "x.log", {"VANTREL.RED", "b/", "b/x.log"}, "b/x.log", "old w"},
        {"append: created in the last matching folder", {{"*.log", "a"}, {"*.log", "b"}},
         {{"a/.keep", ""}, {"b/.keep", ""}}, true, "x.log", {"VANTREL.RED", "a/", "a/.keep", "b/", "b/.keep", "b/x.log"},
         "b/x.log", "w"},
        {"append: no match, plain name kept", {{"*.CSV", "data"}}, {{"x.log", "old "}}, true, "x.log",
         {"VANTREL.RED", "x.log"}, "x.log", "old w"},
        {"append: no table, created", {}, {}, true, "x.log", {"x.log"}, "x.log", "w"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case starts from an empty folder and no table, so cases without a table really run
        // without one.
        TearDownFolder();
        if (!c.table.empty())
            Table(c.table);
        for (const auto& [file, content] : c.before)
            Write(file, content);
        std::string name = c.name;
        core::FileM2 file;
        if (c.append)
            RedOpenAppend(name, file);
        else
            RedOpenWrite(name, file);
        // One letter is enough to tell a new file, which reads "w", from an appended one.
        core::FioWriteStr(file, "w");
        RedClose(file);
        EXPECT_EQ(Files(), c.after);
        EXPECT_EQ(Read(c.written), c.content);
        EXPECT_TRUE(log->rows.empty());
    }
}

// A missing source never asks for an update, since there is nothing to build from. A missing
// target always does when the source exists, and otherwise the newer file decides.
TEST_F(RedirectedFiles, NeedsUpdateComparesAgesOfTheFilesFound)
{
    Table({{"*.src", "in"}, {"*.dst", "out"}});
    EXPECT_FALSE(RedNeedsUpdate("a.src", "a.dst"));  // no source
    Write("in/a.src", "s");
    EXPECT_TRUE(RedNeedsUpdate("a.src", "a.dst"));  // no target
    Write("out/a.dst", "t");
    const auto now = fs::file_time_type::clock::now();
    // The times are set an hour apart, because two files written one after the other could get the
    // same time.
    fs::last_write_time(Path("in/a.src"), now - std::chrono::hours(2));
    fs::last_write_time(Path("out/a.dst"), now - std::chrono::hours(1));
    EXPECT_FALSE(RedNeedsUpdate("a.src", "a.dst"));
    fs::last_write_time(Path("in/a.src"), now);
    EXPECT_TRUE(RedNeedsUpdate("a.src", "a.dst"));

    // The caller's open source stays open.
    std::string name = "a.src";
    core::FileM2 source;
    RedOpenRead(name, source);
    // Here the source is given by its open handle. b.dst does not exist, and a.dst is an hour
    // older than the source, so both calls answer true.
    EXPECT_TRUE(RedNeedsUpdateFrom(source, "b.dst"));
    EXPECT_TRUE(RedNeedsUpdateFrom(source, "a.dst"));
    EXPECT_TRUE(core::FioIsValid(source));
    RedClose(source);
}

// Comment lines and empty lines take no entry, so the six lines here give four. Parts missing from
// a line are set to empty texts, and the entries start at index 1.
TEST_F(RedirectedFiles, StructureFileGivesItsThreePartsAndKeepsTwentyLines)
{
    Write("p.Structure", "(* header\n\nD1 = S1 = P1\nD2=S2=P2\nonly\nD4=S4\n");
    ReadStructureFile("p.Structure");
    ASSERT_EQ(StructureCount, 4);
    EXPECT_EQ(DataName[1], "D1");
    EXPECT_EQ(SiteDir[1], "S1");
    EXPECT_EQ(DataDirectory[1], "P1");
    EXPECT_EQ(DataName[2], "D2");
    EXPECT_EQ(DataName[3], "only");
    EXPECT_EQ(SiteDir[3], "");
    EXPECT_EQ(DataDirectory[3], "");
    EXPECT_EQ(SiteDir[4], "S4");
    EXPECT_EQ(DataDirectory[4], "");
    EXPECT_TRUE(log->rows.empty());

    // Of 23 lines the table keeps 20 and names the other 3 in one log row. The folder part is cut
    // from 300 to 256 characters.
    std::string many;
    for (int i = 1; i <= 23; ++i)
        many += "D" + std::to_string(i) + "=S=" + std::string(300, 'p') + "\n";
    Write("many.Structure", many);
    ReadStructureFile("many.Structure");
    EXPECT_EQ(StructureCount, 20);
    EXPECT_EQ(DataName[20], "D20");
    EXPECT_EQ(DataDirectory[20], std::string(256, 'p'));
    EXPECT_EQ(log->Texts(), std::vector<std::string>{"many.Structure: 3 lines after line 20 ignored"});

    // Through the table, a missing file is reported and read as empty.
    Table({{"*.Structure", "s"}});
    // Only from here on does the reading go through a table. The count must drop from 20 to 0, so
    // that entries of the file read before are not taken for those of the missing one.
    log->rows.clear();
    ReadStructureFile("gone.Structure");
    EXPECT_EQ(StructureCount, 0);
    EXPECT_EQ(log->Texts(), std::vector<std::string>{"file..gone.Structure not found!!!!!!"});
    EXPECT_TRUE(messages.messages().empty());
}

// The second argument decides whether a file already loaded is read again. The new entries are
// added behind the old ones and doubles are kept, so the count goes from 2 to 4.
TEST_F(RedirectedFiles, LoadingAppendsAndAForcedReloadOfAVanishedFileIsReported)
{
    Write("VANTREL.RED", "*.a=" + Path("a") + "\n*.b=" + Path("b") + "\n");
    // Cleared first, so that the next check shows the load itself setting it.
    RedirectionLoaded = false;
    LoadRedirection("VANTREL.RED", 0);
    EXPECT_TRUE(RedirectionLoaded);
    EXPECT_EQ(core::RedirectionCount, 2);
    LoadRedirection("VANTREL.RED", 0);  // already loaded
    EXPECT_EQ(core::RedirectionCount, 2);
    LoadRedirection("VANTREL.RED", 1);
    EXPECT_EQ(core::RedirectionCount, 4);
    EXPECT_TRUE(log->rows.empty());

    fs::remove(Path("VANTREL.RED"));
    LoadRedirection("VANTREL.RED", 1);
    // A reload that finds no file leaves the entries already loaded in place.
    EXPECT_EQ(core::RedirectionCount, 4);
    EXPECT_EQ(log->Texts(), std::vector<std::string>{"RedirectionFile..VANTREL.RED does not exist:"});
}

// A file opened directly has no recorded path, so the common close must not touch it.
TEST_F(RedirectedFiles, CloseAllClosesOnlyRecordedHandles)
{
    Write("a.txt", "a\n");
    Write("b.txt", "b\n");
    std::string name = "a.txt";
    core::FileM2 redirected;
    RedOpenRead(name, redirected);
    core::FileM2 direct;
    core::FioReset(Path("b.txt"), direct);
    RedCloseAll();
    EXPECT_FALSE(core::FioIsValid(redirected));
    EXPECT_TRUE(core::FioIsValid(direct));

    // Both handles name the same slot. RedClose resets the copy it is given, but without a
    // recorded path the file stays open for the other handle.
    core::FileM2 copy = direct;
    RedClose(copy);  // no recorded path: stays open
    EXPECT_EQ(copy.Slot, 0);
    EXPECT_TRUE(core::FioIsValid(direct));
    core::FioClose(direct);
    EXPECT_TRUE(log->rows.empty());
}

// An error that stops the run must also close the files opened through this layer. A reader still
// in its loop must then meet the end of the file instead of reading on for ever.
TEST_F(RedirectedFiles, ReportWithKillOnErrorOnStopsAndClosesTheRedirectedFiles)
{
    Write("a.txt", "a\nb\n");
    std::string name = "a.txt";
    core::FileM2 open;
    RedOpenRead(name, open);
    core::SuiteSettings.KillOnError = false;  // "On", or never read
    RedReportError("broken");
    EXPECT_FALSE(core::Found);
    EXPECT_FALSE(core::FioIsValid(open));
    std::string line;
    core::RdStr(open, line);  // a reader that goes on finds the end
    EXPECT_TRUE(open.Eof);
    EXPECT_EQ(log->Texts(), std::vector<std::string>{"broken"});
    EXPECT_EQ(log->status.at(0), "");

    // A closed handle with a recorded path is logged by RedClose; the
    // checked close of a valid handle clears its record.
    RedOpenRead(name, open);
    // A copy keeps the slot number after the original is closed, which makes it a handle to a file
    // that is no longer open.
    const core::FileM2 stale = open;
    core::FioClose(open);
    core::FileM2 again = stale;
    RedClose(again);
    EXPECT_EQ(log->Texts().back(), ":a.txt");
    RedOpenRead(name, open);
    // Kept beforehand because the record is looked up by slot after the handle is closed.
    const std::int32_t slot = open.Slot;
    RedCloseLogged(open);
    EXPECT_EQ(RedirectedNames[0][static_cast<std::size_t>(slot)].Path, "");
    EXPECT_FALSE(core::FioIsValid(open));
}

// An ordinary read of a name that no entry matches is reported as not found. Loading a redirect
// file is more lenient and takes it from the current folder, so the table grows from one entry to
// two.
TEST_F(RedirectedFiles, RedirectFileThatNoEntryMatchesIsReadFromWhereItWasFound)
{
    Table({{"*.CSV", "data"}});
    Write("Alpha.Redirect", "*.txt=" + Path("texts") + "\n");
    LoadRedirection("Alpha.Redirect", 0);
    EXPECT_EQ(core::RedirectionCount, 2);
    EXPECT_EQ(core::CurrentRedirectionFile, "Alpha.Redirect");
    EXPECT_TRUE(log->rows.empty());
    EXPECT_TRUE(messages.messages().empty());
}

// The folders on the way to the target are created, and RedirectedDir is left holding the target
// folder with its final "/".
TEST_F(RedirectedFiles, CopyWithDirectoriesCreatesTheTargetFolder)
{
    Write("page.html", "<p>");
    EXPECT_TRUE(RedCopyWithDirectories(Path("page.html"), Path("site/pages/page.html")));
    EXPECT_EQ(Read("site/pages/page.html"), "<p>");
    EXPECT_EQ(core::RedirectedDir, Path("site/pages/"));
    EXPECT_TRUE(core::Found);
    // A missing source is thrown as an exception here, not just logged as it is for RedOpenRead.
    EXPECT_THROW(RedCopyWithDirectories(Path("missing.html"), Path("site/x.html")), core::StreamError);
}

// A name with a folder part is cleaned before the lookup, so "../outside.Redirect" cannot reach
// the file one level up, with or without a table.
TEST_F(RedirectedFiles, RedirectFileIsLoadedOnlyUnderItsPlainName)
{
    struct Case {
        const char* what;
        bool table;
    };
    for (const Case& c : {Case{"without a table", false}, Case{"through the table", true}}) {
        SCOPED_TRACE(c.what);
        // The case before left the current folder at "sub", which TearDownFolder removes, and
        // Table loads its file by plain name. So the current folder goes back first.
        core::SetCurrentFolder(dir.path());
        TearDownFolder();
        Write("outside.Redirect", "*.x=" + Path("x") + "\n");
        Write("sub/.keep", "");
        if (c.table)
            Table({{"*.Redirect", "sub"}});
        // Zero or one, depending on the case, so the checks below compare with this count.
        const std::uint16_t entries = core::RedirectionCount;
        core::SetCurrentFolder(Path("sub"));
        // Seen from "sub", this path does lead to an existing file. Had it been loaded, the count
        // would have grown.
        LoadRedirection("../outside.Redirect", 0);
        EXPECT_EQ(core::RedirectionCount, entries);
        EXPECT_NE(core::CurrentRedirectionFile, "../outside.Redirect");

        // The plain name is found where plain names are.
        Write("sub/..-outside.Redirect", "*.y=" + Path("y") + "\n");
        // The same call now succeeds, because "../outside.Redirect" is looked up as
        // "..-outside.Redirect" and that file exists. The entry's pattern "*.y" shows which of the
        // two files was read.
        LoadRedirection("../outside.Redirect", 0);
        EXPECT_EQ(core::RedirectionCount, entries + 1);
        EXPECT_EQ(core::RedirectionNames[core::RedirectionCount], "*.y");
        EXPECT_EQ(core::CurrentRedirectionFile, "..-outside.Redirect");
    }
}

// Slots are reused. A record left behind by a direct close may therefore sit in a slot that now
// belongs to another file, and closing by slot alone would shut that file.
TEST_F(RedirectedFiles, CloseAllLeavesALaterFileInTheSlotOfOneClosedElsewhere)
{
    struct Case {
        const char* what;
        bool redirected;  // the later file opened through this module too
        // A plain function pointer is enough since none of the lambdas captures anything.
        void (*open)(const std::string& path, core::FileM2& file);
    };
    const Case cases[] = {
        {"read directly", false, [](const std::string& path, core::FileM2& f) { core::FioReset(path, f); }},
        {"written directly", false, [](const std::string& path, core::FileM2& f) { core::FioRewrite(path, f); }},
        {"read redirected", true,
         [](const std::string& path, core::FileM2& f) {
             std::string name = fs::path(path).filename().string();
             RedOpenRead(name, f);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Write("a.txt", "a\n");
        Write("b.txt", "b\n");
        std::string name = "a.txt";
        core::FileM2 first;
        RedOpenRead(name, first);
        const core::FileM2 stale = first;
        core::FioClose(first);  // not RedClose: its record stays behind
        core::FileM2 later;
        c.open(Path("b.txt"), later);
        // Asserted because the rest means something only if the later file got the same slot.
        ASSERT_EQ(later.Slot, stale.Slot);
        if (c.redirected) {
            // A close of the stale handle leaves the later file's record.
            core::FileM2 again = stale;
            RedClose(again);
            EXPECT_TRUE(core::FioIsValid(later));
        }
        RedCloseAll();
        // The later file is closed only if it was opened through this layer. The record of the
        // slot is emptied in either case.
        EXPECT_EQ(core::FioIsValid(later), !c.redirected);
        EXPECT_EQ(RedirectedNames[0][static_cast<std::size_t>(stale.Slot)].Path, "");
        EXPECT_TRUE(log->rows.empty());
        // Needed for the files opened directly, which RedCloseAll left open.
        core::FioClose(later);
    }
}

// A staged file is written under another name and renamed onto its target at the close, so a
// reader sees either the old text or the complete new one.
TEST_F(RedirectedFiles, AStagedFileAppearsCompleteAtItsCloseThroughTheAtomicSave)
{
    Table({{"*.HTML", "pages"}});
    Write("pages/p.HTML", "old\n");
    std::vector<std::string> renames;
    // Notes only renames that have taken place. The list later shows exactly one, onto the final
    // path.
    const core::ScopedFileStepHook hook([&](const core::FileStep& step) {
        if (step.after && step.name == "rename")
            renames.emplace_back(step.to);
        return 0;
    });

    std::string name = "p.HTML";
    core::FileM2 file;
    RedOpenWriteStaged(name, file);
    ASSERT_TRUE(core::FioIsValid(file));
    core::FioWriteStr(file, "new");
    // Called after each write so that the state of the write is noted for the close.
    RedNoteWrite(file);
    EXPECT_EQ(Read("pages/p.HTML"), "old\n");  // nothing of it shows before the close
    RedClose(file);

    EXPECT_EQ(Read("pages/p.HTML"), "new");
    EXPECT_EQ(renames, std::vector<std::string>{Path("pages/p.HTML")});
    // The full listing shows that no partial file is left beside the page.
    EXPECT_EQ(Files(), (std::vector<std::string>{"VANTREL.RED", "pages/", "pages/p.HTML"}));
    EXPECT_FALSE(core::FioIsValid(file));
    EXPECT_TRUE(log->rows.empty());
}

// Whatever goes wrong between opening and closing, the old file stays, the partial one disappears
// and a single log row names the target.
TEST_F(RedirectedFiles, AStagedFileThatFailsLeavesTheOldFileAsItWas)
{
    const struct {
        const char* what;
        int refusedStep;           // errno of the save's rename (0: none)
        std::uint64_t sizeLimit;   // bytes a file may reach while writing (0: no limit)
        bool stopped;              // closed by the stop after an error
        bool closedElsewhere;
    } cases[] = {
        {"the save's rename is refused", ENOSPC, 0, false, false},
        {"a write fails half-way", 0, 100, false, false},
        {"the writing is stopped by an error", 0, 0, true, false},
        {"the handle was closed before it was complete", 0, 0, false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Table({{"*.Redirect", "perm"}});
        Write("perm/A.Redirect", "old\n");
        // Returns 0 in the cases without a refused step, so there the rename would be let through
        // and something else must stop it.
        const core::ScopedFileStepHook hook([&](const core::FileStep& step) {
            return !step.after && step.name == "rename" ? c.refusedStep : 0;
        });
        std::string name = "A.Redirect";
        core::FileM2 file;
        RedOpenWriteStaged(name, file);
        ASSERT_TRUE(core::FioIsValid(file));
        {
            // The pointer sets up the limit only in the case that wants it, and the block lifts it
            // before the close. The earlier failure must therefore have been remembered, since the
            // close itself meets no limit.
            std::unique_ptr<FileSizeLimit> limit;
            if (c.sizeLimit > 0)
                limit = std::make_unique<FileSizeLimit>(c.sizeLimit);
            // Twenty lines of at least 32 characters make more than 640 bytes, far beyond the
            // limit of 100, so the writing fails well before the end.
            for (int line = 0; line < 20; ++line) {
                core::FioWriteStr(file, "*.Line" + std::to_string(line) + "=/a/folder/of/the/project");
                RedNoteWrite(file);
                core::FioWriteLn(file);
                RedNoteWrite(file);
            }
        }
        // The handle is closed behind the layer's back, so RedClose below cannot tell that the
        // text is complete and must not put it in place.
        if (c.closedElsewhere)
            core::FioClose(file);
        // RedCloseAll is what an error stop runs. It ends the file without saving it, whereas
        // RedClose would take it as finished.
        if (c.stopped)
            RedCloseAll();
        else
            RedClose(file);

        EXPECT_EQ(Read("perm/A.Redirect"), "old\n");
        EXPECT_EQ(Files(), (std::vector<std::string>{"VANTREL.RED", "perm/", "perm/A.Redirect"}));
        ASSERT_EQ(log->rows.size(), 1U);
        EXPECT_TRUE(log->Texts()[0].starts_with("file.." + Path("perm/A.Redirect") + " not written"))
            << log->Texts()[0];
        log->rows.clear();
        // The next case loads its table again and expects a folder holding only its own files.
        TearDownFolder();
    }
}

// Both targets are refused at the opening, before any text is written. Writing through the link
// would change outside.txt, a file outside the folder the table names.
TEST_F(RedirectedFiles, AStagedFileIsNeverWrittenThroughALinkOrOverAFolder)
{
    Table({{"*.HTML", "pages"}});
    Write("outside.txt", "mine\n");
    fs::create_directories(Path("pages/folder.HTML"));
    fs::create_symlink(Path("outside.txt"), Path("pages/link.HTML"));
    for (const std::string place : {"link.HTML", "folder.HTML"}) {
        std::string name = place;
        core::FileM2 file;
        RedOpenWriteStaged(name, file);
        EXPECT_EQ(file.Slot, 0) << place;
        // Closing a handle that was never opened adds no log row, so the last row is still the one
        // from the opening.
        RedClose(file);
        EXPECT_EQ(log->Texts().back(), "file.." + Path("pages/" + place) + " cannot be opened!!!!!!");
    }
    EXPECT_EQ(Read("outside.txt"), "mine\n");
    EXPECT_TRUE(fs::is_symlink(Path("pages/link.HTML")));
    EXPECT_TRUE(fs::is_empty(Path("pages/folder.HTML")));
    // Exactly the link and the folder remain, so the refused openings left no partial file behind.
    EXPECT_EQ(std::distance(fs::directory_iterator(Path("pages")), fs::directory_iterator()), 2);
}
