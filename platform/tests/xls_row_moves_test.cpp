// Inserting and deleting rows moves everything that belongs to a row:
// formulas and their references, comments with their drawing objects,
// hyperlinks, data validations, conditional formats, named ranges and the
// autofilter. xlrd reads the results.

#include "core/tests/test_support.h"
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

TEST(RowShift, RangesMoveGrowShrinkAndVanishAsInExcel)
{
    struct Case {
        std::uint32_t at;
        std::int64_t count;
        std::uint32_t first, last;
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
    EXPECT_EQ(RowShift({3, -2}).Row(3), std::nullopt);
    EXPECT_EQ(RowShift({3, -2}).Row(5), 3u);
    EXPECT_EQ(RowShift({3, 2}).Row(3), 5u);
}

// ---- a workbook with one of everything that belongs to rows ----

std::string Utf16(const std::string& ascii)
{
    std::string out;
    for (char c : ascii)
        out += std::string(1, c) + '\0';
    return out;
}

std::string Label(std::uint16_t row, std::uint16_t col, const std::string& text)
{
    return Record(0x0204, U16(row) + U16(col) + U16(15) + Str16(text, static_cast<std::uint16_t>(text.size()), false));
}

std::string Number(std::uint16_t row, std::uint16_t col, double value)
{
    return Record(0x0203, U16(row) + U16(col) + U16(15) + F64(value));
}

// A FORMULA record with a number result (or an empty result) and tokens.
std::string Formula(std::uint16_t row, std::uint16_t col, const std::string& tokens, std::optional<double> value,
                    std::uint16_t flags = 0)
{
    const std::string result = value ? F64(*value) : U8(3) + std::string(5, '\0') + U16(0xFFFF);
    return Record(0x0006, U16(row) + U16(col) + U16(15) + result + U16(flags) + U32(0) +
                              U16(static_cast<std::uint16_t>(tokens.size())) + tokens);
}

std::string Ref(std::uint16_t row, std::uint16_t col) { return U8(0x44) + U16(row) + U16(col); }
std::string Area(std::uint16_t first, std::uint16_t last, std::uint16_t col)
{
    return U8(0x25) + U16(first) + U16(last) + U16(col) + U16(col);
}
std::string Sum() { return U8(0x42) + U8(1) + U16(4); }
std::string Exp(std::uint16_t row, std::uint16_t col) { return U8(0x01) + U16(row) + U16(col); }
std::string Area3d(std::uint16_t ixti, std::uint16_t first, std::uint16_t last, std::uint16_t colFirst,
                   std::uint16_t colLast)
{
    return U8(0x3B) + U16(ixti) + U16(first) + U16(last) + U16(colFirst) + U16(colLast);
}

std::string Name(std::uint16_t flags, const std::string& name, std::uint16_t itab, const std::string& tokens)
{
    return Record(0x0018, U16(flags) + U8(0) + U8(static_cast<std::uint8_t>(name.size())) +
                              U16(static_cast<std::uint16_t>(tokens.size())) + U16(0) + U16(itab) + U32(0) + U8(0) +
                              name + tokens);
}

std::string Art(std::uint16_t verInst, std::uint16_t type, const std::string& body, std::uint32_t length)
{
    return U16(verInst) + U16(type) + U32(length) + body;
}
std::string Atom(std::uint16_t type, const std::string& body)
{
    return Art(0, type, body, static_cast<std::uint32_t>(body.size()));
}

// A comment's shape without its text box: shape id, anchor rows.
std::string CommentShapeBody(std::uint32_t id, std::uint16_t row)
{
    const std::string anchor = U16(3) + U16(1) + U16(0) + U16(row) + U16(0) + U16(3) + U16(0) + U16(row + 4) + U16(0);
    return Atom(0xF00A, U32(id) + U32(0xA00)) + Atom(0xF010, anchor) + Atom(0xF011, "");
}
constexpr std::uint32_t kCommentShapeLength = 16 + 26 + 8 + 8;  // body and text box
constexpr std::uint32_t kDropDownLength = 16 + 26 + 8;

// The autofilter's drop-down button of column A: its shape and OBJ.
std::string DropDownRecords()
{
    const std::string shape = Art(0x000F, 0xF004, CommentShapeBody(1027, 0), kDropDownLength);
    const std::string obj = U16(0x15) + U16(18) + U16(0x14) + U16(3) + U16(0x0100 | 0x2000) + std::string(12, '\0') + U32(0);
    return Record(0x00EC, shape) + Record(0x005D, obj);
}

std::string CommentRecords(std::uint16_t id, const std::string& text)
{
    const std::string obj = U16(0x15) + U16(18) + U16(0x19) + U16(id) + U16(0x4011) + std::string(12, '\0') +
                            U16(0x0D) + U16(22) + std::string(22, '\0') + U32(0);
    const std::string txo = U16(0x0212) + U16(0) + std::string(6, '\0') + U16(static_cast<std::uint16_t>(text.size())) +
                            U16(16) + U16(0) + U16(0);
    return Record(0x005D, obj) + Record(0x00EC, Atom(0xF00D, "")) + Record(0x01B6, txo) +
           Record(0x003C, U8(0) + text) + Record(0x003C, U16(0) + U16(0) + U32(0) + U16(static_cast<std::uint16_t>(text.size())) + U16(0) + U32(0));
}

std::string Note(std::uint16_t row, std::uint16_t col, std::uint16_t id)
{
    return Record(0x001C, U16(row) + U16(col) + U16(0) + U16(id) + Str16("Anna", 4, false) + U8(0));
}

std::string HyperLink(std::uint16_t row, std::uint16_t col, const std::string& url)
{
    static const std::string linkId("\xD0\xC9\xEA\x79\xF9\xBA\xCE\x11\x8C\x82\x00\xAA\x00\x4B\xA9\x0B", 16);
    static const std::string urlId("\xE0\xC9\xEA\x79\xF9\xBA\xCE\x11\x8C\x82\x00\xAA\x00\x4B\xA9\x0B", 16);
    const std::string wide = Utf16(url) + U16(0);
    return Record(0x01B8, U16(row) + U16(row) + U16(col) + U16(col) + linkId + U32(2) + U32(0x03) + urlId +
                              U32(static_cast<std::uint32_t>(wide.size())) + wide);
}

std::string ToolTip(std::uint16_t row, std::uint16_t col, const std::string& text)
{
    return Record(0x0800, U16(0x0800) + U16(row) + U16(row) + U16(col) + U16(col) + Utf16(text) + U16(0));
}

// Daten: A1:B8 records ("Fund 0".."Fund 7", 0..70), formulas in C, D, E,
// F, G and H, two comments, two links, a validation, a conditional format,
// an autofilter with a drop-down button; names "Funde" (A2:C6), the filter range (A1:B8) and
// "Zweite" on the other sheet.
std::string RowsSample()
{
    std::string globals = MinimalGlobals();
    globals += Record(0x01AE, U16(2) + U16(0x0401));
    globals += Record(0x0017, U16(2) + U16(0) + U16(0) + U16(0) + U16(0) + U16(1) + U16(1));
    globals += Name(0, "Funde", 0, Area3d(0, 1, 5, 0, 2));
    globals += Name(0x0021, "\x0D", 1, Area3d(0, 0, 7, 0, 1));
    globals += Name(0, "Zweite", 0, Area3d(1, 0, 3, 0, 0));

    std::string sheet = Record(0x009D, U16(2));  // AUTOFILTERINFO
    for (std::uint16_t r = 0; r < 8; ++r) {
        sheet += Label(r, 0, "Fund " + std::to_string(r));
        sheet += Number(r, 1, r * 10);
    }
    sheet += Formula(1, 2, Ref(5, 1), 50);
    sheet += Formula(2, 2, Area(1, 6, 1) + Sum(), 210);
    // D2:D4 = B + 1, shared.
    sheet += Formula(1, 3, Exp(1, 3), 11, 0x08);
    sheet += Record(0x04BC, U16(1) + U16(3) + U8(3) + U8(3) + U8(0) + U8(3) + U16(9) +
                                U8(0x4C) + U16(0) + U16(0xC0FE) + U8(0x1E) + U16(1) + U8(0x03));
    sheet += Formula(2, 3, Exp(1, 3), 21, 0x08);
    sheet += Formula(3, 3, Exp(1, 3), 31, 0x08);
    // E2: an array formula {=B2*2}.
    sheet += Formula(1, 4, Exp(1, 4), 20);
    sheet += Record(0x0221, U16(1) + U16(1) + U8(4) + U8(4) + U16(0) + U32(0) + U16(9) + Ref(1, 1) + U8(0x1E) +
                                U16(2) + U8(0x05));
    sheet += Formula(1, 5, Ref(2, 1), 20);
    // H1: =A1, with an empty result.
    sheet += Formula(0, 7, Ref(0, 0), std::nullopt);
    // G7: {=B7*2}.
    sheet += Formula(6, 6, Exp(6, 6), 120);
    sheet += Record(0x0221, U16(6) + U16(6) + U8(6) + U8(6) + U16(0) + U32(0) + U16(9) + Ref(6, 1) + U8(0x1E) +
                                U16(2) + U8(0x05));

    const std::string group = Art(0x000F, 0xF004, Atom(0xF009, std::string(16, '\0')) + Atom(0xF00A, U32(1024) + U32(5)), 40);
    const std::uint32_t spgr = 48 + 2 * (8 + kCommentShapeLength) + 8 + kDropDownLength;
    const std::string first = Art(0x000F, 0xF002, "", 16 + 8 + spgr) + Atom(0xF008, U32(4) + U32(1027)) +
                              Art(0x000F, 0xF003, "", spgr) + group +
                              Art(0x000F, 0xF004, CommentShapeBody(1025, 2), kCommentShapeLength);
    sheet += Record(0x00EC, first) + CommentRecords(1, "Kommentar zwei");
    sheet += Record(0x00EC, Art(0x000F, 0xF004, CommentShapeBody(1026, 4), kCommentShapeLength)) +
             CommentRecords(2, "Kommentar vier");
    sheet += DropDownRecords();
    sheet += Note(2, 0, 1) + Note(4, 0, 2);
    sheet += Record(0x023E, U16(0x06B6) + std::string(16, '\0'));
    // A7:B8 greater than $B$8.
    sheet += Record(0x01B0, U16(1) + U16(2) + U16(6) + U16(7) + U16(0) + U16(1) + U16(1) + U16(6) + U16(7) + U16(0) + U16(1));
    sheet += Record(0x01B1, U8(1) + U8(5) + U16(5) + U16(0) + std::string(6, '\0') + Ref(7, 1));
    sheet += HyperLink(3, 0, "http://example.org/drei") + ToolTip(3, 0, "drei");
    sheet += HyperLink(5, 1, "http://example.org/fuenf");
    sheet += Record(0x01B2, U16(0) + U32(0) + U32(0) + U32(0xFFFFFFFF) + U32(1));
    const std::string empty = U16(1) + U8(0) + U8(0);
    sheet += Record(0x01BE, U32(1) + empty + empty + empty + empty + U16(3) + U16(0) + U8(0x1E) + U16(0) + U16(3) +
                                U16(0) + U8(0x1E) + U16(100) + U16(1) + U16(1) + U16(6) + U16(1) + U16(1));
    return BuildStream(globals, {{"Daten", sheet}, {"Zweite", Number(0, 0, 1)}});
}

WorkbookData ReadData(const std::string& path)
{
    WorkbookData data;
    const std::string stream = platform::xls::ReadCompoundFile(path, data.container);
    platform::xls::ReadWorkbookStream(stream, data);
    return data;
}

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
    std::set<std::string> lines;
    std::istringstream in(RunPeer({"objects", file}));
    std::string line;
    while (std::getline(in, line)) {
        if (kinds.count(line.substr(0, line.find('\t'))) != 0)
            lines.insert(line);
    }
    return lines;
}

