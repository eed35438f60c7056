// Inserting and deleting rows moves everything that belongs to a row:
// formulas and their references, comments with their drawing objects,
// hyperlinks, data validations, conditional formats, named ranges and the
// autofilter. xlrd reads the results.

#include "core/tests/test_support.h"
#include "platform/tests/xls_row_sample.h"
#include "platform/tests/xls_test_support.h"
#include "platform/workbook.h"
#include "platform/xls/biff_reader.h"
#include "platform/xls/byte_order.h"
#include "platform/xls/formula_refs.h"
#include "platform/xls/model.h"
#include "platform/xls/ole_container.h"
#include "platform/xls/xls_error.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <set>
#include <sstream>

namespace {

using platform::Workbook;
using platform::xls::RawRecord;
using platform::xls::RowShift;
using platform::xls::WorkbookData;
using platform::xls::XlsErrc;
using platform::xls::XlsError;
using testing_support::TempDir;
using namespace xls_test;

using Range = std::optional<std::pair<std::uint32_t, std::uint32_t>>;

// Rows are zero-based and a range includes both its ends. For a delete, the rows at to at - count
// - 1 go: {5, -2} removes rows 5 and 6, so the range 6..9 keeps its rows 7..9, which become 5..7.
TEST(RowShift, RangesMoveGrowShrinkAndVanishAsInExcel)
{
    struct Case {
        std::uint32_t at;
        // Positive inserts that many rows before `at`, negative deletes that many starting with
        // `at`.
        std::int64_t count;
        std::uint32_t first, last;
        // nullopt when no row of the range is left, either deleted or pushed past row 65535, the
        // last one of the format.
        Range expected;
    };
    const Case cases[] = {
        {5, 2, 1, 4, std::pair{1u, 4u}},       // insert below: unchanged
        {5, 2, 1, 5, std::pair{1u, 7u}},       // insert at the last row: grows
        {5, 2, 5, 8, std::pair{7u, 10u}},      // insert at the first row: moves
        {5, 2, 3, 8, std::pair{3u, 10u}},      // insert inside: grows
        {0, 1, 0, 65535, std::pair{0u, 65535u}},  // whole columns stay whole
        {65535, 1, 65535, 65535, std::nullopt},    // pushed beyond the sheet
        {5, -2, 1, 4, std::pair{1u, 4u}},      // delete below
        {5, -2, 8, 9, std::pair{6u, 7u}},      // delete above: moves up
        {5, -2, 5, 6, std::nullopt},           // every row deleted
        {5, -2, 3, 5, std::pair{3u, 4u}},      // its end deleted
        {5, -2, 6, 9, std::pair{5u, 7u}},      // its start deleted
        {5, -2, 2, 9, std::pair{2u, 7u}},      // deleted inside: shrinks
    };
    for (const Case& c : cases) {
        const RowShift shift{c.at, c.count};
        EXPECT_EQ(shift.Range(c.first, c.last), c.expected) << c.at << " " << c.count << " " << c.first << ".." << c.last;
    }
    // Single rows follow the same rule: deleting rows 3 and 4 removes row 3 and brings row 5 to 3,
    // while inserting two rows at 3 moves row 3 itself to 5.
    EXPECT_EQ(RowShift({3, -2}).Row(3), std::nullopt);
    EXPECT_EQ(RowShift({3, -2}).Row(5), 3u);
    EXPECT_EQ(RowShift({3, 2}).Row(3), 5u);
}

// Goes below Workbook to the parsed records, so that tests can compare bytes which neither the
// cell interface nor xlrd's listing shows. The compound file's other content lands in
// data.container.
WorkbookData ReadData(const std::string& path)
{
    WorkbookData data;
    platform::xls::ReadWorkbookStream(platform::xls::ReadCompoundFile(path, data.container).View(), data);
    return data;
}

// Searches the first sheet's head and tail lists, in that order, so the result keeps the record
// order within each list. Formula records are kept in a map of their own and are not found here.
// The pointers lead into `data`, which must outlive them. Callers take elements with at(), so that
// a missing record fails the test by an exception.
std::vector<const RawRecord*> RecordsWithId(const WorkbookData& data, std::uint16_t id)
{
    std::vector<const RawRecord*> found;
    for (const auto* list : {&data.sheets[0].worksheet->head, &data.sheets[0].worksheet->tail}) {
        for (const RawRecord& r : *list) {
            if (r.id == id)
                found.push_back(&r);
        }
    }
    return found;
}

// The lines of xlrd's view that start with one of `kinds`, sorted.
std::set<std::string> Objects(const std::string& file, const std::set<std::string>& kinds)
{
    // A set makes the comparison independent of the order in which the peer lists things; equal
    // lines would count once.
    std::set<std::string> lines;
    std::istringstream in(RunPeer({"objects", file}));
    std::string line;
    while (std::getline(in, line)) {
        // The kind is the text before the first tab. Without a tab, find() returns npos and the
        // whole line is compared.
        if (kinds.count(line.substr(0, line.find('\t'))) != 0)
            lines.insert(line);
    }
    return lines;
}

// Each test starts with its own directory and a freshly read copy of the sample, so edits in one
// test cannot reach another.
class RowMoves : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A fatal failure in SetUp keeps the test body from running, so missing peers show up as
        // this one message.
        ASSERT_TRUE(PeersAvailable()) << "/usr/bin/python3 needs python3-xlrd and python3-xlwt (scripts/deps)";
        WriteXlsFile(dir / "in.xls", RowsSample());
        book.Read(dir / "in.xls");
    }
    // Saves the edited book and returns xlrd's view of the file. The book is not read again: a
    // later CellText on it checks the state in memory, while ReadData on the same name checks the
    // file.
    std::set<std::string> Saved(const std::string& name, const std::set<std::string>& kinds)
    {
        book.Write(dir / name);
        return Objects(dir / name, kinds);
    }
    TempDir dir;
    Workbook book;
};

