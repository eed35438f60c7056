/*
 * Checks how a picture's file name and folders are split into the fields of an IMAGEDATASET, and
 * how a full path is reduced to the part below the images folder. The splitting rules are mostly
 * tables of cases run through one parameterized test each. ParsedPaths ties both directions
 * together: folder and name are parsed into the same record, and the path ImageIndex composes from
 * it must be the one it came from. The tests for relative paths work on real folders and symbolic
 * links, since the links have to be followed on disk.
 */
#include "entry/images/image_names.h"

#include "core/tests/test_support.h"
#include "entry/images/image_index.h"
#include "entry/images/tests/image_test_support.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace entry {
namespace {

namespace fs = std::filesystem;

// ---- File names ----

struct NameCase {
    std::string name;
    // Expected parts in the order of the name: "T012a.03b-05.Q7.gif" gives T, 012, a, 03, b, -, 05
    // and no second letter.
    std::string prefix, plate, plateLetter, figure1, figure1Letter, rangeSign, figure2, figure2Letter;
};

// A long text as its start and its length in bytes.
std::string Shown(const std::string& text)
{
    if (text.size() <= 40)
        return text;
    std::size_t start = 12;
    // Bytes of the form 10xxxxxx continue a UTF-8 character, so the cut moves back to the start of
    // one. For "P007" followed by euro signs of three bytes, byte 12 ends the sign that starts at
    // byte 10; the text is cut at 10 and shows two whole signs.
    while (start > 0 && (static_cast<unsigned char>(text[start]) & 0xC0) == 0x80)
        --start;
    return text.substr(0, start) + "..(" + std::to_string(text.size()) + " bytes)";
}

void PrintTo(const NameCase& c, std::ostream* out) { *out << Shown(c.name); }

class ImageNames : public testing::TestWithParam<NameCase> {};

TEST_P(ImageNames, SplitIntoTheNameFieldsOfTheRow)
{
    const NameCase& c = GetParam();
    IMAGEDATASET rec;
    // The name has a part such as "Q1" before the extension, but parsing the name must not write
    // it to this field, which is filled from the folders.
    rec.Quotation = "kept";
    ParseImageName(c.name, rec);
    EXPECT_EQ(rec.Prefix, c.prefix);
    EXPECT_EQ(rec.Plate, c.plate);
    EXPECT_EQ(rec.PlateLetter, c.plateLetter);
    EXPECT_EQ(rec.Figure[1], c.figure1);
    EXPECT_EQ(rec.FigureLetter[1], c.figure1Letter);
    EXPECT_EQ(rec.RangeSign, c.rangeSign);
    EXPECT_EQ(rec.Figure[2], c.figure2);
    // In the case with 120 letters after ",06" only 98 are expected: on this side of the sign the
    // two digits count towards the 100 characters. After the first figure the letter has the 100
    // to itself.
    EXPECT_EQ(rec.FigureLetter[2], c.figure2Letter);
    EXPECT_EQ(rec.Quotation, "kept");
}

// Plates are brought to three digits, "7" to "007" and "0012" to "012", while figures keep their
// digits as written, so "1" stays "1". A name may lack the prefix or the plate number.
INSTANTIATE_TEST_SUITE_P(
    Names, ImageNames,
    testing::Values(NameCase{"T012a.03b-05.Q7.gif", "T", "012", "a", "03", "b", "-", "05", ""},
                    NameCase{"T7.1.Q7.gif", "T", "007", "", "1", "", "", "", ""},
                    NameCase{"Abb011.05.Q1.gif", "Abb", "011", "", "05", "", "", "", ""},
                    NameCase{"P007.05-07b.Q1.gif", "P", "007", "", "05", "", "-", "07", "b"},
                    NameCase{"P0012.05,06.Q1.gif", "P", "012", "", "05", "", ",", "06", ""},
                    NameCase{"P.05.Q1.gif", "P", "", "", "05", "", "", "", ""},
                    NameCase{"12.05.Q1.gif", "", "012", "", "05", "", "", "", ""}));

std::string Repeated(const std::string& text, int times)
{
    std::string result;
    for (int i = 0; i < times; ++i)
        result += text;
    return result;
}

// A range is split at its first "," before any "-", never at its last
// character, and a letter keeps at most 100 characters, whole UTF-8 ones.
INSTANTIATE_TEST_SUITE_P(
    RangesAndLongLetters, ImageNames,
    testing::Values(
        NameCase{"P007.03-04,06.Q1.gif", "P", "007", "", "03", "-04", ",", "06", ""},
        NameCase{"P007.03,04-06.Q1.gif", "P", "007", "", "03", "", ",", "04", "-06"},
        NameCase{"P007.05-.Q1.gif", "P", "007", "", "05", "-", "", "", ""},
        NameCase{"P007.05" + std::string(150, 'x') + ".Q1.gif", "P", "007", "", "05", std::string(100, 'x'), "", "",
                 ""},
        NameCase{"P007.05" + Repeated("\xC3\xA4", 150) + ".Q1.gif", "P", "007", "", "05", Repeated("\xC3\xA4", 100),
                 "", "", ""},
        NameCase{"P007" + Repeated("\xE2\x82\xAC", 101) + ".05.Q1.gif", "P", "007", Repeated("\xE2\x82\xAC", 100),
                 "05", "", "", "", ""},
        NameCase{"P007.05,06" + Repeated("\xC3\xA9", 120) + ".Q1.gif", "P", "007", "", "05", "", ",", "06",
                 Repeated("\xC3\xA9", 98)}));

TEST(ImageNames, CountTheDotsOfTheName)
{
    IMAGEDATASET rec;
    // The result counts the dots and is no sign of success: a name without dots gives 0.
    EXPECT_EQ(ParseImageName("P007.05.Q1.gif", rec), 3);
    EXPECT_EQ(ParseImageName("P007", rec), 0);
}

struct SplitCase {
    std::string key, number, letter;
};

void PrintTo(const SplitCase& c, std::ostream* out) { *out << "\"" << Shown(c.key) << "\""; }

class FindUnitKeys : public testing::TestWithParam<SplitCase> {};

TEST_P(FindUnitKeys, SplitIntoLeadingDigitsAndTheRest)
{
    // Both start with a text that no case expects, so a field left unwritten shows up even where
    // the result should be empty.
    std::string number = "x";
    std::string letter = "x";
    SplitFindUnitKey(GetParam().key, number, letter);
    EXPECT_EQ(number, GetParam().number);
    EXPECT_EQ(letter, GetParam().letter);

    // The find-unit folder of a picture's path splits the same way.
    IMAGEDATASET rec;
    // The key is the seventh level, the find-unit folder in mode 2. For the empty key the path
    // ends in a slash and both fields must be empty.
    ParseImageDirectory("W1/03/Q1/Awaren/Testsite/Flur 3/" + GetParam().key, rec, 2);
    EXPECT_EQ(rec.FindUnitNumber, GetParam().number);
    EXPECT_EQ(rec.FindUnitLetter, GetParam().letter);
}

// Unlike plates, these numbers keep their leading zeros. Only the digits in front count as the
// number, so "12a3" gives 12 and a3, and "a12" has no number at all.
INSTANTIATE_TEST_SUITE_P(Keys, FindUnitKeys,
                         testing::Values(SplitCase{"0012a", "0012", "a"}, SplitCase{"0012", "0012", ""},
                                         SplitCase{"a12", "", "a12"}, SplitCase{"Strf", "", "Strf"},
                                         SplitCase{"", "", ""}, SplitCase{"12a3", "12", "a3"}));

// The letter keeps at most 100 characters, whole UTF-8 ones.
INSTANTIATE_TEST_SUITE_P(
    LongLetters, FindUnitKeys,
    testing::Values(SplitCase{"0012" + std::string(150, 'x'), "0012", std::string(100, 'x')},
                    SplitCase{"0012" + std::string(101, 'x'), "0012", std::string(100, 'x')},
                    SplitCase{"0012" + std::string(100, 'x'), "0012", std::string(100, 'x')},
                    SplitCase{"0012" + Repeated("\xC3\xA4", 150), "0012", Repeated("\xC3\xA4", 100)},
                    SplitCase{"12a" + Repeated("\xE2\x82\xAC", 120), "12", "a" + Repeated("\xE2\x82\xAC", 99)},
                    SplitCase{Repeated("\xF0\x9F\x8F\xBA", 101), "", Repeated("\xF0\x9F\x8F\xBA", 100)}));

// Zeros in front go first, then the number is filled up: "0012" becomes "12" and then "012", and
// "0" becomes "000". An empty plate stays empty, so a missing number is not turned into plate 000.
TEST(PlateNumbers, ArePaddedToThreeDigitsOnceTheirZerosAreGone)
{
    for (const auto& [plate, padded] : std::vector<std::pair<std::string, std::string>>{
             {"7", "007"}, {"0012", "012"}, {"1234", "1234"}, {"0", "000"}, {"", ""}}) {
        std::string text = plate;
        PadPlateNumber(text);
        EXPECT_EQ(text, padded) << plate;
    }
}

// ---- Folders ----

TEST(ImageFolders, GiveTheFolderFieldsInTheOrderOfThePicturePath)
{
    IMAGEDATASET rec;
    // Mode 2 has no folder level for this field, so the value set here must still be there after
    // parsing.
    rec.SitePath[2] = "Region";
    // The result is the number of slashes, one less than the levels: 6 for these seven.
    EXPECT_EQ(ParseImageDirectory("W1/03/Q1/Awaren/Testsite/Flur 3/0012a", rec, 2), 6);
    EXPECT_EQ(rec.CoWorker, "W1");
    EXPECT_EQ(rec.Batch, "03");
    EXPECT_EQ(rec.Quotation, "Q1");
    EXPECT_EQ(rec.Culture, "Awaren");
    EXPECT_EQ(rec.SitePath[1], "Testsite");
    EXPECT_EQ(rec.SitePath[2], "Region");
    EXPECT_EQ(rec.SitePath[3], "Flur 3");
    EXPECT_EQ(rec.FindUnitNumber, "0012");
    EXPECT_EQ(rec.FindUnitLetter, "a");

    // Mode 0 adds the level for SitePath[2], which makes the find unit the eighth folder. The
    // ninth, "extra", is counted in the result but stored in none of the fields checked, and the
    // number 0012 from the first call is cleared.
    EXPECT_EQ(ParseImageDirectory("W2/04/Q2/Slavs/S/R/F/Strf/extra", rec, 0), 8);
    EXPECT_EQ(rec.SitePath[2], "R");
    EXPECT_EQ(rec.SitePath[3], "F");
    EXPECT_EQ(rec.FindUnitNumber, "");
    EXPECT_EQ(rec.FindUnitLetter, "Strf");

    // The record is used again on purpose: levels missing from a short path must be emptied, or
    // "Q2" and "Strf" would stay from the call before.
    EXPECT_EQ(ParseImageDirectory("W3/05", rec, 2), 1);
    EXPECT_EQ(rec.Quotation, "");
    EXPECT_EQ(rec.FindUnitLetter, "");
}

TEST(ImageFolders, OfAFindUnitHaveSevenLevelsWithoutTheRegionAndEightWithIt)
{
    EXPECT_EQ(FindUnitFolderLevels(2), 7);
    EXPECT_EQ(FindUnitFolderLevels(0), 8);
    EXPECT_EQ(FindUnitFolderLevels(3), 8);
}

// ---- Parse, then compose ----

struct RoundTripCase {
    int sitePathMode;
    std::string path;
};

void PrintTo(const RoundTripCase& c, std::ostream* out) { *out << c.path; }

class ParsedPaths : public testing::TestWithParam<RoundTripCase> {};

TEST_P(ParsedPaths, ComposeThePathTheyWereParsedFrom)
{
    const std::string& path = GetParam().path;
    // KeyOf composes from the record and the index's settings alone, so an empty store without a
    // Build is enough.
    image_testing::VectorRowStore none;
    const ImageIndex index(none, "/base/Images", GetParam().sitePathMode);
    IMAGEDATASET rec;
    // Both calls fill the same record, the folders first and then the name; neither may undo what
    // the other has set.
    ParseImageDirectory(path.substr(0, path.rfind('/')), rec, GetParam().sitePathMode);
    ParseImageName(path.substr(path.rfind('/') + 1), rec);
    EXPECT_EQ(index.KeyOf(rec), path);
}

// A path comes back unchanged only if it is already in normal form. Its plate has at least three
// digits and no needless zeros, and the part before ".gif" repeats the third folder, "Q1" or
// "Autor 1950", because the composed name takes it from there.
INSTANTIATE_TEST_SUITE_P(
    Paths, ParsedPaths,
    testing::Values(RoundTripCase{2, "W1/03/Q1/Awaren/Testsite/Flur 3/0012a/P007.05.Q1.gif"},
                    RoundTripCase{2, "W1/03/Q1/Awaren/Testsite/Flur 3/0012/Abb011.05.Q1.gif"},
                    RoundTripCase{2, "W1/03/Q1/Awaren/Testsite/Flur 3/0012a/P007ab.05-07b.Q1.gif"},
                    RoundTripCase{2, "W1/03/Q1/Awaren/Testsite/Flur 3/Strf/P123.05c,06.Q1.gif"},
                    RoundTripCase{2, "W1/03/Q1/Awaren/Testsite/Flur 3/Strf/P123.03-04,06.Q1.gif"},
                    RoundTripCase{2, "W1/03/Q1/Awaren/Testsite/Flur 3/Strf/P123.03,04-06b.Q1.gif"},
                    RoundTripCase{2, "Bearbeiter 2/10/Autor 1950/Merowinger/Fundort 7/Flur/0200f/P1234.40.Autor 1950.gif"},
                    RoundTripCase{0, "W1/03/Q1/Awaren/Testsite/Region/Flur 3/0012a/P007.05.Q1.gif"}));

// ---- Paths relative to the images folder ----

class RelativePaths : public testing::Test {
protected:
    // The images folder is called "pictures", and a folder named "Images" lies elsewhere, so a
    // search for the usual name in the path would give wrong answers.
    RelativePaths()
    {
        fs::create_directories(Pictures() + "/W1/03");
        fs::create_directories(dir / "other/Images/W1");
        fs::create_directory_symlink(Pictures(), dir / "link");
    }
    std::string Pictures() const { return dir / "pictures"; }