class RowMoves : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(PeersAvailable()) << "/usr/bin/python3 needs python3-xlrd and python3-xlwt (scripts/deps)";
        WriteXlsFile(dir / "in.xls", RowsSample());
        book.Read(dir / "in.xls");
    }
    std::set<std::string> Saved(const std::string& name, const std::set<std::string>& kinds)
    {
        book.Write(dir / name);
        return Objects(dir / name, kinds);
    }
    TempDir dir;
    Workbook book;
};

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
    EXPECT_EQ(book.Sheet(0).CellText(0, 6), "Fund 4");

    const WorkbookData data = ReadData(dir / "inserted.xls");
    const RawRecord* validation = RecordsWithId(data, 0x01BE).at(0);
    EXPECT_EQ(validation->data.substr(validation->data.size() - 8), U16(1) + U16(8) + U16(1) + U16(1));
    const RawRecord* format = RecordsWithId(data, 0x01B0).at(0);
    EXPECT_EQ(format->data.substr(4, 4), U16(8) + U16(9));
    EXPECT_EQ(format->data.substr(14, 4), U16(8) + U16(9));
    const RawRecord* condition = RecordsWithId(data, 0x01B1).at(0);
    EXPECT_EQ(condition->data.substr(condition->data.size() - 5), Ref(9, 1));
}

