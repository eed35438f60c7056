// The image browser's operations on a job the input mask stored: the rows
// follow every picture moved, copied or renamed, nothing moves when the user
// refuses what would break a row, and a failed step or save leaves files and
// rows in step.

#include "entry/images/tests/row_keeper_support.h"

#include "core/safe_files.h"
#include "core/text_file.h"
#include "platform/tests/xls_test_support.h"
#include "platform/translation.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <utility>

namespace entry {
namespace {

namespace fs = std::filesystem;
using keeper_testing::FolderOf;
using keeper_testing::KeeperJob;
using keeper_testing::NameOf;

std::string Figure(int n)
{
    return std::to_string(n);
}

class RowKeeperTest : public testing::Test {
protected:
    // Three records in find unit 0012a, figures 10, 11 and 12, and the find
    // unit 0013b beside it.
    void SetUp() override
    {
        // The records become rows 1, 2 and 3, so pictures[i] belongs to row i + 1. The keeper is
        // not made yet, so a test can still store records or edit the workbook before the index is
        // built.
        for (int i = 0; i < 3; ++i)
            pictures.push_back(k.Store({{"Abb1Edit", Figure(10 + i)}}));
        // Two folders up from .../0012a/picture is the site folder, so other is the find unit
        // .../0013b.
        other = FolderOf(FolderOf(pictures[0])) + "/0013b";
        fs::create_directories(other);
    }

    std::string Workbook() { return k.job.WorkbookFile(); }
    std::string Journal() { return PendingJournalPath(Workbook()); }

    testing_support::DialogRecorder dialogs;
    KeeperJob k;
    std::vector<std::string> pictures;
    std::string other;
};

TEST_F(RowKeeperTest, ThreePicturesMovedTakeTheirRowsAlongInOneSave)
{
    // One request with three items must end in one outcome per item, in the same order, each with
    // just its own row rewritten.
    const auto outcome = k.Perform(KeepOperation::Move, pictures, other);
    ASSERT_EQ(outcome.items.size(), 3u);
    std::vector<std::string> expected;
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(outcome.items[i].result, KeptResult::Done);
        EXPECT_EQ(outcome.items[i].rowsRewritten, 1u);
        expected.push_back(other + "/" + NameOf(pictures[i]));
        EXPECT_TRUE(fs::exists(expected.back()));
        EXPECT_FALSE(fs::exists(pictures[i]));
    }
    EXPECT_TRUE(outcome.saved);
    // Read from the workbook file and not from the open workbook, so this fails if the rows were
    // changed in memory but never saved.
    EXPECT_EQ(k.PicturesOnDisk(), expected);
    EXPECT_FALSE(fs::exists(Journal()));
    EXPECT_TRUE(dialogs.dialogs().empty());
    // The index follows without a rebuild.
    EXPECT_EQ(k.index->RowsOfPicture(expected[1]), std::vector<std::uint32_t>{2});
    // The old path must stop answering as well; otherwise a later operation on a new picture of
    // that name would rewrite row 2.
    EXPECT_TRUE(k.index->RowsOfPicture(pictures[1]).empty());
}

TEST_F(RowKeeperTest, APictureMovedTwiceIsFoundTheSecondTime)
{
    const std::string third = FolderOf(other) + "/0014c";
    fs::create_directories(third);
    ASSERT_EQ(k.Perform(KeepOperation::Move, {pictures[1]}, other).items[0].result, KeptResult::Done);
    // The second request names the picture by the place the first one gave it. The keeper and its
    // index are the same as before, so the row is found only if the first move also updated the
    // index.
    const auto second = k.Perform(KeepOperation::Move, {other + "/" + NameOf(pictures[1])}, third);
    EXPECT_EQ(second.items[0].result, KeptResult::Done);
    EXPECT_EQ(second.items[0].rowsRewritten, 1u);
    EXPECT_EQ(k.PicturesOnDisk(), (std::vector<std::string>{pictures[0], third + "/" + NameOf(pictures[1]),
                                                            pictures[2]}));
}

TEST_F(RowKeeperTest, RenameCarriesTheNewNameIntoTheRow)
{
    // The name is taken apart into cells: P008b.21 puts "008" into cell 37, its letter "b" into
    // cell 38 and the figure "21" into cell 40. Cell counts columns from 1.
    const std::string renamed = FolderOf(pictures[0]) + "/P008b.21.Q1.gif";
    const auto outcome = k.Perform(KeepOperation::Rename, {pictures[0]}, renamed);
    EXPECT_EQ(outcome.items[0].result, KeptResult::Done);
    EXPECT_EQ(k.PicturesOnDisk()[0], renamed);
    const DATASET row = k.job.RowsOnDisk()[0];
    EXPECT_EQ(row.Cell[37], "008");
    EXPECT_EQ(row.Cell[38], "b");
    EXPECT_EQ(row.Cell[40], "21");
}

TEST_F(RowKeeperTest, ACopyTakesTheRowToTheCopy)
{
    const auto outcome = k.Perform(KeepOperation::Copy, {pictures[2]}, other);
    EXPECT_EQ(outcome.items[0].result, KeptResult::Done);
    // The original stays on disk, but no row names it any longer: row 3 now names the copy.
    EXPECT_TRUE(fs::exists(pictures[2]));
    EXPECT_EQ(k.PicturesOnDisk()[2], other + "/" + NameOf(pictures[2]));
    EXPECT_EQ(core::ReadWholeFile(pictures[2]), core::ReadWholeFile(other + "/" + NameOf(pictures[2])));
}

TEST_F(RowKeeperTest, AFolderMoveRepointsOnlyItsOwnRows)
{
    // A second find unit 0012b with a picture of the same name as 0012a's.
    const std::string sibling = k.Store({{"KAlphaEdit", "b"}, {"Abb1Edit", Figure(10)}});
    // Both folders hold a file of the same name, so a search by file name alone would also catch
    // row 4. Only the folder tells the two rows apart.
    ASSERT_EQ(NameOf(sibling), NameOf(pictures[0]));
    const std::string site = FolderOf(FolderOf(pictures[0]));
    const std::string newSite = FolderOf(site) + "/Othersite";
    fs::create_directories(newSite);
    // The item is a folder, and its destination is the folder it goes into: 0012a keeps its name
    // and ends as Othersite/0012a.
    const auto outcome = k.Perform(KeepOperation::Move, {FolderOf(pictures[0])}, newSite);
    ASSERT_EQ(outcome.items[0].result, KeptResult::Done);
    // Rows 1 to 3 lie in the moved folder. Row 4, in the sibling 0012b, is not counted and is
    // checked below to be unchanged.
    EXPECT_EQ(outcome.items[0].rowsRewritten, 3u);
    const auto onDisk = k.PicturesOnDisk();
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(onDisk[i], newSite + "/0012a/" + NameOf(pictures[i]));
        EXPECT_TRUE(fs::exists(onDisk[i]));
    }
    EXPECT_EQ(onDisk[3], sibling);
    // The new site also has to reach the cell that holds the site's name, not just the composed
    // path.
    EXPECT_EQ(k.job.RowsOnDisk()[0].Cell[28], "Othersite");
}