    testing_support::TempDir dir;
};

TEST_F(RelativePaths, AreTakenBelowTheImagesFolderWhateverItIsCalled)
{
    EXPECT_EQ(ImageRelativePath(Pictures(), Pictures() + "/W1/03/P007.05.Q1.gif"), "W1/03/P007.05.Q1.gif");
    // A slash at the end of the folder and a doubled one in the path make no difference, and the
    // picture need not exist.
    EXPECT_EQ(ImageRelativePath(Pictures() + "/", Pictures() + "/W1//03/new.gif"), "W1/03/new.gif");
    EXPECT_EQ(ImageRelativePath(Pictures(), Pictures() + "/W1"), "W1");
    EXPECT_EQ(ImageRelativePath(Pictures(), dir / "other/Images/W1/x.gif"), std::nullopt);
    // The images folder itself is not below itself, so there is no relative path rather than an
    // empty one.
    EXPECT_EQ(ImageRelativePath(Pictures(), Pictures()), std::nullopt);
    // The two ".." climb out of the images folder, although the text of the path begins with it.
    EXPECT_EQ(ImageRelativePath(Pictures(), Pictures() + "/W1/../../other/Images/W1/x.gif"), std::nullopt);
}

TEST_F(RelativePaths, FollowTheLinksToTheImagesFolder)
{
    EXPECT_EQ(ImageRelativePath(Pictures(), dir / "link/W1/03/x.gif"), "W1/03/x.gif");
    // The link may be on either side: here the images folder is given through it and the picture
    // is not.
    EXPECT_EQ(ImageRelativePath(dir / "link", Pictures() + "/W1/03/x.gif"), "W1/03/x.gif");
}

TEST_F(RelativePaths, AreTheSameWithTheImagesFolderResolvedOnceBefore)
{
    std::ofstream(dir / "other/Images/W1/x.gif").put('x');
    std::ofstream(Pictures() + "/W1/03/y.gif").put('y');
    // Three links inside the images folder: this one leads to a file outside, the next to a file
    // inside, and the last is a folder link leading out.
    fs::create_symlink(dir / "other/Images/W1/x.gif", Pictures() + "/W1/out.gif");
    fs::create_symlink(Pictures() + "/W1/03/y.gif", Pictures() + "/W1/in.gif");
    fs::create_directory_symlink(dir / "other", Pictures() + "/away");
    struct Case {
        std::string path;
        // No value means that the path does not lead to something below the images folder.
        std::optional<std::string> relative;
    };
    // A link that stays inside keeps its own name: "W1/in.gif" is expected, not the "W1/03/y.gif"
    // it points to. Links that lead out give nothing, and folders not yet made, as in
    // "W1/new/deeper", are accepted.
    const Case cases[] = {
        {Pictures() + "/W1/03/y.gif", "W1/03/y.gif"},
        {Pictures() + "/W1/03/missing.gif", "W1/03/missing.gif"},
        {Pictures() + "/W1/new/deeper/x.gif", "W1/new/deeper/x.gif"},
        {dir / "link/W1/03/x.gif", "W1/03/x.gif"},
        {Pictures() + "/W1/in.gif", "W1/in.gif"},
        {Pictures() + "/W1/out.gif", std::nullopt},
        {Pictures() + "/away/Images/W1/x.gif", std::nullopt},
        {Pictures() + "/W1/03/../x.gif", "W1/x.gif"},
        {Pictures() + "/W1/./x.gif", "W1/x.gif"},
        {Pictures() + "//W1/x.gif", "W1/x.gif"},
        {Pictures() + "/W1/", "W1"},
        {Pictures() + "/W1", "W1"},
        {Pictures(), std::nullopt},
        {Pictures() + "/", std::nullopt},
        {dir / "other/Images/W1/x.gif", std::nullopt},
        {"/", std::nullopt},
    };
    const auto resolved = ResolvedImagesFolder(Pictures());
    ASSERT_TRUE(resolved);
    for (const Case& c : cases) {
        EXPECT_EQ(ImageRelativePath(Pictures(), c.path), c.relative) << c.path;
        // The form with the folder already resolved must agree with the plain one in every case,
        // so a caller with many paths can resolve the folder once.
        EXPECT_EQ(ImageRelativePath(Pictures(), *resolved, c.path), c.relative) << c.path;
    }
    // The resolved folder has neither the link nor the slash at the end.
    EXPECT_EQ(ResolvedImagesFolder(dir / "link/"), Pictures());
}

}  // namespace
}  // namespace entry