// Fixes the starting point that the expectations of the move tests build on. The row and column
// fields of notes and links are zero-based, while references inside names are written as in Excel:
// the note in row 2 belongs to the cell A3.
TEST_F(RowMoves, TheSampleReadsAsIntendedInXlrd)
{
    EXPECT_EQ(Objects(dir / "in.xls", {"note", "link", "name"}),
              (std::set<std::string>{"note\t0\t2\t0\tKommentar zwei", "note\t0\t4\t0\tKommentar vier",
                                     "link\t0\t3\t3\t0\t0\thttp://example.org/drei",
                                     "link\t0\t5\t5\t1\t1\thttp://example.org/fuenf", "name\tFunde\t-1\tDaten!$A$2:$C$6",
                                     "name\t_FilterDatabase\t0\tDaten!$A$1:$B$8", "name\tZweite\t-1\tZweite!$A$1:$A$4"}));
}

TEST_F(RowMoves, InsertedRowsMoveCommentsLinksNamesAndFormulas)
{
    // InsertRows takes a row and a count, so two rows appear before row 4. The comment in row 4
    // goes to 6 and the link in row 5 to 7, while those in rows 2 and 3 stay. The name Funde,
    // $A$2:$C$6, covers rows 1..5 and grows to 1..7, which is $A$2:$C$8.
    book.Sheet(0).InsertRows(4, 2);
    EXPECT_EQ(Saved("inserted.xls", {"note", "link", "name", "formula"}),
              (std::set<std::string>{
                  "note\t0\t2\t0\tKommentar zwei", "note\t0\t6\t0\tKommentar vier",
                  "link\t0\t3\t3\t0\t0\thttp://example.org/drei", "link\t0\t7\t7\t1\t1\thttp://example.org/fuenf",
                  "name\tFunde\t-1\tDaten!$A$2:$C$8", "name\t_FilterDatabase\t0\tDaten!$A$1:$B$10",
                  "name\tZweite\t-1\tZweite!$A$1:$A$4",
                  "formula\t0\t1\t2\t$B$8", "formula\t0\t2\t2\tSUM($B$2:$B$9)",
                  // the shared formula, one per cell now
                  "formula\t0\t1\t3\t$B$2+1.0", "formula\t0\t2\t3\t$B$3+1.0", "formula\t0\t3\t3\t$B$4+1.0",
                  "formula\t0\t1\t5\t$B$3", "formula\t0\t0\t7\t$A$1",
                  // the array formula above the new rows stays
                  "formula\t0\t1\t4\tSHARED FMLA at rowx=1 colx=4"}));
    // The array formula below cannot follow its rows: it keeps its value.
    EXPECT_EQ(book.Sheet(0).CellText(6, 8), "120");
    // CellText takes the column first and then the row, the reverse of the order in xlrd's lines.
    EXPECT_EQ(book.Sheet(0).CellText(0, 6), "Fund 4");

    const WorkbookData data = ReadData(dir / "inserted.xls");
    const RawRecord* validation = RecordsWithId(data, 0x01BE).at(0);
    // The validation record ends with its cell range as four 16-bit numbers: first row, last row,
    // first column, last column. The range has grown to rows 1..8 and stays in column 1.
    EXPECT_EQ(validation->data.substr(validation->data.size() - 8), U16(1) + U16(8) + U16(1) + U16(1));
    const RawRecord* format = RecordsWithId(data, 0x01B0).at(0);
    // A conditional format stores its rows twice: at offset 4 in the range enclosing all its
    // areas, and at offset 14 in the first area of the list. Both must move together, or the
    // record would contradict itself.
    EXPECT_EQ(format->data.substr(4, 4), U16(8) + U16(9));
    EXPECT_EQ(format->data.substr(14, 4), U16(8) + U16(9));
    const RawRecord* condition = RecordsWithId(data, 0x01B1).at(0);
    // The condition's formula ends with a five-byte cell reference, one token byte followed by row
    // and column, and its row has to follow the insertion too.
    EXPECT_EQ(condition->data.substr(condition->data.size() - 5), Ref(9, 1));
}

