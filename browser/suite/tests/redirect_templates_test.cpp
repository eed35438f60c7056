/*
 * Tests how redirect templates are expanded into a project's redirect file, along with the steps
 * below that: reading template lines, writing them in columns and cutting a data folder into its
 * levels. The fixture puts project names and folders into global settings, writes small templates
 * and structure files into a test folder, runs the expansion and compares the resulting text and
 * log rows. Tests that expand load a redirection table first, because templates, structure files
 * and the output are found through it. TemplateLines, DirectoryLevels and DirectoryNames are
 * shared global tables that the tested functions fill and the tests then read.
 */
#include "browser/suite/redirect_templates.h"

#include "browser/suite/redirected_files.h"
#include "browser/suite/tests/suite_test_support.h"
#include "core/redirection.h"
#include "core/safe_files.h"
#include "core/suite_records.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <filesystem>
#include <gtest/gtest.h>

using namespace browser;
using namespace suite_testing;
namespace fs = std::filesystem;

namespace {

// pattern filled to 100 columns, "=" and folder: one line of a redirect file.
std::string Entry(const std::string& pattern, const std::string& folder)
{
    // "*.CSV" has 5 characters and gets 95 blanks, while a pattern of 100 or more gets none. The
    // comparison comes first because the sizes are unsigned and 100 - 120 would wrap to a huge
    // count. size() counts bytes, so a pattern with non-ASCII letters needs its expected text
    // spelled out by hand.
    return pattern + std::string(pattern.size() < 100 ? 100 - pattern.size() : 0, ' ') + "=" + folder + "\n";
}

// Gives each test the same project "Alpha" with known folders, so an expected line can be built
// from Path() and compared as whole text.
class RedirectTemplates : public SuiteTest {
protected:
    RedirectTemplates()
    {
        // These globals are the values the placeholders take, for example %ProjectName% and
        // %MainDirPerm%. A test that needs another value overwrites it after construction and
        // before Expand.
        core::ProjectNames.projectName = "Alpha";
        core::DataSetParas[1].Prefix = "P1";
        core::SuiteSettings.MainDirPerm = Path("perm");
        core::SuiteSettings.MainDirKorvane = Path("korvane");
        core::SuiteSettings.MainDirTemp = Path("temp");
        core::SuiteSettings.MainDirPubl = Path("publ");
        core::SuiteSettings.HavrikDir = Path("havrik");
        core::SuiteSettings.PlesmarDir = Path("plesmar");
    }

    // The table: templates in "templates", the project's files in "perm".
    void LoadTable()
    {
        // A template's name fits both the first and the third pattern. A read takes the first
        // matching folder that holds the file, so the templates come from "templates", while
        // Alpha.Redirect fits only the third and goes to "perm".
        Write("VANTREL.RED", "*Template.Redirect=" + Path("templates") + "\n*.Structure=" + Path("perm") +
                                 "\n*.Redirect=" + Path("perm") + "\nVANTREL.CFG=" + dir.path() + "\n");
        LoadRedirection("VANTREL.RED", 0);
        // A fatal failure leaves only this helper; the calling test goes on after it.
        ASSERT_TRUE(core::UseRedirection);
    }

    // The site-map structure has one entry and the data-set structure has two, so the first
    // template is expanded once and the second twice. An existing redirect file is left alone,
    // which the tests about replacing it rely on.
    void Inputs(const std::string& siteMapTemplate, const std::string& dataSetTemplate)
    {
        Write("templates/SiteMap.Template.Redirect", siteMapTemplate);
        Write("templates/Template.Redirect", dataSetTemplate);
        // The three parts between the "=" signs are the data name, the site folder and the data
        // folder; they are what %DataName%, %SiteDir% and %DataDirectory% stand for.
        Write("perm/Alpha.SiteMap.Structure", "Map1 = site/a = " + Path("maps/Map1") + "\n");
        Write("perm/Alpha.Structure",
              "(* data sets\nSet1 = s1 = " + Path("data/Proj/Set1") + "\n\nSet2=s2=" + Path("data/Proj/Set2") + "\n");
    }

