#include "entry/images/image_path.h"

#include "core/tests/test_support.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>

namespace entry {
namespace {

// The row of the examples: co-worker W1, batch 03, quotation Q1, culture
// Culture, sites A/B/C, find unit 0012a, plate P 7, figure 5.
DATASET ExampleRow(const std::map<int, std::string>& changes = {})
{
    DATASET row;
    const std::map<int, std::string> cells = {{54, "W1"}, {55, "03"}, {53, "Q1"}, {1, "Culture"}, {26, "A"},
                                              {27, "B"},  {28, "C"},  {29, "0012"}, {30, "a"},     {39, "P"},
                                              {37, "7"},  {40, "5"}};
    for (const auto& [column, text] : cells)
        row.Cell[column] = text;
    for (const auto& [column, text] : changes)
        row.Cell[column] = text;
    return row;
}

const std::string Images = "/base/Images/";

TEST(ComposeImagePath, FolderAndNameFollowTheRowsFields)
{
    struct Case {
        std::map<int, std::string> changes;
        int sitePathMode;
        std::string folder;
        std::string fileName;
    };
    const Case cases[] = {
        {{}, 2, "W1/03/Q1/Culture/A/C/0012a", "P007.05.Q1.gif"},
        // Figure 2 is padded as reading the row pads it.
        {{{42, "-"}, {43, "7"}, {44, "b"}}, 2, "W1/03/Q1/Culture/A/C/0012a", "P007.05-07b.Q1.gif"},
        {{{41, "a"}, {42, "-"}, {43, "7"}, {44, "b"}}, 2, "W1/03/Q1/Culture/A/C/0012a", "P007.05a-07b.Q1.gif"},
        // Figure 2 and its letter count only with a range sign.
        {{{43, "7"}, {44, "b"}}, 2, "W1/03/Q1/Culture/A/C/0012a", "P007.05.Q1.gif"},
        {{{29, ""}, {30, "Strf"}}, 2, "W1/03/Q1/Culture/A/C/Strf", "P007.05.Q1.gif"},
        // The find-unit number is padded also without a letter, and loses
        // the leading zeros a number cell drops.
        {{{29, "12"}, {30, ""}}, 2, "W1/03/Q1/Culture/A/C/0012", "P007.05.Q1.gif"},
        {{{29, "00012"}}, 2, "W1/03/Q1/Culture/A/C/0012a", "P007.05.Q1.gif"},
        {{{29, "7a"}, {30, ""}}, 2, "W1/03/Q1/Culture/A/C/7a", "P007.05.Q1.gif"},
        {{{37, "1234"}, {38, "b"}}, 2, "W1/03/Q1/Culture/A/C/0012a", "P1234b.05.Q1.gif"},
        {{{40, "0"}}, 2, "W1/03/Q1/Culture/A/C/0012a", "P007.00.Q1.gif"},
        {{{55, "3"}}, 2, "W1/03/Q1/Culture/A/C/0012a", "P007.05.Q1.gif"},
        {{}, 0, "W1/03/Q1/Culture/A/B/C/0012a", "P007.05.Q1.gif"},
        // Trailing blanks go, as they do when the row is read back.
        {{{28, "C  "}, {53, "Q1 "}}, 2, "W1/03/Q1/Culture/A/C/0012a", "P007.05.Q1.gif"},
        // Empty fields leave empty parts, and a several-letter prefix stays whole.
        {{{26, ""}, {39, "Abb"}}, 2, "W1/03/Q1/Culture//C/0012a", "Abb007.05.Q1.gif"},
    };
    for (const auto& c : cases) {
        const auto path = ComposeImagePath(Images, c.sitePathMode, ExampleRow(c.changes));
        EXPECT_TRUE(path.Allowed()) << c.fileName;
        EXPECT_EQ(path.folder, Images + c.folder);
        EXPECT_EQ(path.fileName, c.fileName);
    }
}

// The plate has "0" in front up to three characters, whatever its value; the
// figures and the find-unit number are as the row reads back.
TEST(ComposeImagePath, PadsThePlateToThreeCharacters)
{
    const std::pair<std::string, std::string> cases[] = {
        {"0", "P000.05.Q1.gif"},   {"00", "P000.05.Q1.gif"}, {"000", "P000.05.Q1.gif"},
        {"7", "P007.05.Q1.gif"},   {"07", "P007.05.Q1.gif"}, {"0007", "P007.05.Q1.gif"},
        {"7 ", "P007.05.Q1.gif"},  {"7a", "P07a.05.Q1.gif"}, {"1234", "P1234.05.Q1.gif"},
        {"", "P.05.Q1.gif"},
    };
    for (const auto& [plate, fileName] : cases)
        EXPECT_EQ(ComposeImagePath(Images, 2, ExampleRow({{37, plate}})).fileName, fileName) << plate;
}

TEST(ComposeImagePath, RefusesFieldsThatLeadOutOfTheirFolder)
{
    const std::pair<int, std::string> cases[] = {
        {54, ".."}, {54, "."}, {55, "../.."}, {1, "/etc"}, {26, "a/b"}, {28, ".."},
        {30, "/x"}, {29, "../1"}, {39, "../P"}, {53, "x/y"}, {41, std::string("a\0b", 3)},
        // Control characters, a line break among them, make no name either.
        {26, "Site\nfolder"}, {28, "a\tb"}, {54, "W\r"}, {30, "a\x1b"}, {53, "Q\x7f"}, {39, "P\n"},
        {38, "b\x01"},
    };
    for (const auto& [column, text] : cases) {
        const auto path = ComposeImagePath(Images, 2, ExampleRow({{column, text}}));
        EXPECT_EQ(path.refusedColumn, column) << column << " " << text;
    }
    // The second site level counts only where it is part of the path.
    EXPECT_TRUE(ComposeImagePath(Images, 2, ExampleRow({{27, ".."}})).Allowed());
    EXPECT_EQ(ComposeImagePath(Images, 0, ExampleRow({{27, ".."}})).refusedColumn, 27);
    // Dots inside a name are ordinary.
    EXPECT_TRUE(ComposeImagePath(Images, 2, ExampleRow({{1, "a..b"}, {53, "Q.1"}})).Allowed());
}

TEST(ComposeImagePath, RefusesAnImagesFolderLinkedOutOfTheTree)
{
    testing_support::TempDir dir;
    std::filesystem::create_directory(dir / "Images");
    std::filesystem::create_directory(dir / "elsewhere");
    std::filesystem::create_directory_symlink(dir / "elsewhere", dir / "Images/W1");
    const auto path = ComposeImagePath(dir / "Images/", 2, ExampleRow());
    EXPECT_EQ(path.refusedColumn, -1);
}

// Two rows whose texts differ only in where an empty part stands name one
// file; the normalised path says so, the composed text stays as it is.
TEST(ComposedImagePath, TheNormalisedPathIsTheFileTheSystemTakes)
{
    testing_support::TempDir dir;
    const std::string images = dir / "Images/";
    const struct {
        std::map<int, std::string> a, b;
        int sitePathMode;
    } cases[] = {
        {{{26, ""}, {28, "X"}}, {{26, "X"}, {28, ""}}, 2},
        {{{26, "S"}, {27, ""}, {28, "X"}}, {{26, "S"}, {27, "X"}, {28, ""}}, 0},
        {{{54, ""}, {55, "03"}}, {{54, "03"}, {55, ""}}, 2},
    };
    for (const auto& c : cases) {
        const auto a = ComposeImagePath(images, c.sitePathMode, ExampleRow(c.a));
        const auto b = ComposeImagePath(images, c.sitePathMode, ExampleRow(c.b));
        EXPECT_NE(a.FullPath(), b.FullPath());
        EXPECT_EQ(a.NormalisedPath(), b.NormalisedPath());
        std::filesystem::create_directories(std::filesystem::path(a.FullPath()).parent_path());
        testing_support::WriteFile(a.FullPath(), "one picture");
        EXPECT_EQ(testing_support::ReadFile(b.FullPath()), "one picture");
        EXPECT_EQ(a.NormalisedPath().find("//"), std::string::npos) << a.NormalisedPath();
    }

    const std::pair<std::string, std::string> texts[] = {
        {"/a//b///c.gif", "/a/b/c.gif"}, {"/a/b/", "/a/b"}, {"//", "/"}, {"/", "/"}, {"a", "a"}, {"", ""},
    };
    for (const auto& [text, normalised] : texts)
        EXPECT_EQ(NormalisedImagePath(text), normalised) << text;
}

TEST(ReadBackNumberText, PadsAsReadingARowDoes)
{
    const std::tuple<std::string, int, std::string> cases[] = {
        {"7", 4, "0007"}, {"", 4, ""},      {"0", 4, "0"},       {"000", 4, "0"},     {"7a", 4, "7a"},
        {"12345", 4, "12345"}, {"0012", 4, "0012"}, {"012", 3, "012"}, {"5 ", 2, "05"}, {" ", 2, ""},
    };
    for (const auto& [text, width, expected] : cases)
        EXPECT_EQ(ReadBackNumberText(text, width), expected) << text;
}

TEST(ParseImageFileName, IsTheInverseOfTheComposedName)
{
    struct Case {
        std::string name;
        ImageFileName parts;
        FigureSplit split = FigureSplit::DashFirst;
    };
    std::string umlauts;
    for (int i = 0; i < 120; ++i)
        umlauts += "\xC3\xA4";
    const Case cases[] = {
        {"P007.05.Q1.gif", {"P", "007", "", "05", "", "", "", "", "Q1"}},
        {"P007b.05a-07b.Q1.gif", {"P", "007", "b", "05", "a", "-", "07", "b", "Q1"}},
        {"Abb011.03,04.Q2.gif", {"Abb", "011", "", "03", "", ",", "04", "", "Q2"}},
        {"Taf011x.03.Q.2.gif", {"Taf", "011", "x", "03", "", "", "", "", "Q.2"}},
        {"007.05.Q1.gif", {"", "007", "", "05", "", "", "", "", "Q1"}},
        {"P007", {"P", "007", "", "", "", "", "", "", ""}},
        // The surplus report splits a range at "-" first, a row at "," first.
        {"P007.03-04,06.Q1.gif", {"P", "007", "", "03", "", "-", "04", ",06", "Q1"}},
        {"P007.03-04,06.Q1.gif", {"P", "007", "", "03", "-04", ",", "06", "", "Q1"}, FigureSplit::CommaFirst},
        {"P007.05-.Q1.gif", {"P", "007", "", "05", "", "-", "", "", "Q1"}},
        {"P007.05-.Q1.gif", {"P", "007", "", "05", "-", "", "", "", "Q1"}, FigureSplit::CommaFirst},
        // A letter keeps at most 100 characters, whole UTF-8 ones.
        {"P007.05" + std::string(150, 'x') + ".Q1.gif", {"P", "007", "", "05", std::string(100, 'x'), "", "", "", "Q1"}},
        {"P007.05-06" + umlauts + ".Q1.gif", {"P", "007", "", "05", "", "-", "06", umlauts.substr(0, 200), "Q1"}},
        {"P007" + umlauts + ".05.Q1.gif", {"P", "007", umlauts.substr(0, 200), "05", "", "", "", "", "Q1"}},
    };
    for (const auto& c : cases) {
        const auto parts = ParseImageFileName(c.name, c.split);
        EXPECT_EQ(parts.prefix, c.parts.prefix) << c.name;
        EXPECT_EQ(parts.plate, c.parts.plate) << c.name;
        EXPECT_EQ(parts.plateLetter, c.parts.plateLetter) << c.name;
        EXPECT_EQ(parts.figure1, c.parts.figure1) << c.name;
        EXPECT_EQ(parts.figure1Letter, c.parts.figure1Letter) << c.name;
        EXPECT_EQ(parts.rangeSign, c.parts.rangeSign) << c.name;
        EXPECT_EQ(parts.figure2, c.parts.figure2) << c.name;
        EXPECT_EQ(parts.figure2Letter, c.parts.figure2Letter) << c.name;
        EXPECT_EQ(parts.quotation, c.parts.quotation) << c.name;
    }
}

}  // namespace
}  // namespace entry