TEST_F(RowMoves, DeletedRowsTakeTheirCommentsLinksAndReferences)
{
    // Two moves in a row show that the second works on the result of the first. DeleteRows takes
    // the first and the last row, not a count, so (2, 3) removes two rows. The comment of row 4
    // goes to 6 and back to 4; $B$6 becomes $B$8 and then $B$6 again.
    book.Sheet(0).InsertRows(4, 2);
    book.Sheet(0).DeleteRows(2, 3);  // "Fund 2" with its comment, "Fund 3" with its link
    EXPECT_EQ(Saved("deleted.xls", {"note", "link", "name", "formula"}),
              (std::set<std::string>{
                  "note\t0\t4\t0\tKommentar vier", "link\t0\t5\t5\t1\t1\thttp://example.org/fuenf",
                  "name\tFunde\t-1\tDaten!$A$2:$C$6", "name\t_FilterDatabase\t0\tDaten!$A$1:$B$8",
                  "name\tZweite\t-1\tZweite!$A$1:$A$4",
                  "formula\t0\t1\t2\t$B$6", "formula\t0\t1\t3\t$B$2+1.0",
                  "formula\t0\t1\t4\tSHARED FMLA at rowx=1 colx=4", "formula\t0\t0\t7\t$A$1",
                  "formula\t0\t1\t5\t?"}));  // xlrd shows a #REF! reference as "?"
    // This is one of the two empty rows inserted at 4 and 5, which the delete brought up to 2 and
    // 3.
    EXPECT_EQ(book.Sheet(0).CellText(0, 2), "");
    EXPECT_EQ(book.Sheet(0).CellText(0, 4), "Fund 4");

    const WorkbookData data = ReadData(dir / "deleted.xls");
    // The comment's drawing object, text box and text went with it.
    EXPECT_EQ(RecordsWithId(data, 0x005D).size(), 2u);  // the other comment and the drop-down button
    EXPECT_EQ(RecordsWithId(data, 0x01B6).size(), 1u);
    EXPECT_EQ(RecordsWithId(data, 0x0800).size(), 0u);
    const std::string& drawing = RecordsWithId(data, 0x00EC).at(0)->data;
    using platform::xls::LoadU32;
    // Length of the shape group's content: 48 bytes for the group's own shape, then an eight-byte
    // header plus the content for the comment left over and for the filter's drop-down button.
    const std::uint32_t shapes = 48u + 8u + kCommentShapeLength + 8u + kDropDownLength;
    // The outer length also counts the 16-byte drawing header record and the group's own
    // eight-byte header. Excel's nested drawing lengths have to agree with what is left after a
    // shape is removed.
    EXPECT_EQ(LoadU32(drawing.data() + 4), 16u + 8u + shapes);
    // The shape count includes the group itself: group, comment and drop-down make 3.
    EXPECT_EQ(LoadU32(drawing.data() + 16), 3u);
    EXPECT_EQ(LoadU32(drawing.data() + 28), shapes);
    // The first drawing record holds only the outer headers and the group's own shape. The lengths
    // checked above reach beyond it, into the drawing records of the single shapes that follow.
    EXPECT_EQ(drawing.size(), 8u + 16u + 8u + 48u);
    // The remaining comment's box moved up with its row.
    const std::string& shape = RecordsWithId(data, 0x00EC).at(1)->data;
    // Skips the shape's container header (8), its shape record (16), the anchor's header (8) and
    // three 16-bit anchor fields (6) to reach the top row of the box.
    EXPECT_EQ(platform::xls::LoadU16(shape.data() + 8 + 16 + 8 + 6), 4u);
    const RawRecord* validation = RecordsWithId(data, 0x01BE).at(0);
    EXPECT_EQ(validation->data.substr(validation->data.size() - 8), U16(1) + U16(6) + U16(1) + U16(1));
    const RawRecord* condition = RecordsWithId(data, 0x01B1).at(0);
    EXPECT_EQ(condition->data.substr(condition->data.size() - 5), Ref(7, 1));
}