    // Writes the redirect file and answers its text.
    std::string Expand(bool force = true)
    {
        std::string name = "Alpha.Redirect";
        ExpandRedirectTemplate(name, force);
        // "(none)" keeps a file that was not written apart from one written empty. Without force
        // the text may also be that of an older file left in place.
        return Exists("perm/Alpha.Redirect") ? Read("perm/Alpha.Redirect") : "(none)";
    }

    // The lines of the template text written out through WriteRedirectLines.
    std::string Written(const std::string& templateText)
    {
        // Uses plain names and direct paths, so no redirection table is needed. The output must be
        // closed before it is read back, or text still held in the handle could be missed.
        Write("case.Template", templateText);
        std::int32_t count = 0;
        ReadTemplateLines("case.Template", count, TemplateLines);
        core::FileM2 out;
        core::FioRewrite(Path("case.out"), out);
        WriteRedirectLines(out, count, TemplateLines);
        core::FioClose(out);
        return Read("case.out");
    }
};

}  // namespace

// Each case passes one template line through reading and writing. A line is split at its first
// "=", and one that has no folder is dropped, while an empty line is kept as a separator.
TEST_F(RedirectTemplates, OutputRuleAlignsPatternAndDropsLinesWithoutFolder)
{
    // 120 characters exceed the 100 columns of the pattern, so no blanks are added and nothing is
    // cut.
    const std::string longPattern(120, 'p');
    // The limit of 1000 characters counts from the "=" itself, so the sign takes one and 999 of
    // these 1200 remain.
    const std::string longFolder(1200, 'f');
    const struct {
        const char* what;
        std::string line;
        std::string written;
        bool logged;
    } cases[] = {
        {"pattern filled to 100 columns", "*.CSV=/data", Entry("*.CSV", "/data"), false},
        {"only the first \"=\" splits", "a=b=c", Entry("a", "b=c"), false},
        {"blanks around \"=\" kept", " *.X = /d ", Entry(" *.X ", " /d "), false},
        {"columns count characters", "äö=/x", "äö" + std::string(98, ' ') + "=/x\n", false},
        {"a longer pattern is written whole", longPattern + "=/x", longPattern + "=/x\n", false},
        {"at most 1000 characters from \"=\" on", "a=" + longFolder, Entry("a", std::string(999, 'f')), false},
        {"\"=\" as the last character", "abc=", "", false},
        {"no \"=\"", "no separator here", "", false},
        {"a comment", "(* comment", "", false},
        {"an empty line stays empty", "", "\n", false},
        {"a folder of blanks", "abc=   ", "", true},
    };
    for (const auto& c : cases) {
        // The rows are counted for each case, so those of the case before must go. Only the folder
        // made of blanks is logged; a line ending in "=" is dropped without a word.
        log->rows.clear();
        EXPECT_EQ(Written(c.line + "\n"), c.written) << c.what;
        EXPECT_EQ(log->rows.size(), c.logged ? 1U : 0U) << c.what;
    }
}

// A final line end does not start another line: "a=b\n\nc\n" counts three. The table holds 1999
// lines, so of 2005 the last six are dropped, with one log row for all of them together.
TEST_F(RedirectTemplates, ReadingCountsLinesAndCapsTheTable)
{
    const struct {
        const char* what;
        std::string text;
        std::int32_t count;
        std::size_t logged;
    } cases[] = {
        {"an empty file gives one empty line", "", 1, 0},
        {"three lines", "a=b\n\nc\n", 3, 0},
        {"a last line without line end", "a=b\nc", 2, 0},
        {"1999 lines fit", std::string(1999, '\n'), 1999, 0},
        {"more are dropped with one log line", std::string(2005, '\n'), 1999, 1},
    };
    for (const auto& c : cases) {
        log->rows.clear();
        Write("case.Template", c.text);
        // Starts at an impossible count, so a call that left it untouched would be noticed.
        std::int32_t count = -1;
        ReadTemplateLines("case.Template", count, TemplateLines);
        EXPECT_EQ(count, c.count) << c.what;
        EXPECT_EQ(log->rows.size(), c.logged) << c.what;
    }
}