TEST_F(RowKeeperTest, AFolderRenamedToAnotherFindUnitRenumbersItsRows)
{
    const std::string renamed = FolderOf(FolderOf(pictures[0])) + "/0031x";
    // The folder's new name is split like a picture's: 0031x gives "0031" in cell 29 and "x" in
    // cell 30, in every row whose picture lies in the folder.
    ASSERT_EQ(k.Perform(KeepOperation::Rename, {FolderOf(pictures[0])}, renamed).items[0].result, KeptResult::Done);
    const DATASET row = k.job.RowsOnDisk()[1];
    EXPECT_EQ(row.Cell[29], "0031");
    EXPECT_EQ(row.Cell[30], "x");
    EXPECT_EQ(k.PicturesOnDisk()[1], renamed + "/" + NameOf(pictures[1]));
}

TEST_F(RowKeeperTest, RowsAreFoundByPositionWhenColumn35IsOutOfStep)
{
    // Running numbers swapped and one missing: the rows are still found.
    const std::pair<std::uint32_t, std::string> numbers[] = {{1, "3"}, {2, ""}, {3, "1"}};
    for (const auto& [row, number] : numbers)
        k.job.form->Book().Sheet(0).SetText(34, row, number);  // column 35
    // Saved before the first operation, so that the file holds the odd numbers as well and the
    // check at the end compares against them.
    ASSERT_TRUE(k.job.form->SaveExcelFile());
    k.Perform(KeepOperation::Move, {pictures[0], pictures[1]}, other);
    const auto onDisk = k.PicturesOnDisk();
    EXPECT_EQ(onDisk[0], other + "/" + NameOf(pictures[0]));
    EXPECT_EQ(onDisk[1], other + "/" + NameOf(pictures[1]));
    EXPECT_EQ(onDisk[2], pictures[2]);
    platform::Workbook file;
    file.Read(Workbook());
    // The numbers stay as they were set: moving a picture rewrites its row but does not put the
    // running number right.
    EXPECT_EQ(std::as_const(file).Sheet(0).CellText(34, 1), "3");
    EXPECT_EQ(std::as_const(file).Sheet(0).CellText(34, 2), "");
}

TEST_F(RowKeeperTest, ARewriteKeepsTheQuotationsZerosAndColumns58And59)
{
    const std::string picture = k.Store({{"ZitatEdit", "0815"}, {"Abb1Edit", Figure(20)}});
    // SetText counts columns from 0 and the header is row 0, so 57 and 4 mean column 58 of the
    // fourth record. RowsOnDisk counts records from 0 and Cell counts columns from 1, hence [3]
    // and Cell[58] below.
    k.job.form->Book().Sheet(0).SetText(57, 4, "4");  // columns 58 and 59
    k.job.form->Book().Sheet(0).SetText(58, 4, "");
    ASSERT_TRUE(k.job.form->SaveExcelFile());
    // Find unit 0013b of the quotation 0815.
    const std::string target = FolderOf(FolderOf(picture)) + "/0013b";
    fs::create_directories(target);
    ASSERT_EQ(k.Perform(KeepOperation::Move, {picture}, target).items[0].result, KeptResult::Done);
    const DATASET row = k.job.RowsOnDisk()[3];
    // The leading zero must come through the rewrite; as a number the quotation would read 815,
    // and the row would name another folder.
    EXPECT_EQ(row.Cell[53], "0815");
    EXPECT_EQ(row.Cell[29], "0013");
    EXPECT_EQ(row.Cell[58], "4");
    EXPECT_EQ(row.Cell[59], "");
    EXPECT_EQ(k.PicturesOnDisk()[3], target + "/" + NameOf(picture));
}

// ---- New names the rows cannot hold ----

struct UnsafeNameCase {
    const char* name;
    std::string inName;  // put into the new picture name
    const char* shown;   // how the message shows it
};

void PrintTo(const UnsafeNameCase& c, std::ostream* out) { *out << c.name; }

// Takes over the fixture's SetUp, so each name is tried on a new job with three stored pictures.
class UnsafeNewName : public RowKeeperTest, public testing::WithParamInterface<UnsafeNameCase> {};

// A row holds its text as UTF-8: a byte that is no part of a UTF-8
// character would turn into another character there and the row would name
// a file that is not there. Such a name is refused before any file step.
TEST_P(UnsafeNewName, IsRefusedAndLeavesFileAndRowAsTheyWere)
{
    const std::string workbookBefore = core::ReadWholeFile(Workbook());
    // The odd bytes go in just before the extension, so the rest of the name is one the rows could
    // hold and only these bytes can be the reason for the refusal.
    const std::string renamed = FolderOf(pictures[0]) + "/P008b.21.Q1" + GetParam().inName + ".gif";
    const auto outcome = k.Perform(KeepOperation::Rename, {pictures[0]}, renamed);
    ASSERT_EQ(outcome.items.size(), 1u);
    EXPECT_EQ(outcome.items[0].result, KeptResult::Failed);
    EXPECT_TRUE(fs::exists(pictures[0]));
    EXPECT_FALSE(fs::exists(renamed));
    std::size_t files = 0;
    for ([[maybe_unused]] const auto& entry : fs::directory_iterator(FolderOf(pictures[0])))
        ++files;
    // Counting the folder's entries also finds a hidden or temporary file, which the two checks by
    // name above would miss.
    EXPECT_EQ(files, pictures.size());
    // Compared byte for byte, so even a save that wrote the same rows again would most likely
    // show. Picture(1) below then checks the open workbook in the same way.
    EXPECT_EQ(core::ReadWholeFile(Workbook()), workbookBefore);
    EXPECT_EQ(k.Picture(1), pictures[0]);
    EXPECT_FALSE(fs::exists(Journal()));
    ASSERT_EQ(dialogs.dialogs().size(), 1u);
    const std::string& text = dialogs.dialogs()[0].text;
    EXPECT_NE(text.find("nothing was changed"), std::string::npos) << text;
    // The message shows the bytes escaped, in the form given by the case, so the user can see what
    // is wrong with the name.
    EXPECT_NE(text.find(std::string("P008b.21.Q1") + GetParam().shown + ".gif"), std::string::npos) << text;
}