TEST_F(RowMoves, DeletingEveryRowRemovesWhatBelongedToThem)
{
    // Rows 0..7 cover all that the sample puts on the first sheet. Defined names are not tied to a
    // row: they stay and lose their reference, shown as "?", and the name of the other sheet's
    // cells is untouched.
    book.Sheet(0).DeleteRows(0, 7);
    EXPECT_EQ(Saved("empty.xls", {"note", "link", "name", "formula"}),
              (std::set<std::string>{"name\tFunde\t-1\t?", "name\t_FilterDatabase\t0\t?",
                                     "name\tZweite\t-1\tZweite!$A$1:$A$4"}));
    const WorkbookData data = ReadData(dir / "empty.xls");
    // Besides the single comments, links, rules and conditions, the records that merely introduce
    // them must go, such as 0x01B2, which heads the list of validations.
    for (std::uint16_t id : {0x001C, 0x005D, 0x01B6, 0x01B8, 0x01BE, 0x01B2, 0x01B0, 0x01B1, 0x009D})
        EXPECT_TRUE(RecordsWithId(data, id).empty()) << std::hex << id;
    const std::string& drawing = RecordsWithId(data, 0x00EC).at(0)->data;
    // The drawing itself stays, reduced to the group's own shape: a count of 1 and 48 bytes of
    // content.
    EXPECT_EQ(platform::xls::LoadU32(drawing.data() + 16), 1u);
    EXPECT_EQ(platform::xls::LoadU32(drawing.data() + 28), 48u);
}

// The shared formula covers rows 1 to 3 of column D, each cell adding 1 to its neighbour in column
// B. One row inserted at 2 leaves the first cell alone and moves the others to rows 3 and 4, where
// they read $B$4 and $B$5.
TEST_F(RowMoves, ASharedFormulaSplitsIntoFormulasThatFollowTheirRows)
{
    struct Case {
        bool insert;
        // The second argument of InsertRows (a count) or of DeleteRows (the last row), depending
        // on `insert`.
        std::uint32_t row, countOrLast;
        std::set<std::string> expected;  // the formulas of column D
    };
    const Case cases[] = {
        {true, 2, 1, {"formula\t0\t1\t3\t$B$2+1.0", "formula\t0\t3\t3\t$B$4+1.0", "formula\t0\t4\t3\t$B$5+1.0"}},
        {false, 1, 1, {"formula\t0\t1\t3\t$B$2+1.0", "formula\t0\t2\t3\t$B$3+1.0"}},  // its first cell deleted
    };
    for (const Case& c : cases) {
        Workbook moved;
        // Reads the sample anew for each case, since moves on one workbook would add up.
        moved.Read(dir / "in.xls");
        c.insert ? moved.Sheet(0).InsertRows(c.row, c.countOrLast) : moved.Sheet(0).DeleteRows(c.row, c.countOrLast);
        moved.Write(dir / "shared.xls");
        std::set<std::string> columnD;
        for (const std::string& line : Objects(dir / "shared.xls", {"formula"})) {
            // The formula text is the last field, so a "3" directly before "$B$" is the column.
            // Looking for the 3 alone would also catch formulas in row 3.
            if (line.find("\t3\t$B$") != std::string::npos)
                columnD.insert(line);
        }
        EXPECT_EQ(columnD, c.expected) << (c.insert ? "insert at " : "delete ") << c.row;
    }
}

TEST_F(RowMoves, OverwritingAFormulaCellKeepsTheSheetsOtherFormulas)
{
    // Cell D3 lies in the middle of the shared range. Its neighbours D2 and D4 must keep formulas
    // of their own, and the array formula overwritten next must vanish without touching the other
    // one in E2.
    book.Sheet(0).SetNumber(3, 2, 5);  // one cell of the shared formula
    book.Sheet(0).SetText(6, 6, "x");  // the array formula
    EXPECT_EQ(Saved("overwritten.xls", {"formula"}),
              (std::set<std::string>{"formula\t0\t1\t2\t$B$6", "formula\t0\t2\t2\tSUM($B$2:$B$7)",
                                     "formula\t0\t1\t3\t$B$2+1.0", "formula\t0\t3\t3\t$B$4+1.0",
                                     "formula\t0\t1\t4\tSHARED FMLA at rowx=1 colx=4",
                                     "formula\t0\t1\t5\t$B$3", "formula\t0\t0\t7\t$A$1"}));
    EXPECT_EQ(book.Sheet(0).CellText(3, 2), "5");
    EXPECT_EQ(book.Sheet(0).CellText(6, 6), "x");
}