TEST_F(RowMoves, DeletedRowsTakeTheirCommentsLinksAndReferences)
{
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
    EXPECT_EQ(book.Sheet(0).CellText(0, 2), "");
    EXPECT_EQ(book.Sheet(0).CellText(0, 4), "Fund 4");

    const WorkbookData data = ReadData(dir / "deleted.xls");
    // The comment's drawing object, text box and text went with it.
    EXPECT_EQ(RecordsWithId(data, 0x005D).size(), 2u);  // the other comment and the drop-down button
    EXPECT_EQ(RecordsWithId(data, 0x01B6).size(), 1u);
    EXPECT_EQ(RecordsWithId(data, 0x0800).size(), 0u);
    const std::string& drawing = RecordsWithId(data, 0x00EC).at(0)->data;
    using platform::xls::LoadU32;
    const std::uint32_t shapes = 48u + 8u + kCommentShapeLength + 8u + kDropDownLength;
    EXPECT_EQ(LoadU32(drawing.data() + 4), 16u + 8u + shapes);
    EXPECT_EQ(LoadU32(drawing.data() + 16), 3u);
    EXPECT_EQ(LoadU32(drawing.data() + 28), shapes);
    EXPECT_EQ(drawing.size(), 8u + 16u + 8u + 48u);
    // The remaining comment's box moved up with its row.
    const std::string& shape = RecordsWithId(data, 0x00EC).at(1)->data;
    EXPECT_EQ(platform::xls::LoadU16(shape.data() + 8 + 16 + 8 + 6), 4u);
    const RawRecord* validation = RecordsWithId(data, 0x01BE).at(0);
    EXPECT_EQ(validation->data.substr(validation->data.size() - 8), U16(1) + U16(6) + U16(1) + U16(1));
    const RawRecord* condition = RecordsWithId(data, 0x01B1).at(0);
    EXPECT_EQ(condition->data.substr(condition->data.size() - 5), Ref(7, 1));
}