// The first three are not valid UTF-8: FF never occurs in it, C0 AF is a two-byte form of "/" that
// is longer than allowed, and E2 82 lacks its third byte. The others are valid but break a line or
// a column; C2 85, for example, decodes as 2 * 64 + 5 = 0x85, so the message names it U+0085.
INSTANTIATE_TEST_SUITE_P(
    Names, UnsafeNewName,
    testing::Values(UnsafeNameCase{"ByteFF", "\xFF", "\\xFF"},
                    UnsafeNameCase{"OverlongSlash", "\xC0\xAF", "\\xC0\\xAF"},
                    UnsafeNameCase{"TruncatedSequence", "\xE2\x82", "\\xE2\\x82"},
                    UnsafeNameCase{"NextLine", "\xC2\x85", "U+0085"},
                    UnsafeNameCase{"LineSeparator", "\xE2\x80\xA8", "U+2028"},
                    UnsafeNameCase{"ParagraphSeparator", "\xE2\x80\xA9", "U+2029"},
                    UnsafeNameCase{"Tab", "\t", "\\x09"}),
    [](const testing::TestParamInfo<UnsafeNameCase>& param) { return std::string(param.param.name); });

// A move or copy gives each item its own name in the destination: a file
// whose own name holds a line break or a tab (made outside) is refused as a
// new name would be, and with it the whole request.
struct UnsafeOwnNameCase {
    const char* name;
    KeepOperation operation;
    std::string inName;  // put into the moved file's own name
    const char* shown;   // how the message shows it
};

void PrintTo(const UnsafeOwnNameCase& c, std::ostream* out) { *out << c.name; }

// Each case starts from a new job, as above; here the odd name belongs to a file that already
// exists.
class UnsafeOwnName : public RowKeeperTest, public testing::WithParamInterface<UnsafeOwnNameCase> {};

TEST_P(UnsafeOwnName, RefusesTheRequestAndLeavesFilesAndRowsAsTheyWere)
{
    const UnsafeOwnNameCase& c = GetParam();
    const std::string odd = FolderOf(pictures[0]) + "/P007.3" + c.inName + "0.Q1.gif";
    testing_support::WriteFile(odd, "made outside");
    const std::string workbookBefore = core::ReadWholeFile(Workbook());
    // The good picture comes first in the list. Since it must stay too, all names have to be
    // checked before the first file is moved, not one by one as their turn comes.
    const auto outcome = k.Perform(c.operation, {pictures[1], odd}, other);
    ASSERT_EQ(outcome.items.size(), 2u);
    for (const auto& item : outcome.items)
        EXPECT_EQ(item.result, KeptResult::Failed);
    EXPECT_TRUE(fs::exists(odd));
    EXPECT_TRUE(fs::exists(pictures[1]));
    // Neither the good picture nor any part of a copy may have reached the destination.
    EXPECT_TRUE(fs::is_empty(other));
    EXPECT_EQ(core::ReadWholeFile(Workbook()), workbookBefore);
    EXPECT_EQ(k.Picture(2), pictures[1]);
    EXPECT_FALSE(fs::exists(Journal()));
    ASSERT_EQ(dialogs.dialogs().size(), 1u);
    const std::string& text = dialogs.dialogs()[0].text;
    EXPECT_NE(text.find("nothing was changed"), std::string::npos) << text;
    // The message names the place the file would have got, in the destination folder, because that
    // is the path a row would have had to hold.
    EXPECT_NE(text.find(other + "/P007.3" + c.shown + "0.Q1.gif"), std::string::npos) << text;
}

// Moves and copies are both tried, because either one takes the new name from the file itself and
// not from what the user typed.
INSTANTIATE_TEST_SUITE_P(
    Names, UnsafeOwnName,
    testing::Values(UnsafeOwnNameCase{"MoveOfANameWithALineBreak", KeepOperation::Move, "\n", "\\x0A"},
                    UnsafeOwnNameCase{"MoveOfANameWithATab", KeepOperation::Move, "\t", "\\x09"},
                    UnsafeOwnNameCase{"CopyOfANameWithALineBreak", KeepOperation::Copy, "\n", "\\x0A"},
                    UnsafeOwnNameCase{"CopyOfANameWithATab", KeepOperation::Copy, "\t", "\\x09"}),
    [](const testing::TestParamInfo<UnsafeOwnNameCase>& param) { return std::string(param.param.name); });

// Names in UTF-8 beyond ASCII are names like any other.
TEST_F(RowKeeperTest, ARenameToANameWithUmlautsCarriesItIntoTheRow)
{
    // The literal is split after \x9C because a hex escape takes in all hex digits that follow;
    // written in one piece, "008b" would become part of it. The bytes C3 9C are U+00DC in UTF-8.
    const std::string renamed = FolderOf(pictures[0]) + "/\xC3\x9C" "008b.21.Q1.gif";  // prefix "Ü"
    const auto outcome = k.Perform(KeepOperation::Rename, {pictures[0]}, renamed);
    EXPECT_EQ(outcome.items[0].result, KeptResult::Done);
    EXPECT_TRUE(fs::exists(renamed));
    EXPECT_EQ(k.PicturesOnDisk()[0], renamed);
    EXPECT_TRUE(dialogs.dialogs().empty());
}

// ---- The cell types of a rewritten row, as another reader sees them ----

struct TypedCellCase {
    // numbers pairs a column with the text the other reader prints for it, so a value has its
    // decimal point: 13 is "13.0".
    const char* name;
    KeepOperation operation;
    // The destination, from the picture.
    std::string (*destination)(const std::string& picture);
    // Columns (from 1) that must hold numbers afterwards, and their values
    // as the reader gives them.
    std::vector<std::pair<int, std::string>> numbers;
};