TEST_F(RowMoves, AFormulaWithoutAStoredValueRefusesTheMoveAndChangesNothing)
{
    // An array formula with an empty result: it can neither follow the rows
    // nor become its value.
    std::string sheet = Number(0, 0, 1) + Number(1, 0, 2) + Formula(3, 1, Exp(3, 1), std::nullopt) +
                        Record(0x0221, U16(3) + U16(3) + U8(1) + U8(1) + U16(0) + U32(0) + U16(5) + Ref(1, 0));
    // The array formula sits in B4 (row 3, column 1) and reads A2. Both moves tried below would
    // shift it.
    WriteXlsFile(dir / "array.xls", BuildStream(MinimalGlobals(), {{"Daten", sheet}}));
    Workbook array;
    array.Read(dir / "array.xls");
    // The reference is a file saved by the same writer before the attempts, not the input, so a
    // difference at the end can only come from the refused moves.
    array.Write(dir / "before.xls");
    // Both attempts use the same workbook: after the refused insert it must still be whole enough
    // to refuse the delete in the same way.
    for (int step = 0; step < 2; ++step) {
        try {
            step == 0 ? array.Sheet(0).InsertRows(1, 1) : array.Sheet(0).DeleteRows(0, 0);
            // Reached only if the call returns without throwing.
            ADD_FAILURE() << "moving the rows was not refused";
        } catch (const XlsError& e) {
            EXPECT_EQ(e.code(), XlsErrc::RowsCannotMove);
            EXPECT_NE(std::string(e.what()).find("\"Daten\"!B4"), std::string::npos) << e.what();
        }
    }
    array.Write(dir / "after.xls");
    EXPECT_EQ(testing_support::ReadFile(dir / "after.xls"), testing_support::ReadFile(dir / "before.xls"));
    // Rows below it move freely.
    array.Sheet(0).InsertRows(5, 1);
}

TEST(RowMovesComments, ACommentWhoseDrawingCannotBeRemovedRefusesTheDelete)
{
    TempDir dir;
    const std::string cells = Number(0, 0, 1) + Number(1, 0, 2) + Number(2, 0, 3);
    // A comment's OBJ record without the drawing record of its shape before it.
    const std::string obj = Record(0x005D, U16(0x15) + U16(18) + U16(0x19) + U16(1) + U16(0x4011) +
                                               std::string(12, '\0') + U32(0));
    struct Case {
        std::string records;
        bool refused;
    };
    // With the object record present, its shape would have to be removed from a drawing that is
    // not there, so the delete is refused. A note without any object has nothing else to take
    // along and goes alone.
    const Case cases[] = {{cells + obj + Note(1, 0, 1), true}, {cells + Note(1, 0, 1), false}};
    for (const Case& c : cases) {
        WriteXlsFile(dir / "in.xls", BuildStream(MinimalGlobals(), {{"Daten", c.records}}));
        Workbook book;
        book.Read(dir / "in.xls");
        try {
            book.Sheet(0).DeleteRows(1, 1);
            EXPECT_FALSE(c.refused);
            // The value 3 moves up from row 2. After a refusal, row 1 must still hold its 2.
            EXPECT_EQ(book.Sheet(0).CellText(0, 1), "3");
        } catch (const XlsError& e) {
            EXPECT_TRUE(c.refused) << e.what();
            EXPECT_EQ(e.code(), XlsErrc::RowsCannotMove);
            // Messages count rows from 1, so index 1 is named row 2.
            EXPECT_NE(std::string(e.what()).find("the comment in row 2"), std::string::npos) << e.what();
            EXPECT_EQ(book.Sheet(0).CellText(0, 1), "2");
        }
        book.Write(dir / "out.xls");
        // A refusal leaves both the object and the note in the file; a successful delete leaves
        // neither.
        EXPECT_EQ(ReadData(dir / "out.xls").sheets[0].worksheet->tail.size(), c.refused ? 2u : 0u);
    }
}

// ---- results of formulas after a move ----