// A missing file gives 0 lines, whereas an empty one gives 1. The expansion shows the same
// difference: an empty template adds an empty line per data set, a missing one adds nothing.
TEST_F(RedirectTemplates, ATemplateThatCannotBeFoundGivesNoLines)
{
    std::int32_t count = -1;
    ReadTemplateLines("missing.Template", count, TemplateLines);
    EXPECT_EQ(count, 0);
    EXPECT_EQ(log->Texts(), std::vector<std::string>{"file..missing.Template not found!!!!!!"});
}

// Level 1 is the whole path, and each further level cuts the text at the last separator, either
// "/" or "\". The name is what follows that separator. A separator at the very end stays with the
// name, so "/A/B/" gives "B/" first and then "A". Even an empty path gives one level.
TEST_F(RedirectTemplates, SplitDataDirectoryCutsFolderLevelsFromTheEnd)
{
    using Levels = std::vector<std::pair<std::string, std::string>>;
    const struct {
        std::string path;
        Levels levels;
    } cases[] = {
        {"D:\\Data\\Proj\\Set1",
         {{"D:\\Data\\Proj\\Set1", "Set1"}, {"D:\\Data\\Proj", "Proj"}, {"D:\\Data", "Data"}, {"D:", "D:"}}},
        {"/Data/Proj", {{"/Data/Proj", "Proj"}, {"/Data", "Data"}}},
        {"/A/B/", {{"/A/B/", "B/"}, {"/A", "A"}}},
        {"D:\\A\\", {{"D:\\A\\", "A\\"}, {"D:", "D:"}}},
        {"/data\\Set", {{"/data\\Set", "Set"}, {"/data", "data"}}},
        {"Set1", {{"Set1", "Set1"}}},
        {"/", {{"/", "/"}}},
        {"", {{"", ""}}},
    };
    for (const auto& c : cases) {
        std::int32_t count = 0;
        SplitDataDirectory(c.path, count, DirectoryLevels, DirectoryNames);
        Levels got;
        // Both tables are filled from index 1, so the loop runs up to and including count.
        for (std::int32_t i = 1; i <= count; ++i)
            got.emplace_back(DirectoryLevels[static_cast<std::size_t>(i)], DirectoryNames[static_cast<std::size_t>(i)]);
        EXPECT_EQ(got, c.levels) << c.path;
    }
    EXPECT_TRUE(log->rows.empty());
}

TEST_F(RedirectTemplates, SplitDataDirectoryKeepsTenLevelsAndLogsADeeperPath)
{
    // Twelve folders against room for ten levels. Level 1 is the whole path and level 10 has lost
    // nine folders, which leaves "/l1/l2/l3"; the two shorter levels are given up with a single
    // log row.
    const std::string path = "/l1/l2/l3/l4/l5/l6/l7/l8/l9/l10/l11/l12";
    std::int32_t count = 0;
    SplitDataDirectory(path, count, DirectoryLevels, DirectoryNames);
    EXPECT_EQ(count, 10);
    EXPECT_EQ(DirectoryLevels[10], "/l1/l2/l3");
    EXPECT_EQ(DirectoryNames[10], "l3");
    EXPECT_EQ(log->rows.size(), 1U);
}