void PrintTo(const TypedCellCase& c, std::ostream* out) { *out << c.name; }

class TypedCellsAfterKeeping : public RowKeeperTest, public testing::WithParamInterface<TypedCellCase> {};

// KorvaneEntry's save writes the number columns as numbers; a row the image
// browser rewrote must not mix text cells into them.
TEST_P(TypedCellsAfterKeeping, NumberColumnsHoldNumbers)
{
    // The check needs a reader other than the program's own; on a machine without it the case is
    // skipped and does not fail.
    if (!xls_test::PeersAvailable())
        GTEST_SKIP() << "python3-xlrd is not installed";
    const TypedCellCase& c = GetParam();
    const auto outcome = k.Perform(c.operation, {pictures[0]}, c.destination(pictures[0]));
    ASSERT_EQ(outcome.items[0].result, KeptResult::Done);
    ASSERT_TRUE(outcome.saved);
    testing_support::TempDir dir;
    xls_test::RunPeer({"dump", Workbook(), dir / "dump.txt"});
    const std::string cells = testing_support::ReadFile(dir / "dump.txt");
    // cell, sheet, row, column (from 0), xlrd type (2 number), value
    for (const auto& [column, value] : c.numbers) {
        // Row 1 is the first record, below the header in row 0. Column 29 with 13.0 gives the cell
        // in column 28 of type 2. The line end belongs to the search, so a longer value that only
        // starts with the same digits does not match.
        const std::string line = "cell\t0\t1\t" + std::to_string(column - 1) + "\t2\t" + value + "\n";
        EXPECT_NE(cells.find(line), std::string::npos) << "column " << column << " is no number " << value;
    }
}

// The names carry leading zeros that a number cannot keep: find unit 0013 must read 13.0 and plate
// 008 must read 8.0.
INSTANTIATE_TEST_SUITE_P(
    Operations, TypedCellsAfterKeeping,
    testing::Values(
        TypedCellCase{"MoveToAnotherFindUnit", KeepOperation::Move,
                      [](const std::string& picture) { return FolderOf(FolderOf(picture)) + "/0013b"; },
                      {{29, "13.0"}}},
        TypedCellCase{"CopyToAnotherFindUnit", KeepOperation::Copy,
                      [](const std::string& picture) { return FolderOf(FolderOf(picture)) + "/0013b"; },
                      {{29, "13.0"}}},
        TypedCellCase{"RenameToAnotherPlateAndFigure", KeepOperation::Rename,
                      [](const std::string& picture) { return FolderOf(picture) + "/P008b.21.Q1.gif"; },
                      {{37, "8.0"}, {40, "21.0"}}}),
    [](const testing::TestParamInfo<TypedCellCase>& param) { return std::string(param.param.name); });

// ---- The picture log ----

struct LoggedRowsCase {
    // The request and the expected lines are functions because the paths are known only when the
    // fixture has stored its pictures.
    const char* name;
    // The request, from the pictures and the find unit beside theirs.
    KeepRequest (*request)(const std::vector<std::string>& pictures, const std::string& other);
    // The picture log's lines, from the same and the trash's folder.
    std::vector<std::string> (*lines)(const std::vector<std::string>& pictures, const std::string& other,
                                      const std::string& trash);
};

void PrintTo(const LoggedRowsCase& c, std::ostream* out) { *out << c.name; }

// A site folder beside the picture's.
std::string OtherSite(const std::string& picture)
{
    // Three folders up from the picture, past its file name, find unit and site.
    return FolderOf(FolderOf(FolderOf(picture))) + "/Othersite";
}

class LoggedRows : public RowKeeperTest, public testing::WithParamInterface<LoggedRowsCase> {};

// Each step in the picture log names the rows that follow the item, or, for
// a delete (Yes to its question), the rows that still name the picture;
// otherwise it says that none does.
TEST_P(LoggedRows, NameTheRowsThatFollowTheItem)
{
    const LoggedRowsCase& c = GetParam();
    // Written in every case, though only two name it. In the cases on the whole folder it is
    // carried along, and the log must still list rows 1, 2, 3 and nothing for this file.
    testing_support::WriteFile(FolderOf(pictures[0]) + "/P099.99.Q1.gif", "no row");
    // Only the deletes of something a row names ask a question; without Yes they would be
    // cancelled and log nothing.
    dialogs.Answer(core::DialogButton::Yes);
    const auto outcome = k.Keeper().Perform(c.request(pictures, other));
    for (const auto& item : outcome.items)
        EXPECT_EQ(item.result, KeptResult::Done);
    // The whole log is compared, so an extra line, such as an undo, fails the test just as a wrong
    // one does.
    EXPECT_EQ(k.log, c.lines(pictures, other, k.job.Base() + "/Trash"));
}