std::string Int(std::uint16_t value) { return U8(0x1E) + U16(value); }
// An area within one column, which is therefore written as both first and last column. With no
// relative flags in the column, the reference is absolute.
std::string Area(std::uint16_t first, std::uint16_t last, std::uint16_t col)
{
    return U8(0x25) + U16(first) + U16(last) + U16(col) + U16(col);
}
// `ixti` is an index into the sheet table that ResultsSample writes as record 0x0017. Entry 0
// stands for Daten, so a reference of this kind can point to another sheet.
std::string Ref3d(std::uint16_t ixti, std::uint16_t row, std::uint16_t col)
{
    return U8(0x5A) + U16(ixti) + U16(row) + U16(col);
}
std::string Area3d(std::uint16_t ixti, std::uint16_t first, std::uint16_t last, std::uint16_t col)
{
    return U8(0x3B) + U16(ixti) + U16(first) + U16(last) + U16(col) + U16(col);
}
std::string Function(std::uint8_t arguments, std::uint16_t number) { return U8(0x42) + U8(arguments) + U16(number); }
std::string Sum() { return Function(1, 4); }

// Daten: A2 = 7, A5:A14 = 20, 40, ... 200; B1 =A8 (80), C1 =SUM(A5:A14)
// (1100), D1 =C1*2, E1 =A2, F1 =SUM(A:A) (1107), G1 =ROW(A14), H1 =A8&""
// (the text "80"), B20 =A14. Zweite: A1 =Daten!A14, A2 =SUM(Daten!A5:A14),
// A3 =SUM(Werte) (the name of Daten!$A$5:$A$14), A4 =Daten!E1, A5 =A2+1,
// A6 =Daten!D1, B1:B2 =A1+1 (shared), C1 {=Daten!C1*1}.
std::string ResultsSample()
{
    std::string globals = MinimalGlobals();
    // The workbook refers to itself as a book of two sheets. The next record then lists one entry
    // per sheet, which the references across sheets need.
    globals += Record(0x01AE, U16(2) + U16(0x0401));
    globals += Record(0x0017, U16(2) + U16(0) + U16(0) + U16(0) + U16(0) + U16(1) + U16(1));
    const std::string werte = Area3d(0, 4, 13, 0);
    globals += Record(0x0018, U16(0) + U8(0) + U8(5) + U16(static_cast<std::uint16_t>(werte.size())) + U16(0) +
                                  U16(0) + U32(0) + U8(0) + "Werte" + werte);

    std::string daten = Number(1, 0, 7);
    // The tens add up to 20 * 55 = 1100, and to 1107 with the 7 in A2. The stored results below
    // have to match these sums, because nothing here calculates them.
    for (std::uint16_t i = 0; i < 10; ++i)
        daten += Number(4 + i, 0, 20.0 * (i + 1));
    daten += Formula(0, 1, Ref(7, 0), 80);
    daten += Formula(0, 2, Area(4, 13, 0) + Sum(), 1100);
    daten += Formula(0, 3, Ref(0, 2) + Int(2) + U8(0x05), 2200);
    daten += Formula(0, 4, Ref(1, 0), 7);
    daten += Formula(0, 5, Area(0, 65535, 0) + Sum(), 1107);
    // ROW needs the reference itself and not the cell's value, hence token 0x24 instead of the Ref
    // helper. Its result, 14, depends on where A14 lies and so changes with a move even if the
    // cell's content does not.
    daten += Formula(0, 6, U8(0x24) + U16(13) + U16(0) + Function(1, 8), 14);
    const std::string concat = Ref(7, 0) + U8(0x17) + U8(0) + U8(0) + U8(0x08);
    // A text does not fit the eight-byte result field. A type byte of 0 and a closing 0xFFFF mark
    // it as text, and the text itself follows in a 0x0207 record.
    daten += Record(0x0006, U16(0) + U16(7) + U16(15) + U8(0) + std::string(5, '\0') + U16(0xFFFF) + U16(0) + U32(0) +
                                U16(static_cast<std::uint16_t>(concat.size())) + concat) +
             Record(0x0207, U16(2) + U8(0) + "80");
    daten += Formula(19, 1, Ref(13, 0), 200);

    std::string zweite = Formula(0, 0, Ref3d(0, 13, 0), 200);
    zweite += Formula(1, 0, Area3d(0, 4, 13, 0) + Sum(), 1100);
    // Names are counted from 1, so 1 is Werte. The formula reaches Daten only through that name.
    zweite += Formula(2, 0, U8(0x23) + U16(1) + U16(0) + Sum(), 1100);
    zweite += Formula(3, 0, Ref3d(0, 0, 4), 7);
    zweite += Formula(4, 0, Ref(1, 0) + Int(1) + U8(0x03), 1101);
    zweite += Formula(5, 0, Ref3d(0, 0, 3), 2200);
    // Relative to the cell that uses it: row offset 0, and column 0xC0FF with both relative flags
    // and the offset -1. B1 therefore reads A1 (200 + 1 = 201) and B2 reads A2 (1100 + 1 = 1101).
    const std::string plusOne = U8(0x4C) + U16(0) + U16(0xC0FF) + Int(1) + U8(0x03);
    zweite += Formula(0, 1, Exp(0, 1), 201, 0x08) +
              Record(0x04BC, U16(0) + U16(1) + U8(1) + U8(1) + U8(0) + U8(2) + U16(9) + plusOne) +
              Formula(1, 1, Exp(0, 1), 1101, 0x08);
    const std::string timesOne = Ref3d(0, 0, 2) + Int(1) + U8(0x05);
    zweite += Formula(0, 2, Exp(0, 2), 1100) +
              Record(0x0221, U16(0) + U16(0) + U8(2) + U8(2) + U16(0) + U32(0) + U16(11) + timesOne);
    return BuildStream(globals, {{"Daten", daten}, {"Zweite", zweite}});
}