// Follows the full expansion: the site-map template for Map1, then the whole data-set template for
// Set1 and again for Set2.
TEST_F(RedirectTemplates, TwoStructureEntriesGiveTheSiteMapSectionThenTwoDataSetSections)
{
    LoadTable();
    // The comment line vanishes and the empty last line stays. A numbered placeholder counts
    // folders upwards from the data folder: for data/Proj/Set1, %DataName1% is "Proj" and
    // %DataDirectory2% is the path of "data", whose name is %DataName2%.
    Inputs("(* site maps\n%DataName%.DXF=%DataDirectory%\n*.Maps=%MainDirPerm%/%SiteDir%\n\n",
           "%ProjectName%.%DataName%.*=%DataDirectory%/%Prefix%\n"
           "*.%DataName1%=%DataDirectory1%\n*.Up2=%DataDirectory2%/%DataName2%\n"
           "*.Tools=%HavrikDir%;%PlesmarDir%;%MainDirKorvane%;%MainDirTemp%\n");

    // Both data sets lie in data/Proj, so their sections differ only in the first line. Both also
    // take the prefix "P1" set in the fixture.
    const std::string expected =
        Entry("Map1.DXF", Path("maps/Map1")) + Entry("*.Maps", Path("perm") + "/site/a") + "\n" +
        Entry("Alpha.Set1.*", Path("data/Proj/Set1") + "/P1") + Entry("*.Proj", Path("data/Proj")) +
        Entry("*.Up2", Path("data") + "/data") +
        Entry("*.Tools", Path("havrik") + ";" + Path("plesmar") + ";" + Path("korvane") + ";" + Path("temp")) +
        Entry("Alpha.Set2.*", Path("data/Proj/Set2") + "/P1") + Entry("*.Proj", Path("data/Proj")) +
        Entry("*.Up2", Path("data") + "/data") +
        Entry("*.Tools", Path("havrik") + ";" + Path("plesmar") + ";" + Path("korvane") + ";" + Path("temp"));
    EXPECT_EQ(Expand(), expected);
    // The message is evaluated only when the check fails, so front() is not called on an empty
    // list.
    EXPECT_TRUE(log->rows.empty()) << log->Texts().front();
    // The split of the last data folder stays for the page writer.
    EXPECT_EQ(DirectoryLevels[1], Path("data/Proj/Set2"));
    EXPECT_EQ(DirectoryNames[1], "Set2");
    EXPECT_EQ(DirectoryNames[2], "Proj");
}

// A value is put in as plain text: placeholders inside it are not expanded again, and it may not
// change where the line is split or add a line.
TEST_F(RedirectTemplates, ValuesArePutInOnceAndNeverMoveTheSplit)
{
    LoadTable();
    // Holds its own placeholder; a repeated replacement would never come to an end or would nest
    // the path.
    core::SuiteSettings.MainDirPerm = "/p/%MainDirPerm%";
    // This "=" does no harm in a folder, but in a pattern it would become the first "=" of the
    // line. So the .K line is left out and the .F line stays.
    core::SuiteSettings.MainDirKorvane = "k=v";
    // The line end would turn one template line into two entries, so the line that uses this value
    // is dropped.
    core::SuiteSettings.MainDirTemp = "/t\n*.Evil=/";
    Inputs("*.Own=%MainDirPerm%\n%MainDirKorvane%.K=/k\n*.T=%MainDirTemp%\n*.F=/f/%MainDirKorvane%\n*.After=/a\n",
           "");

    const std::string text = Expand();
    // An empty template gives one empty line per data set. An "=" in a
    // folder stays there: only the first "=" of a line splits it.
    EXPECT_EQ(text, Entry("*.Own", "/p/%MainDirPerm%") + Entry("*.F", "/f/k=v") + Entry("*.After", "/a") + "\n\n");
    EXPECT_EQ(log->Texts(),
              (std::vector<std::string>{
                  "Redirect line left out, the value of %MainDirKorvane% holds \"=\": %MainDirKorvane%.K=/k",
                  "Redirect line left out, the value of %MainDirTemp% holds a control character: *.T=%MainDirTemp%"}));

    // Read back, the file gives the entries as the template wrote them.
    const std::uint16_t before = core::RedirectionCount;
    // Loading appends to the table, so the entries of this file start right after the count taken
    // before. The two empty lines at the end make no entry, and the blanks that fill the columns
    // are gone from the names.
    LoadRedirection("Alpha.Redirect", 0);
    std::vector<std::pair<std::string, std::string>> entries;
    for (std::size_t i = before + 1U; i <= core::RedirectionCount; ++i)
        entries.emplace_back(core::RedirectionNames[i], core::RedirectionValues[i]);
    EXPECT_EQ(entries, (std::vector<std::pair<std::string, std::string>>{
                           {"*.Own", "/p/%MainDirPerm%"}, {"*.F", "/f/k=v"}, {"*.After", "/a"}}));
}