// p counts from 0 and rows from 1, so p[1] is logged with row 2. A folder gets a single line with
// all its rows, and a trashed item is logged at the place the trash gave it, with "1-" in front
// for the first one held.
INSTANTIATE_TEST_SUITE_P(
    Operations, LoggedRows,
    testing::Values(
        LoggedRowsCase{"MoveOfTwoPictures",
                       [](const std::vector<std::string>& p, const std::string& other) {
                           return KeepRequest{KeepOperation::Move, {p[1], p[2]}, other};
                       },
                       [](const std::vector<std::string>& p, const std::string& other, const std::string&) {
                           return std::vector<std::string>{
                               "Move; move; " + p[1] + "; " + other + "/" + NameOf(p[1]) + "; row 2",
                               "Move; move; " + p[2] + "; " + other + "/" + NameOf(p[2]) + "; row 3"};
                       }},
        LoggedRowsCase{"Rename",
                       [](const std::vector<std::string>& p, const std::string&) {
                           return KeepRequest{KeepOperation::Rename, {p[0]}, FolderOf(p[0]) + "/P008b.21.Q1.gif"};
                       },
                       [](const std::vector<std::string>& p, const std::string&, const std::string&) {
                           return std::vector<std::string>{"Rename; move; " + p[0] + "; " + FolderOf(p[0]) +
                                                           "/P008b.21.Q1.gif; row 1"};
                       }},
        LoggedRowsCase{"Copy",
                       [](const std::vector<std::string>& p, const std::string& other) {
                           return KeepRequest{KeepOperation::Copy, {p[2]}, other};
                       },
                       [](const std::vector<std::string>& p, const std::string& other, const std::string&) {
                           return std::vector<std::string>{"Copy; copy; " + p[2] + "; " + other + "/" + NameOf(p[2]) +
                                                           "; row 3"};
                       }},
        LoggedRowsCase{"MoveOfAFolder",
                       [](const std::vector<std::string>& p, const std::string&) {
                           // Made while the request is put together, since the destination folder
                           // has to exist before the move starts.
                           fs::create_directories(OtherSite(p[0]));
                           return KeepRequest{KeepOperation::Move, {FolderOf(p[0])}, OtherSite(p[0])};
                       },
                       [](const std::vector<std::string>& p, const std::string&, const std::string&) {
                           return std::vector<std::string>{"Move; move; " + FolderOf(p[0]) + "; " + OtherSite(p[0]) +
                                                           "/" + NameOf(FolderOf(p[0])) + "; rows 1, 2, 3"};
                       }},
        LoggedRowsCase{"MoveOfAPictureNoRowNames",
                       [](const std::vector<std::string>& p, const std::string& other) {
                           return KeepRequest{KeepOperation::Move, {FolderOf(p[0]) + "/P099.99.Q1.gif"}, other};
                       },
                       [](const std::vector<std::string>& p, const std::string& other, const std::string&) {
                           return std::vector<std::string>{"Move; move; " + FolderOf(p[0]) + "/P099.99.Q1.gif; " +
                                                           other + "/P099.99.Q1.gif; no row"};
                       }},
        LoggedRowsCase{"DeleteOfAPictureARowNames",
                       [](const std::vector<std::string>& p, const std::string&) {
                           return KeepRequest{KeepOperation::Delete, {p[2]}, ""};
                       },
                       [](const std::vector<std::string>& p, const std::string&, const std::string& trash) {
                           return std::vector<std::string>{"Delete; trash; " + p[2] + "; " + trash + "/1-" +
                                                           NameOf(p[2]) + "; row 3"};
                       }},
        LoggedRowsCase{"DeleteOfAFolder",
                       [](const std::vector<std::string>& p, const std::string&) {
                           return KeepRequest{KeepOperation::Delete, {FolderOf(p[0])}, ""};
                       },
                       [](const std::vector<std::string>& p, const std::string&, const std::string& trash) {
                           return std::vector<std::string>{"Delete; trash; " + FolderOf(p[0]) + "; " + trash + "/1-" +
                                                           NameOf(FolderOf(p[0])) + "; rows 1, 2, 3"};
                       }},
        LoggedRowsCase{"DeleteOfAPictureNoRowNames",
                       [](const std::vector<std::string>& p, const std::string&) {
                           return KeepRequest{KeepOperation::Delete, {FolderOf(p[0]) + "/P099.99.Q1.gif"}, ""};
                       },
                       [](const std::vector<std::string>& p, const std::string&, const std::string& trash) {
                           return std::vector<std::string>{"Delete; trash; " + FolderOf(p[0]) + "/P099.99.Q1.gif; " +
                                                           trash + "/1-P099.99.Q1.gif; no row"};
                       }}),
    [](const testing::TestParamInfo<LoggedRowsCase>& param) { return std::string(param.param.name); });

// ---- Items that would break a row: one question, default No ----

struct BreakingCase {
    const char* name;
    KeepOperation operation;
    // The destination, from the first picture and the job's base folder.
    std::string (*destination)(const std::string& picture, const std::string& base);
    // A part of the question's text that tells this reason from the others, so a case cannot pass
    // with a question asked on other grounds.
    const char* reason;  // in the question
};

class BreakingItem : public RowKeeperTest, public testing::WithParamInterface<BreakingCase> {};

// The same request is made twice on one job. The first answer, No, must leave all as it was, or
// the second run would not find the picture at its old place.
TEST_P(BreakingItem, NoChangesNothingAndYesLeavesTheRowsAsTheyAre)
{
    const BreakingCase& c = GetParam();
    const std::string destination = c.destination(pictures[0], k.job.Base());
    // A rename's destination is the new file name, so only its folder is made; making the whole
    // path would put a folder where the picture should go. A delete has no destination at all.
    if (!destination.empty())
        fs::create_directories(c.operation == KeepOperation::Rename ? FolderOf(destination) : destination);
    const std::string workbookBefore = core::ReadWholeFile(Workbook());
    // No, as the default answer.
    auto outcome = k.Perform(c.operation, {pictures[0]}, destination);
    ASSERT_EQ(dialogs.dialogs().size(), 1u);
    EXPECT_NE(dialogs.dialogs()[0].text.find(c.reason), std::string::npos) << dialogs.dialogs()[0].text;
    EXPECT_NE(dialogs.dialogs()[0].text.find(pictures[0]), std::string::npos);
    // No stands first among the buttons, which makes it the answer of a user who just presses
    // Enter.
    EXPECT_EQ(dialogs.dialogs()[0].buttons.front(), core::DialogButton::No);
    EXPECT_TRUE(outcome.cancelled);
    // A refused question is NotDone and not Failed: no step was tried.
    EXPECT_EQ(outcome.items[0].result, KeptResult::NotDone);
    EXPECT_TRUE(fs::exists(pictures[0]));
    EXPECT_EQ(core::ReadWholeFile(Workbook()), workbookBefore);
    EXPECT_FALSE(fs::exists(Journal()));

    dialogs.Answer(core::DialogButton::Yes);
    outcome = k.Perform(c.operation, {pictures[0]}, destination);
    EXPECT_EQ(outcome.items[0].result, KeptResult::Done);
    // After Yes the file goes but the row is not rewritten, and rowsLeft counts it: one row still
    // names the old place.
    EXPECT_EQ(outcome.items[0].rowsLeft, 1u);
    EXPECT_FALSE(fs::exists(pictures[0]));
    EXPECT_EQ(k.PicturesOnDisk()[0], pictures[0]);  // the row as it was
}