struct ExpectedResult {
    int sheet;
    std::uint32_t col, row;
    std::string text;  // "?": not known
};

// Checks the results as held, as read back by us and as read by xlrd.
void ExpectResults(const Workbook& book, const std::string& saved, const std::vector<ExpectedResult>& expected,
                   const std::string& label)
{
    Workbook reread;
    reread.Read(saved);
    RunPeer({"dump", saved, saved + ".txt"});
    const auto peer = ParseCells(testing_support::ReadFile(saved + ".txt"));
    const WorkbookData data = ReadData(saved);
    for (const ExpectedResult& e : expected) {
        const std::string at = label + ": sheet " + std::to_string(e.sheet) + " column " + std::to_string(e.col) +
                               " row " + std::to_string(e.row);
        const bool unknown = e.text == "?";
        // The cast gives both pointers the same type, without which the braced list could not be
        // deduced.
        for (const Workbook* b : {&book, static_cast<const Workbook*>(&reread)}) {
            const auto sheet = b->Sheet(e.sheet);
            EXPECT_EQ(sheet.TypeOf(e.col, e.row) == platform::CellType::Unknown, unknown) << at;
            EXPECT_EQ(sheet.CellText(e.col, e.row), unknown ? "" : e.text) << at;
        }
        // xlrd reads an unknown result as an empty text.
        const auto cell = peer.find(CellKey{e.sheet, static_cast<int>(e.row), static_cast<int>(e.col)});
        // Leaves only this helper, not the calling test, so later cases still run.
        ASSERT_NE(cell, peer.end()) << at;
        if (unknown) {
            EXPECT_EQ(cell->second.type, 1) << at;
        }
        // The peer prints numbers (type 2) as floating point, 80 as "80.0", while the text "80" in
        // H1 comes unchanged.
        EXPECT_EQ(cell->second.value, unknown ? "" : cell->second.type == 2 ? e.text + ".0" : e.text) << at;
        // The record asks for a calculation on open and brings no text.
        const auto& records = data.sheets.at(e.sheet).worksheet->formulas.at(platform::xls::FormulaKey(e.row, e.col));
        // The flags follow row, column and format (2 bytes each) and the eight-byte result, at
        // offset 14. Bit 1 asks for calculation on load and is expected for unknown results alone.
        // The at() above also shows that the cell still holds a formula and was not turned into a
        // value.
        EXPECT_EQ(platform::xls::LoadU16(records.front().data.data() + 14) & 0x0003, unknown ? 3 : 1) << at;
        EXPECT_TRUE(std::none_of(records.begin(), records.end(), [](const RawRecord& r) { return r.id == 0x0207; }) ||
                    !unknown)
            << at;
    }
}