// With an empty setting, "%MainDirPubl%/x" would become "/x", a folder at the file-system root.
// Such a line is dropped also when blanks stand before the placeholder, when "\" follows it or
// when nothing follows.
TEST_F(RedirectTemplates, AnEmptySettingAtTheStartOfAFolderDropsItsLine)
{
    LoadTable();
    core::SuiteSettings.MainDirPubl.clear();
    const std::string rootFolder = "KorvaneRedirectTemplatesTest";
    core::SuiteSettings.MainDirKorvane.clear();
    Inputs("*.HTML=%MainDirPubl%/" + rootFolder + "\n*.K=%MainDirKorvane%\n",
           "*.Mid=/d/%DataName1%/x\n*.Pub=  %MainDirPubl%\\" + rootFolder + "\n*.Keep=/k\n");

    // Asserted: a table with those lines would make the folder at the root below.
    ASSERT_EQ(Expand(), Entry("*.Mid", "/d/Proj/x") + Entry("*.Keep", "/k") + Entry("*.Mid", "/d/Proj/x") +
                            Entry("*.Keep", "/k"));
    EXPECT_EQ(log->rows.size(), 4U);  // two site-map lines, one data-set line twice

    // Loaded, the table sends nothing to the file-system root.
    LoadRedirection("Alpha.Redirect", 0);
    // No pattern in the table fits this name, so the file must land under its plain name in the
    // test folder.
    std::string page = "page.HTML";
    core::FileM2 file;
    RedOpenWrite(page, file);
    RedClose(file);
    EXPECT_TRUE(Exists("page.HTML"));
    EXPECT_FALSE(fs::exists("/" + rootFolder));
}

// The sections after the first must be added to the file the first one made, not to another file
// of the same name that the table could lead to.
TEST_F(RedirectTemplates, AllSectionsGoIntoTheFileTheSiteMapSectionCreated)
{
    // The first matching folder text names two folders; a later entry's folder
    // holds an older redirect file of the project.
    Write("VANTREL.RED", "*Template.Redirect=" + Path("templates") + "\n*.Structure=" + Path("perm") +
                             "\n*.Redirect=" + Path("new") + ";" + Path("other") + "\nAlpha.*=" + Path("old") + "\n");
    LoadRedirection("VANTREL.RED", 0);
    Write("old/Alpha.Redirect", "old\n");
    Inputs("*.Site=/s\n", "*.%DataName%=/d\n");

    // Expand() is not used here because it reads from "perm", and this table sends the file to
    // "new".
    std::string name = "Alpha.Redirect";
    ExpandRedirectTemplate(name, true);
    EXPECT_EQ(Read("new/Alpha.Redirect"), Entry("*.Site", "/s") + Entry("*.Set1", "/d") + Entry("*.Set2", "/d"));
    EXPECT_EQ(Read("old/Alpha.Redirect"), "old\n");
    EXPECT_FALSE(Exists("other/Alpha.Redirect"));
}

TEST_F(RedirectTemplates, AMissingTemplateWritesNothingForIt)
{
    LoadTable();
    Inputs("*.Site=/s\n", "");
    // Removed after Inputs, which writes it. The template is looked for once per data set, hence
    // two equal log rows.
    fs::remove(Path("templates/Template.Redirect"));

    EXPECT_EQ(Expand(), Entry("*.Site", "/s"));
    EXPECT_EQ(log->Texts(), (std::vector<std::string>{"file..Template.Redirect not found!!!!!!",
                                                      "file..Template.Redirect not found!!!!!!"}));
}