// The destinations fail in different ways: two are inside Images but not at the depth of a find
// unit, one is outside Images, one has a file name that does not split into the row's fields, and
// the delete leaves the row with no picture.
INSTANTIATE_TEST_SUITE_P(
    Cases, BreakingItem,
    testing::Values(
        BreakingCase{"IntoASiteFolder", KeepOperation::Move,
                     [](const std::string& picture, const std::string&) { return FolderOf(FolderOf(picture)); },
                     "no find-unit folder"},
        BreakingCase{"IntoTheCoWorkersFolder", KeepOperation::Move,
                     [](const std::string&, const std::string& base) { return base + "/Images/W1"; },
                     "no find-unit folder"},
        BreakingCase{"OutOfTheImagesFolder", KeepOperation::Move,
                     [](const std::string&, const std::string& base) { return base + "/Elsewhere"; },
                     "outside the images folder"},
        BreakingCase{"RenamedToANameTheFieldsCannotExpress", KeepOperation::Rename,
                     [](const std::string& picture, const std::string&) { return FolderOf(picture) + "/holiday.gif"; },
                     "cannot express"},
        BreakingCase{"DeletedWhileARowNamesIt", KeepOperation::Delete,
                     [](const std::string&, const std::string&) { return std::string(); }, "named by row 1"}),
    [](const testing::TestParamInfo<BreakingCase>& param) { return std::string(param.param.name); });

// ---- A step that fails ----

class KthMoveFailing : public RowKeeperTest, public testing::WithParamInterface<int> {};

// With failing = 1 the results are Done, Failed, NotDone: the first picture is in its new place,
// the other two are in the old one, and the rows on disk say the same.
TEST_P(KthMoveFailing, StopsTheRunAndSavesTheItemsDoneBeforeIt)
{
    const int failing = GetParam();
    const std::string refused = other + "/" + NameOf(pictures[static_cast<std::size_t>(failing)]);
    // A hook's answer other than 0 is the error the step fails with. The test for !step.after
    // makes it fail before the file is moved, and the target path picks out the one item; the
    // other renames go through.
    core::ScopedFileStepHook hook([&](const core::FileStep& step) {
        return !step.after && step.name == "rename" && step.to == refused ? EACCES : 0;
    });
    const auto outcome = k.Perform(KeepOperation::Move, pictures, other);
    // Starts with the old places; only the items done before the failure are replaced by their new
    // ones.
    std::vector<std::string> expected = pictures;
    for (int i = 0; i < 3; ++i) {
        const auto& item = outcome.items[static_cast<std::size_t>(i)];
        if (i < failing) {
            EXPECT_EQ(item.result, KeptResult::Done);
            expected[static_cast<std::size_t>(i)] = other + "/" + NameOf(pictures[static_cast<std::size_t>(i)]);
        } else {
            // The item that met the error is Failed; those after it were never tried.
            EXPECT_EQ(item.result, i == failing ? KeptResult::Failed : KeptResult::NotDone);
        }
        EXPECT_TRUE(fs::exists(expected[static_cast<std::size_t>(i)]));
    }
    EXPECT_EQ(k.PicturesOnDisk(), expected);
    // If the first item fails, no row has changed and there is nothing to save.
    EXPECT_EQ(outcome.saved, failing > 0);
    EXPECT_FALSE(fs::exists(Journal()));
    // One message naming every item.
    ASSERT_EQ(dialogs.dialogs().size(), 1u);
    for (const std::string& picture : pictures)
        EXPECT_NE(dialogs.dialogs()[0].text.find(picture), std::string::npos) << dialogs.dialogs()[0].text;
}

INSTANTIATE_TEST_SUITE_P(Steps, KthMoveFailing, testing::Values(0, 1, 2));

TEST_F(RowKeeperTest, AClashAsksAndSkipOrCancelNeverReplaces)
{
    // The second of three names is taken, so the run has to ask in the middle and, after the skip,
    // still go on to the third.
    testing_support::WriteFile(other + "/" + NameOf(pictures[1]), "someone else's");
    dialogs.Answer(core::DialogButton::Yes);  // skip
    auto outcome = k.Perform(KeepOperation::Move, pictures, other);
    EXPECT_EQ(outcome.items[0].result, KeptResult::Done);
    EXPECT_EQ(outcome.items[1].result, KeptResult::Skipped);
    EXPECT_EQ(outcome.items[2].result, KeptResult::Done);
    EXPECT_EQ(core::ReadWholeFile(other + "/" + NameOf(pictures[1])), "someone else's");
    // A skipped picture stays where it was, and so does its row.
    EXPECT_EQ(k.PicturesOnDisk()[1], pictures[1]);
    EXPECT_FALSE(fs::exists(Journal()));

    // Cancel: the items after it stay.
    const std::string third = FolderOf(other) + "/0014c";
    fs::create_directories(third);
    testing_support::WriteFile(third + "/" + NameOf(pictures[0]), "taken");
    dialogs.Answer(core::DialogButton::Cancel);
    // The first item is named at the place the first run gave it, and its name is taken in third.
    // The second item's name is free there, so only the Cancel can keep it back.
    const std::vector<std::string> moved = {other + "/" + NameOf(pictures[0]), pictures[1]};
    outcome = k.Perform(KeepOperation::Move, moved, third);
    EXPECT_TRUE(outcome.cancelled);
    EXPECT_EQ(outcome.items[1].result, KeptResult::NotDone);
    EXPECT_TRUE(fs::exists(pictures[1]));
}