// A stored result may stay only if the formula still reads the same cells. The loss spreads
// through other formulas, sheets and names: with A8 deleted, SUM(A5:A14) is unknown, and so are
// D1, the sum over Werte, and A5 on Zweite, which reads A2 there. Daten!A14 has merely moved, so
// its readers keep 200.
TEST(RowMovesResults, FormulasThatReadOtherCellsAfterTheMoveKeepNoResult)
{
    ASSERT_TRUE(PeersAvailable()) << "/usr/bin/python3 needs python3-xlrd and python3-xlwt (scripts/deps)";
    struct Case {
        const char* name;
        bool insert;
        std::uint32_t row, countOrLast;
        std::uint32_t b20;  // the row B20 moves to
        std::vector<std::string> daten;   // B1 C1 D1 E1 F1 G1 H1, then B20
        std::vector<std::string> zweite;  // A1..A6, B1, B2, C1
    };
    const Case cases[] = {
        // A8 goes: =A8 is #REF!, the sum loses it, and what reads them follows.
        {"a row of the range deleted", false, 7, 7, 18, {"?", "?", "?", "7", "?", "?", "?", "200"},
         {"200", "?", "?", "7", "?", "?", "201", "?", "?"}},
        {"a row inserted into the range", true, 6, 1, 20, {"80", "?", "?", "7", "?", "?", "80", "200"},
         {"200", "?", "?", "7", "?", "?", "201", "?", "?"}},
        // References that move with their cells keep their results; only
        // the whole column and ROW cannot tell.
        {"rows inserted above the range", true, 2, 2, 21, {"80", "1100", "2200", "7", "?", "?", "80", "200"},
         {"200", "1100", "1100", "7", "1101", "2200", "201", "1101", "1100"}},
        {"rows deleted below every reference", false, 15, 16, 17, {"80", "1100", "2200", "7", "?", "?", "80", "200"},
         {"200", "1100", "1100", "7", "1101", "2200", "201", "1101", "1100"}},
    };
    for (const Case& c : cases) {
        TempDir dir;
        WriteXlsFile(dir / "in.xls", ResultsSample());
        Workbook book;
        book.Read(dir / "in.xls");
        // Only Daten is changed; the expectations for Zweite show the effect on formulas of a
        // sheet whose own rows stay put.
        c.insert ? book.Sheet(0).InsertRows(c.row, c.countOrLast) : book.Sheet(0).DeleteRows(c.row, c.countOrLast);
        book.Write(dir / "moved.xls");

        std::vector<ExpectedResult> expected;
        // No case touches row 0, so B1 to H1 are found in place. B20 is the one formula on Daten
        // that moves, for example from row 19 to 18 when one row above it goes.
        for (std::uint32_t col = 1; col <= 7; ++col)
            expected.push_back({0, col, 0, c.daten[col - 1]});
        expected.push_back({0, 1, c.b20, c.daten[7]});
        for (std::uint32_t row = 0; row < 6; ++row)
            expected.push_back({1, 0, row, c.zweite[row]});
        expected.push_back({1, 1, 0, c.zweite[6]});
        expected.push_back({1, 1, 1, c.zweite[7]});
        expected.push_back({1, 2, 0, c.zweite[8]});
        ExpectResults(book, dir / "moved.xls", expected, c.name);
    }
}

// ---- a workbook written by xlwt ----

TEST_F(RowMoves, FormulasOfXlwtFollowTheirRowsOnEverySheet)
{
    RunPeer({"make-rows", dir / "xlwt.xls"});
    Workbook xlwt;
    xlwt.Read(dir / "xlwt.xls");
    // Together the two moves drop row 1, bring row 2 to 1 and every row from 3 on one down: +2 for
    // the insert, -1 for the delete. A sum over rows 1..8 grows to 1..10 and shrinks to 1..9,
    // $B$2:$B$10.
    xlwt.Sheet(0).InsertRows(3, 2);
    xlwt.Sheet(0).DeleteRows(1, 1);
    xlwt.Write(dir / "moved.xls");
    std::set<std::string> expected{"formula\t0\t0\t3\tSUM($B$2:$B$10)",
                                   "formula\t0\t5\t4\tHYPERLINK(\"http://example.org/fund4\",\"Fund 4\")",
                                   "formula\t1\t0\t0\tDaten!$B$6", "formula\t1\t1\t0\tSUM(Daten!$B$2:$B$10)"};
    // Records 2..8 ("Fund 2" at row 1 now, a gap of two rows before "Fund 3").
    for (int record = 2; record <= 8; ++record) {
        // Record 2 lands in row 1; record 3 lands in row 4 and must read $B$5, the cell beside it.
        const int row = record < 3 ? record - 1 : record + 1;
        expected.insert("formula\t0\t" + std::to_string(row) + "\t2\t$B$" + std::to_string(row + 1) + "*2.0");
    }
    EXPECT_EQ(Objects(dir / "moved.xls", {"formula"}), expected);
    EXPECT_EQ(xlwt.Sheet(0).CellText(0, 5), "Fund 4");
}

}  // namespace