// Without force the file is rewritten as soon as one input is newer than it. The configuration
// file counts as an input too.
TEST_F(RedirectTemplates, WithoutForceOnlyANewerInputRewritesTheRedirectFile)
{
    using namespace std::chrono_literals;
    const std::string inputs[] = {"templates/SiteMap.Template.Redirect", "templates/Template.Redirect",
                                  "perm/Alpha.SiteMap.Structure", "perm/Alpha.Structure", "VANTREL.CFG"};
    const struct {
        const char* what;
        const char* newerInput;  // nullptr: every input older than the redirect file
        bool force;
        bool written;
    } cases[] = {
        {"all inputs older", nullptr, false, false},
        {"a newer template", "templates/Template.Redirect", false, true},
        {"a newer configuration file", "VANTREL.CFG", false, true},
        {"a newer structure file", "perm/Alpha.Structure", false, true},
        {"forced", nullptr, true, true},
    };
    LoadTable();
    for (const auto& c : cases) {
        Inputs("*.Site=/s\n", "");
        Write("VANTREL.CFG", "");
        Write("perm/Alpha.Redirect", "kept\n");
        const auto now = fs::file_time_type::clock::now();
        // Inputs has just given the files the current time, so all ages are set by hand: inputs
        // two hours old, the redirect file one hour, and the chosen input now. The outcome then
        // does not depend on how fine the file system's times are.
        for (const std::string& input : inputs)
            fs::last_write_time(Path(input), now - 2h);
        fs::last_write_time(Path("perm/Alpha.Redirect"), now - 1h);
        if (c.newerInput != nullptr)
            fs::last_write_time(Path(c.newerInput), now);

        // The two empty lines come from the empty data-set template, one for each data set.
        EXPECT_EQ(Expand(c.force), c.written ? Entry("*.Site", "/s") + "\n\n" : "kept\n") << c.what;
    }
}

TEST_F(RedirectTemplates, WithoutForceAMissingRedirectFileIsWritten)
{
    LoadTable();
    Inputs("*.Site=/s\n", "");
    EXPECT_EQ(Expand(false), Entry("*.Site", "/s") + "\n\n");
}

// A failure at the end and a stop in the middle must both leave the old text in place, with no
// partial file beside it.
TEST_F(RedirectTemplates, TheRedirectFileIsReplacedOnlyByACompleteOne)
{
    const struct {
        const char* what;
        bool refuseSave;    // the save's rename fails (a full disk)
        bool stopOnError;   // a missing data-set template stops the writing
    } cases[] = {
        {"the save fails", true, false},
        {"the writing is stopped by an error", false, true},
    };
    LoadTable();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Inputs("*.Site=/s\n", "*.%DataName%=/d\n");
        Write("perm/Alpha.Redirect", "kept\n");
        if (c.stopOnError)
            fs::remove(Path("templates/Template.Redirect"));
        // False is the value that makes an error stop the work. The site-map section is already
        // written when the missing data-set template is met.
        core::SuiteSettings.KillOnError = !c.stopOnError;
        // Refuses the rename before it happens; returning 0 lets the other steps go on.
        const core::ScopedFileStepHook hook([&](const core::FileStep& step) {
            return c.refuseSave && !step.after && step.name == "rename" ? ENOSPC : 0;
        });

        EXPECT_EQ(Expand(), "kept\n");
        EXPECT_FALSE(Exists("perm/.Alpha.Redirect.part"));
        const std::vector<std::string> texts = log->Texts();
        // Counts the one row wanted instead of comparing the whole log, since the missing template
        // may have added rows of its own.
        EXPECT_EQ(std::count_if(texts.begin(), texts.end(),
                                [&](const std::string& text) {
                                    return text.starts_with("file.." + Path("perm/Alpha.Redirect") + " not written");
                                }),
                  1);
        log->rows.clear();
    }
}