TEST_F(RowKeeperTest, AFailingSaveMovesTheItemsBackAndRestoresTheRows)
{
    const std::string workbookBefore = core::ReadWholeFile(Workbook());
    // The workbook is put in place by a rename onto its name. Failing that rename leaves the old
    // file whole, which the byte comparison below confirms.
    core::ScopedFileStepHook hook([&](const core::FileStep& step) {
        return !step.after && step.name == "rename" && step.to == Workbook() ? ENOSPC : 0;
    });
    auto outcome = k.Perform(KeepOperation::Move, {pictures[0], pictures[1]}, other);
    EXPECT_FALSE(outcome.saved);
    // Both moves had already succeeded when the save failed, so the result is TakenBack and not
    // Failed.
    EXPECT_EQ(outcome.items[0].result, KeptResult::TakenBack);
    EXPECT_EQ(outcome.items[1].result, KeptResult::TakenBack);
    for (const std::string& picture : pictures)
        EXPECT_TRUE(fs::exists(picture));
    EXPECT_TRUE(fs::is_empty(other));
    // The open workbook has to be set back too; rows left with the new paths there would reach the
    // file with the next save.
    for (std::uint32_t row = 1; row <= 3; ++row)
        EXPECT_EQ(k.Picture(row), pictures[row - 1]);
    // The index must be turned back with the rows, or the next operation on this picture would not
    // find row 1.
    EXPECT_EQ(k.index->RowsOfPicture(pictures[0]), std::vector<std::uint32_t>{1});
    EXPECT_EQ(core::ReadWholeFile(Workbook()), workbookBefore);
    EXPECT_FALSE(fs::exists(Journal()));
    EXPECT_TRUE(outcome.outOfStep.empty());

    // A copy goes to the trash.
    outcome = k.Perform(KeepOperation::Copy, {pictures[2]}, other);
    // The hook is still set, so this save fails as well. Taking back a copy does not erase it: it
    // lands in the trash, which then holds one item.
    EXPECT_EQ(outcome.items[0].result, KeptResult::TakenBack);
    EXPECT_FALSE(fs::exists(other + "/" + NameOf(pictures[2])));
    EXPECT_EQ(k.trash.Held(), 1);
    EXPECT_EQ(k.Picture(3), pictures[2]);
}

TEST_F(RowKeeperTest, WhatCannotBePutBackIsNamedAndWaitsInTheJournal)
{
    core::ScopedFileStepHook hook([&](const core::FileStep& step) {
        // Two renames are refused: the one that puts the workbook in place, and the one that would
        // bring pictures[1] home. The way out has another target, so both moves succeed first and
        // the trouble starts only when they are undone.
        if (step.after || step.name != "rename")
            return 0;
        return step.to == Workbook() ? ENOSPC : step.to == pictures[1] ? EACCES : 0;
    });
    const auto outcome = k.Perform(KeepOperation::Move, {pictures[0], pictures[1]}, other);
    EXPECT_EQ(outcome.items[0].result, KeptResult::TakenBack);
    // The second item stays Done although the save failed, because its file could not be moved
    // back and is still at the new place.
    EXPECT_EQ(outcome.items[1].result, KeptResult::Done);
    ASSERT_EQ(outcome.outOfStep.size(), 1u);
    EXPECT_NE(outcome.outOfStep[0].find(pictures[1]), std::string::npos);
    ASSERT_EQ(k.crashLog.size(), 1u);
    EXPECT_NE(k.crashLog[0].find(pictures[1]), std::string::npos);
    EXPECT_NE(dialogs.dialogs().back().text.find(pictures[1]), std::string::npos);
    // The row names the picture where it is, and the journal keeps it for
    // the next save or open.
    EXPECT_EQ(k.Picture(2), other + "/" + NameOf(pictures[1]));
    // Rows are set back one by one: row 1 names its old place again, since its picture did come
    // back, while row 2 follows the picture that did not.
    EXPECT_EQ(k.Picture(1), pictures[0]);
    EXPECT_TRUE(fs::exists(Journal()));
}

// The disk is full: the save fails, and the journal, which also holds an
// earlier operation waiting for its save, cannot be written without this
// one. The message says that only its record is left, marked as ended.
TEST_F(RowKeeperTest, AFailingSaveOnAFullDiskSaysThatOnlyTheJournalIsLeft)
{
    PendingJournal& journal = k.job.form->Journal();
    PendingOperation waiting{"Save", 4, RowChange::Append, {}, {}, {}};
    // Begin answers an error, so false is success. The operation is left in the journal as one
    // whose save is still to come.
    ASSERT_FALSE(journal.Begin(waiting));
    journal.Done();
    // The journal is written to a hidden file beside it first; this is the start of that file's
    // name, by which the hook knows its writes.
    const std::string temporary = "." + NameOf(Journal()) + ".tmp-";
    int room = 1;  // the run's own journal still fits
    core::ScopedFileStepHook hook([&](const core::FileStep& step) {
        if (step.after)
            return 0;
        if (step.name == "rename" && step.to == Workbook())
            return ENOSPC;
        // room falls only for writes of the journal's temporary file, as && stops before it
        // otherwise. The first such write finds 1, passes and leaves 0; the next finds 0 and fails
        // with ENOSPC, as do all later ones.
        return step.name == "write" && NameOf(std::string(step.path)).starts_with(temporary) && room-- <= 0 ? ENOSPC
                                                                                                          : 0;
    });
    const auto outcome = k.Perform(KeepOperation::Move, {pictures[0]}, other);
    EXPECT_EQ(outcome.items[0].result, KeptResult::TakenBack);
    EXPECT_TRUE(fs::exists(pictures[0]));
    ASSERT_FALSE(dialogs.dialogs().empty());
    // The text in brackets is the system's own wording for ENOSPC, so the message passes on why
    // the journal could not be written.
    EXPECT_NE(dialogs.dialogs().back().text.find("Only the record of the operation stays in " + Journal() +
                                                 ", which could not be written without it (No space left on "
                                                 "device); the next open of the job removes it."),
              std::string::npos)
        << dialogs.dialogs().back().text;
    EXPECT_TRUE(journal.LastEnded());
    // The waiting operation must not be lost along with the failed one: it stays first, and the
    // move's record comes second.
    ASSERT_EQ(journal.Read()->operations.size(), 2u);
    EXPECT_EQ(journal.Read()->operations[1].name, "Move");
}

TEST_F(RowKeeperTest, ARowWithUnsavedEditsInTheMaskRefusesTheWholeRequest)
{
    // The callback is asked about rows by number. Only row 2 is busy, yet all three items must
    // stay, because a request is refused as a whole and before any file moves.
    k.Keeper().SetBusyRows([](std::uint32_t row) { return row == 2; });
    const std::string workbookBefore = core::ReadWholeFile(Workbook());
    const auto outcome = k.Perform(KeepOperation::Move, pictures, other);
    for (const auto& item : outcome.items)
        EXPECT_EQ(item.result, KeptResult::NotDone);
    for (const std::string& picture : pictures)
        EXPECT_TRUE(fs::exists(picture));
    EXPECT_EQ(core::ReadWholeFile(Workbook()), workbookBefore);
    ASSERT_EQ(dialogs.dialogs().size(), 1u);
    EXPECT_NE(dialogs.dialogs()[0].text.find("Row 2"), std::string::npos);

    // Once saved, the rows follow, and the outcome names them.
    k.keeper->SetBusyRows({});
    // An empty function means that no row is busy, so the same picture now moves.
    const auto moved = k.Perform(KeepOperation::Move, {pictures[1]}, other);
    EXPECT_EQ(moved.items[0].rows, std::vector<std::uint32_t>{2});
}