TEST_F(RowMoves, DeletingEveryRowRemovesWhatBelongedToThem)
{
    book.Sheet(0).DeleteRows(0, 7);
    EXPECT_EQ(Saved("empty.xls", {"note", "link", "name", "formula"}),
              (std::set<std::string>{"name\tFunde\t-1\t?", "name\t_FilterDatabase\t0\t?",
                                     "name\tZweite\t-1\tZweite!$A$1:$A$4"}));
    const WorkbookData data = ReadData(dir / "empty.xls");
    for (std::uint16_t id : {0x001C, 0x005D, 0x01B6, 0x01B8, 0x01BE, 0x01B2, 0x01B0, 0x01B1, 0x009D})
        EXPECT_TRUE(RecordsWithId(data, id).empty()) << std::hex << id;
    const std::string& drawing = RecordsWithId(data, 0x00EC).at(0)->data;
    EXPECT_EQ(platform::xls::LoadU32(drawing.data() + 16), 1u);
    EXPECT_EQ(platform::xls::LoadU32(drawing.data() + 28), 48u);
}

TEST_F(RowMoves, OverwritingAFormulaCellKeepsTheSheetsOtherFormulas)
{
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
    WriteXlsFile(dir / "array.xls", BuildStream(MinimalGlobals(), {{"Daten", sheet}}));
    Workbook array;
    array.Read(dir / "array.xls");
    array.Write(dir / "before.xls");
    for (int step = 0; step < 2; ++step) {
        try {
            step == 0 ? array.Sheet(0).InsertRows(1, 1) : array.Sheet(0).DeleteRows(0, 0);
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

// ---- a workbook written by xlwt ----

TEST_F(RowMoves, FormulasOfXlwtFollowTheirRowsOnEverySheet)
{
    RunPeer({"make-rows", dir / "xlwt.xls"});
    Workbook xlwt;
    xlwt.Read(dir / "xlwt.xls");
    xlwt.Sheet(0).InsertRows(3, 2);
    xlwt.Sheet(0).DeleteRows(1, 1);
    xlwt.Write(dir / "moved.xls");
    std::set<std::string> expected{"formula\t0\t0\t3\tSUM($B$2:$B$10)",
                                   "formula\t0\t5\t4\tHYPERLINK(\"http://example.org/fund4\",\"Fund 4\")",
                                   "formula\t1\t0\t0\tDaten!$B$6", "formula\t1\t1\t0\tSUM(Daten!$B$2:$B$10)"};
    // Records 2..8 ("Fund 2" at row 1 now, a gap of two rows before "Fund 3").
    for (int record = 2; record <= 8; ++record) {
        const int row = record < 3 ? record - 1 : record + 1;
        expected.insert("formula\t0\t" + std::to_string(row) + "\t2\t$B$" + std::to_string(row + 1) + "*2.0");
    }
    EXPECT_EQ(Objects(dir / "moved.xls", {"formula"}), expected);
    EXPECT_EQ(xlwt.Sheet(0).CellText(0, 5), "Fund 4");
}

}  // namespace