// ---- The messages with German chosen as the interface language ----

struct GermanCase {
    const char* name;
    // Carries out the operation on the fixture's job, its three pictures and
    // the find-unit folder beside theirs.
    void (*act)(KeeperJob& k, const std::vector<std::string>& pictures, const std::string& other);
    // Only fixed pieces of the text; paths and names between them differ from run to run.
    std::vector<std::string> shown;  // in its message, in this order
};

class GermanChosen : public RowKeeperTest, public testing::WithParamInterface<GermanCase> {
protected:
    void SetUp() override
    {
        // The records are stored first, in the default language, and only the operation itself
        // runs in German.
        RowKeeperTest::SetUp();
        platform::SetActiveLanguage(platform::kGerman);
    }
    // The language holds for the whole program, so without this the later tests would look for
    // English texts in German messages.
    void TearDown() override { platform::SetActiveLanguage(platform::kEnglish); }
};

TEST_P(GermanChosen, TheMessageIsGerman)
{
    GetParam().act(k, pictures, other);
    // The keeper's own message comes last (a failed save says so first).
    ASSERT_FALSE(dialogs.dialogs().empty());
    const std::string& text = dialogs.dialogs().back().text;
    std::size_t at = 0;
    for (const std::string& part : GetParam().shown) {
        // Each search starts where the piece before was found, so pieces that are all there but in
        // another order fail.
        at = text.find(part, at);
        ASSERT_NE(at, std::string::npos) << part << "\nin: " << text;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Messages, GermanChosen,
    testing::Values(
        GermanCase{"ABreakingMove",
                   [](KeeperJob& k, const std::vector<std::string>& p, const std::string&) {
                       // Two folders up is the site folder, which is no find unit; the question
                       // comes up and its default No leaves the job alone.
                       k.Perform(KeepOperation::Move, {p[0]}, FolderOf(FolderOf(p[0])));
                   },
                   {"Verschieben: diese Bilder wären nicht mehr dort, wo ihre Zeilen sie nennen:",
                    "der neue Ordner ist kein Fundeinheitsordner; Zeile 1 würde weiter den alten Ort nennen",
                    "Trotzdem ausführen und diese Zeilen lassen, wie sie sind? (Nein: nichts wird geändert.)"}},
        GermanCase{"ADeleteOfANamedPicture",
                   [](KeeperJob& k, const std::vector<std::string>& p, const std::string&) {
                       k.Perform(KeepOperation::Delete, {p[0]}, "");
                   },
                   {"Löschen: diese Bilder", ": gelöscht, aber genannt von Zeile 1"}},
        GermanCase{"ARowWithUnsavedEdits",
                   [](KeeperJob& k, const std::vector<std::string>& p, const std::string& other) {
                       k.Keeper().SetBusyRows([](std::uint32_t row) { return row == 2; });
                       k.Perform(KeepOperation::Move, p, other);
                   },
                   {"Verschieben: es wurde nichts geändert. Zeile 2, die ",
                    " nennt, hat Änderungen in der Eingabemaske, die noch nicht gespeichert sind."}},
        GermanCase{"ANameTaken",
                   [](KeeperJob& k, const std::vector<std::string>& p, const std::string& other) {
                       testing_support::WriteFile(other + "/" + NameOf(p[0]), "taken");
                       k.Perform(KeepOperation::Copy, {p[0]}, other);
                   },
                   {"\" gibt es schon in \"", "\". Es wird nicht ersetzt."}},
        GermanCase{"AFailingStep",
                   [](KeeperJob& k, const std::vector<std::string>& p, const std::string& other) {
                       core::ScopedFileStepHook hook([&](const core::FileStep& step) {
                           // The second of three items fails, so the message needs both lists: one
                           // item done and saved, and others left as they were.
                           return !step.after && step.name == "rename" && step.to == other + "/" + NameOf(p[1])
                                      ? EACCES
                                      : 0;
                       });
                       k.Perform(KeepOperation::Move, p, other);
                   },
                   {"Verschieben angehalten bei ", "\nErledigt und gespeichert:", "\nUnverändert geblieben:"}},
        GermanCase{"AFailingSave",
                   [](KeeperJob& k, const std::vector<std::string>& p, const std::string& other) {
                       const std::string workbook = k.job.WorkbookFile();
                       // The hook ends with this function, after the message has been recorded;
                       // the test reads the recorded text later.
                       core::ScopedFileStepHook hook([&](const core::FileStep& step) {
                           return !step.after && step.name == "rename" && step.to == workbook ? ENOSPC : 0;
                       });
                       k.Perform(KeepOperation::Move, {p[0]}, other);
                   },
                   {"Verschieben: die Arbeitsmappe konnte nicht gespeichert werden, deshalb wurden die Einträge "
                    "zurückgelegt:"}}),
    [](const testing::TestParamInfo<GermanCase>& param) { return std::string(param.param.name); });

// No row names this text file, so no question comes before the trash is tried, and Failed can only
// come from its refusal.
TEST_F(RowKeeperTest, ARefusedTrashDeletesNothing)
{
    const std::string loose = FolderOf(pictures[0]) + "/notes.txt";
    testing_support::WriteFile(loose, "notes");
    k.trash.refuse = true;
    const auto outcome = k.Perform(KeepOperation::Delete, {loose}, "");
    EXPECT_EQ(outcome.items[0].result, KeptResult::Failed);
    EXPECT_TRUE(fs::exists(loose));
    k.trash.refuse = false;
    // The same keeper tries again once the trash accepts: the failed attempt has left nothing
    // behind that stands in the way.
    EXPECT_EQ(k.Perform(KeepOperation::Delete, {loose}, "").items[0].result, KeptResult::Done);
    EXPECT_FALSE(fs::exists(loose));
    EXPECT_EQ(k.trash.Held(), 1);
}

}  // namespace
}  // namespace entry
