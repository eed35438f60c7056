// The reader on hand-made BIFF8 streams: each record kind, the string
// table's continuation rules, formulas' cached results, and the clear
// errors for files it must refuse.

#include "core/tests/test_support.h"
#include "platform/tests/xls_test_support.h"
#include "platform/workbook.h"
#include "platform/xls/biff_reader.h"
#include "platform/xls/ole_container.h"
#include "platform/xls/xls_error.h"

#include <gtest/gtest.h>

namespace {

using platform::CellType;
using platform::Workbook;
using platform::xls::XlsErrc;
using platform::xls::XlsError;
using testing_support::TempDir;
using namespace xls_test;

// The six bytes that open a single-cell record: row, column and format index, counted from zero.
// The row comes first here, while CellText and TypeOf take the column first, so Cell3(1, 2) is
// looked up as CellText(2, 1).
std::string Cell3(std::uint16_t row, std::uint16_t col, std::uint16_t xf = 15)
{
    return U16(row) + U16(col) + U16(xf);
}

// The cell holds no text itself, just a zero-based index into the string table, so the stream also
// needs an Sst with more than `index` strings.
std::string LabelSst(std::uint16_t row, std::uint16_t col, std::uint32_t index)
{
    return Record(0x00FD, Cell3(row, col) + U32(index));
}

std::string Sst(std::uint32_t total, std::uint32_t unique, const std::string& strings)
{
    return Record(0x00FC, U32(total) + U32(unique) + strings);
}

// Takes ints, since a byte such as 0xFC does not fit a signed char in a braced list, and since "ü"
// in a UTF-8 literal would give two bytes instead of one.
std::string Latin1(std::initializer_list<int> bytes)
{
    std::string s;
    for (int b : bytes)
        s.push_back(static_cast<char>(b));
    return s;
}

std::string Utf16(const std::u16string& text)
{
    std::string s;
    for (char16_t c : text)
        s += U16(c);
    return s;
}

// Writes the stream as a file and reads it into `book`.
void Load(Workbook& book, const std::string& stream)
{
    TempDir dir;
    WriteXlsFile(dir / "t.xls", stream);
    book.Read(dir / "t.xls");
}

// Gives the code of the XlsError that reading the stream raises. An exception of another type is
// not caught here and fails the test by itself.
XlsErrc ReadError(const std::string& stream)
{
    Workbook book;
    try {
        Load(book, stream);
    } catch (const XlsError& e) {
        return e.code();
    }
    // ADD_FAILURE and not FAIL, because FAIL returns without a value and cannot stand in a
    // function that returns one. The code returned next is one that no reading case expects, so
    // the caller's comparison fails too.
    ADD_FAILURE() << "read without error";
    return XlsErrc::WriteFailed;
}

// The first string's count of 11 covers both pieces: 6 characters of one byte, then 5 of two bytes
// after the new flags byte. The third string's flags 0x0C announce a run count (2) and a phonetic
// size (4) before the characters; behind "ab" come two runs of 4 bytes and the 4 phonetic bytes.
TEST(XlsReader, SharedStringsContinueWithAFreshFlagsByte)
{
    // "Grüße " compressed in the SST record, then "Ωmega" as UTF-16 in a
    // CONTINUE that starts with flags 1; the next string starts right at
    // the second CONTINUE (no flags byte there) and is compressed Latin-1.
    const std::string sst = Sst(3, 3, U16(11) + U8(0) + Latin1({'G', 'r', 0xFC, 0xDF, 'e', ' '})) +
                            Record(0x003C, U8(1) + Utf16(u"Ωmega")) +
                            Record(0x003C, U16(3) + U8(0) + Latin1({0xE4, 0x80, 0xFF}) +
                                               // a rich string with 2 runs and 4 bytes of phonetic data
                                               U16(2) + U8(0x0C) + U16(2) + U32(4) + "ab" + U32(0x00010000) +
                                               U32(0x00050001) + U32(0xDEADBEEF));
    const std::string sheet = LabelSst(0, 0, 0) + LabelSst(1, 0, 1) + LabelSst(2, 0, 2);
    Workbook book;
    Load(book, BuildStream(MinimalGlobals() + sst, {{"Daten", sheet}}));
    const auto s = book.Sheet(0);
    EXPECT_EQ(s.CellText(0, 0), "Grüße Ωmega");
    EXPECT_EQ(s.CellText(0, 1), "ä\u0080ÿ");  // Latin-1: 0x80 is U+0080, not the euro sign
    EXPECT_EQ(s.CellText(0, 2), "ab");
}

// The phonetic block Excel stores after a Japanese text (an ExtRst): its
// header, the phonetic font and type, the reading as a length-prefixed
// UTF-16 text, and one run tying it to the first `base` characters.
std::string PhoneticBlock(const std::u16string& reading, std::uint16_t base)
{
    const std::string readingText = U16(static_cast<std::uint16_t>(reading.size())) + Utf16(reading);
    const std::string rest = U16(1) + U16(0x0030) +                                           // font, type
                             U16(1) + U16(static_cast<std::uint16_t>(reading.size())) + readingText +  // reading
                             U16(0) + U16(0) + U16(base);                                      // one run
    // The size leaves out the four bytes of the header itself. For a three-character reading
    // `rest` is 4 + 4 + 8 + 6 = 22 bytes and the whole block 26.
    return U16(1) + U16(static_cast<std::uint16_t>(rest.size())) + rest;
}

// The texts after the blocks are the sharpest check: a skip that is off by one byte would take the
// wrong bytes for the next string's length.
TEST(XlsReader, SharedStringsSkipThePhoneticBlockWhereverTheRecordEnds)
{
    // Texts with a phonetic block, plain and with formatting runs, each
    // followed by a further text: the block must be skipped whole, also
    // when the SST record ends inside it (the rest comes in a CONTINUE,
    // which then has no flags byte of its own).
    const std::string block1 = PhoneticBlock(u"ニホン", 2);
    const std::string block3 = PhoneticBlock(u"ジョウモン", 2);
    // Flags 0x05 are UTF-16 (0x01) plus phonetic data (0x04). The block's size stands before the
    // characters and the block itself after them, so string1 is 2 + 1 + 4 + 4 = 11 bytes and
    // block1 is appended separately.
    const std::string string1 = U16(2) + U8(0x05) + U32(static_cast<std::uint32_t>(block1.size())) + Utf16(u"日本");
    const std::string string2 = U16(10) + U8(0) + "Tonscherbe";
    // Flags 0x0D add formatting runs (0x08), so a run count precedes the block size, and the one
    // run of four bytes lies between the characters and the block. A reader has to skip the runs
    // before it reaches the phonetic data.
    const std::string string3 = U16(2) + U8(0x0D) + U16(1) + U32(static_cast<std::uint32_t>(block3.size())) +
                                Utf16(u"縄文") + U32(0x00050001);
    const std::string string4 = U16(4) + U8(0) + "Ende";
    const std::string strings = string1 + block1 + string2 + string3 + block3 + string4;
    const std::string head = U32(4) + U32(4);
    const std::size_t block1At = head.size() + string1.size();
    const std::size_t block3At = block1At + block1.size() + string2.size() + string3.size();
    std::vector<std::size_t> splits{0};  // 0: one record
    // Both ends are included: the first split leaves the whole block to the CONTINUE, the last one
    // ends the record exactly behind the block. With 8 bytes of head and 11 of string1, the 26
    // bytes of block1 give the positions 19 to 45.
    for (std::size_t at = block1At; at <= block1At + block1.size(); ++at)
        splits.push_back(at);
    for (std::size_t at = block3At; at <= block3At + block3.size(); ++at)
        splits.push_back(at);

    const std::string sheet = LabelSst(0, 0, 0) + LabelSst(1, 0, 1) + LabelSst(2, 0, 2) + LabelSst(3, 0, 3);
    for (const std::size_t split : splits) {
        const std::string payload = head + strings;
        // The CONTINUE gets no flags byte, because none of the cuts falls between the characters
        // of a text.
        const std::string sst = split == 0 ? Record(0x00FC, payload)
                                           : Record(0x00FC, payload.substr(0, split)) +
                                                 Record(0x003C, payload.substr(split));
        Workbook book;
        Load(book, BuildStream(MinimalGlobals() + sst, {{"Daten", sheet}}));
        const auto s = book.Sheet(0);
        EXPECT_EQ(s.CellText(0, 0), "日本") << "record ends at " << split;
        EXPECT_EQ(s.CellText(0, 1), "Tonscherbe") << "record ends at " << split;
        EXPECT_EQ(s.CellText(0, 2), "縄文") << "record ends at " << split;
        EXPECT_EQ(s.CellText(0, 3), "Ende") << "record ends at " << split;
    }
}

// An RK value keeps two flags in its lowest bits: bit 0 means divide by 100, bit 1 means the upper
// 30 bits are a signed integer. Without bit 1 those bits are the top of a double whose other bits
// are zero. So (1234 << 2) | 2 = 4938 gives 1234, and 0x3FF80000, the high half of 1.5, with bit 0
// set gives 0.015.
TEST(XlsReader, NumberRecordsInAllTheirForms)
{
    const std::string sheet =
        Record(0x027E, Cell3(0, 0) + U32((1234u << 2) | 2)) +                             // RK integer
        Record(0x027E, Cell3(0, 1) + U32((static_cast<std::uint32_t>(-1234) << 2) | 3)) +  // RK integer / 100
        Record(0x027E, Cell3(0, 2) + U32(0x3FF80000)) +                                    // RK 1.5
        Record(0x027E, Cell3(0, 3) + U32(0x3FF80000 | 1)) +                                // RK 1.5 / 100
        Record(0x0203, Cell3(0, 4) + F64(0.1)) +                                           // NUMBER
        Record(0x00BD, U16(1) + U16(2) + U16(15) + U32((7u << 2) | 2) + U16(15) + U32((8u << 2) | 2) + U16(15) +
                           U32(0x3FF80000) + U16(4));                                      // MULRK C2:E2
    Workbook book;
    Load(book, BuildStream(MinimalGlobals(), {{"Daten", sheet}}));
    const auto s = book.Sheet(0);
    EXPECT_EQ(s.CellText(0, 0), "1234");
    EXPECT_EQ(s.CellText(1, 0), "-12.34");
    EXPECT_EQ(s.CellText(2, 0), "1.5");
    EXPECT_EQ(s.CellText(3, 0), "0.015");
    EXPECT_EQ(s.CellText(4, 0), "0.1");
    // MULRK gives its row and first column once, then a format and an RK value per cell, and the
    // last column at the end: columns 2 to 4 of row 1 hold 7, 8 and 1.5.
    EXPECT_EQ(s.CellText(2, 1), "7");
    EXPECT_EQ(s.CellText(3, 1), "8");
    EXPECT_EQ(s.CellText(4, 1), "1.5");
    EXPECT_EQ(s.TypeOf(4, 1), CellType::Number);
}

// BOOLERR (0x0205) holds a value byte and then a kind byte, 0 for a boolean and 1 for an error
// code. The value 1 with kind 0 is thus true, while 0x07 with kind 1 is #DIV/0!. The RSTRING
// carries one formatting run after its text, which must not show up in the text.
TEST(XlsReader, TextBooleanAndErrorRecords)
{
    const std::string sheet =
        Record(0x0204, Cell3(0, 0) + Str16(Latin1({'K', 0xF6, 'r'}), 3, false)) +          // LABEL
        Record(0x00D6, Cell3(1, 0) + Str16(Utf16(u"Ωx"), 2, true) + U16(1) + U32(0x00050000)) +  // RSTRING
        Record(0x0205, Cell3(2, 0) + U8(1) + U8(0)) + Record(0x0205, Cell3(2, 1) + U8(0) + U8(0)) +
        Record(0x0205, Cell3(3, 0) + U8(0x07) + U8(1)) + Record(0x0205, Cell3(3, 1) + U8(0x2A) + U8(1)) +
        Record(0x0205, Cell3(3, 2) + U8(0x24) + U8(1));
    Workbook book;
    Load(book, BuildStream(MinimalGlobals(), {{"Daten", sheet}}));
    const auto s = book.Sheet(0);
    EXPECT_EQ(s.CellText(0, 0), "Kör");
    EXPECT_EQ(s.CellText(0, 1), "Ωx");
    EXPECT_EQ(s.CellText(0, 2), "WAHR");
    EXPECT_EQ(s.CellText(1, 2), "FALSCH");
    EXPECT_EQ(s.TypeOf(0, 2), CellType::Boolean);
    EXPECT_EQ(s.CellText(0, 3), "#DIV/0!");
    EXPECT_EQ(s.CellText(1, 3), "#N/A");
    EXPECT_EQ(s.CellText(2, 3), "#NUM!");
    EXPECT_EQ(s.TypeOf(0, 3), CellType::Error);
}

// The limits have to come from the cells with values: the farthest is at row 7, column 4, while
// DIMENSIONS ends at row 0 and the blanks reach row 60 and column 100. Either of those sources
// would give a wrong range.
TEST(XlsReader, BlankCellsAndWrongDimensionsDoNotMoveTheLastRowOrColumn)
{
    // DIMENSIONS claims one cell; formatted blanks lie further out.
    const std::string sheet = Record(0x0200, U32(0) + U32(1) + U16(0) + U16(1) + U16(0)) +
                              Record(0x0203, Cell3(0, 0) + F64(1)) + Record(0x0203, Cell3(7, 4) + F64(2)) +
                              Record(0x0201, Cell3(50, 100)) +
                              Record(0x00BE, U16(60) + U16(10) + U16(15) + U16(15) + U16(15) + U16(12));
    Workbook book;
    Load(book, BuildStream(MinimalGlobals(), {{"Daten", sheet}}));
    const auto s = book.Sheet(0);
    EXPECT_EQ(s.LastRow(), 7u);
    EXPECT_EQ(s.LastCol(), 4u);
    EXPECT_EQ(s.CellText(0, 0), "1");  // A1 is not lost
    EXPECT_EQ(s.TypeOf(100, 50), CellType::Empty);
    EXPECT_EQ(s.CellText(11, 60), "");
}

// `result` must be the eight bytes of the cached value, from F64 or SpecialResult. The formula
// itself stays 7, so a test that expects another value, such as 2.5, shows that the cached result
// is read and nothing is calculated.
std::string Formula(std::uint16_t row, std::uint16_t col, const std::string& result, std::uint16_t flags = 0)
{
    // Tokens: the integer 7 (ptgInt).
    return Record(0x0006, Cell3(row, col) + result + U16(flags) + U32(0) + U16(3) + U8(0x1E) + U16(7));
}

// Stands where a double would: 0xFFFF in the last two bytes marks the result as no number. The
// first byte gives the type (0 text, 1 boolean, 2 error, 3 empty), the third the boolean or error
// code. For a text the characters follow in a STRING record.
std::string SpecialResult(std::uint8_t type, std::uint8_t value)
{
    return U8(type) + U8(0) + U8(value) + U8(0) + U8(0) + U8(0) + U16(0xFFFF);
}

TEST(XlsReader, FormulasGiveTheirCachedResults)
{
    const std::string sheet =
        Formula(0, 0, F64(2.5)) +
        // Text result in STRING, carried on in a CONTINUE that switches to UTF-16.
        Formula(1, 0, SpecialResult(0, 0)) + Record(0x0207, U16(6) + U8(0) + "abc") + Record(0x003C, U8(1) + Utf16(u"Ωde")) +
        Formula(2, 0, SpecialResult(1, 1)) + Formula(3, 0, SpecialResult(2, 0x0F)) + Formula(4, 0, SpecialResult(3, 0))
        // An empty result with the calculate-on-open flag: not known.
        + Formula(5, 0, SpecialResult(3, 0), 0x0003) + Formula(6, 0, F64(4), 0x0003);
    Workbook book;
    Load(book, BuildStream(MinimalGlobals(), {{"Daten", sheet}}));
    const auto s = book.Sheet(0);
    EXPECT_EQ(s.CellText(0, 0), "2.5");
    EXPECT_EQ(s.CellText(0, 1), "abcΩde");
    EXPECT_EQ(s.CellText(0, 2), "WAHR");
    EXPECT_EQ(s.CellText(0, 3), "#VALUE!");
    EXPECT_EQ(s.CellText(0, 4), "");
    EXPECT_EQ(s.TypeOf(0, 4), CellType::Empty);
    EXPECT_EQ(s.CellText(0, 5), "");
    // Rows 4 and 5 have the same empty result and differ just in the flags: without them the cell
    // is empty, with 0x0003 its value is unknown. The number in row 6 keeps its value despite the
    // same flags.
    EXPECT_EQ(s.TypeOf(0, 5), CellType::Unknown);
    EXPECT_EQ(s.NumberAt(0, 5), 0);
    EXPECT_EQ(s.CellText(0, 6), "4");
    EXPECT_EQ(s.LastRow(), 6u);  // a formula with an empty or unknown result is still a used cell
}

// A long cached formula text whose characters run on through CONTINUE
// records without a flags byte at their start (cut into records of 8,224
// bytes, a two-byte character split between two of them), with nothing
// else in the record sizes; a text whose sizes add up to neither layout
// costs the cached result, not the workbook.
struct LongFormulaTextCase {
    const char* name;
    bool wide;
    std::size_t missingBytes;  // cut from the end of the last record
};

// GoogleTest finds this overload through the argument's namespace and prints the name in place of
// the struct's raw bytes.
void PrintTo(const LongFormulaTextCase& c, std::ostream* out) { *out << c.name; }

class XlsReaderLongFormulaText : public testing::TestWithParam<LongFormulaTextCase> {};

TEST_P(XlsReaderLongFormulaText, IsReadWholeOrLeftUnknown)
{
    const LongFormulaTextCase& c = GetParam();
    constexpr std::uint16_t kCount = 10000;
    // These three bytes belong to the STRING record's data and count towards its size. That leaves
    // 8,221 bytes for characters in the first record, an odd number, so a two-byte character is
    // cut at the boundary.
    std::string bytes = U16(kCount) + U8(c.wide ? 1 : 0);
    std::string expected;
    for (std::uint16_t i = 0; i < kCount; ++i) {
        if (c.wide) {
            const auto unit = static_cast<char16_t>(0x0391 + i % 24);  // Greek capitals, two UTF-8 bytes each
            bytes += U16(unit);
            // The UTF-8 form of a code point from U+0080 to U+07FF: the upper bits go after 0xC0,
            // the lower six after 0x80. U+0391 gives 0xCE 0x91.
            expected += static_cast<char>(0xC0 | (unit >> 6));
            expected += static_cast<char>(0x80 | (unit & 0x3F));
        } else {
            // The CONTINUE opens with character 8,221, an 'f', which a reader must take as text
            // and not as a flags byte.
            bytes += static_cast<char>('a' + i % 26);
            expected += static_cast<char>('a' + i % 26);
        }
    }
    // The declared count stays at 10,000, so with one byte gone the sizes fit no layout.
    bytes.resize(bytes.size() - c.missingBytes);
    constexpr std::size_t kPiece = 8224;
    std::string sheet = Formula(0, 0, SpecialResult(0, 0));
    for (std::size_t at = 0; at < bytes.size(); at += kPiece)
        sheet += Record(at == 0 ? 0x0207 : 0x003C, bytes.substr(at, kPiece));
    // A cell behind the long text: it is found only if reading goes on at the right record after
    // the text, whether that was whole or cut short.
    sheet += Record(0x0203, Cell3(0, 1) + F64(42));

    Workbook book;
    Load(book, BuildStream(MinimalGlobals(), {{"Daten", sheet}}));
    TempDir dir;
    book.Write(dir / "out.xls");
    Workbook back;
    back.Read(dir / "out.xls");
    // The same checks run on the saved copy, so an unknown result has to come back as unknown and
    // not as an empty text.
    for (const Workbook* read : {&book, &back}) {
        const auto s = read->Sheet(0);
        if (c.missingBytes == 0) {
            EXPECT_EQ(s.TypeOf(0, 0), CellType::Text);
            EXPECT_EQ(s.CellText(0, 0), expected);
        } else {
            EXPECT_EQ(s.TypeOf(0, 0), CellType::Unknown);
            EXPECT_EQ(s.CellText(0, 0), "");
        }
        EXPECT_EQ(s.CellText(1, 0), "42");
    }
}

INSTANTIATE_TEST_SUITE_P(Layouts, XlsReaderLongFormulaText,
                         testing::Values(LongFormulaTextCase{"OneByteCharacters", false, 0},
                                         LongFormulaTextCase{"TwoByteCharacters", true, 0},
                                         LongFormulaTextCase{"OneByteCharactersCutShort", false, 1},
                                         LongFormulaTextCase{"TwoByteCharactersCutShort", true, 1}),
                         [](const testing::TestParamInfo<LongFormulaTextCase>& c) { return std::string(c.param.name); });

TEST(XlsReader, CellsInAnyOrderAndCellsNamedTwice)
{
    // Rows and columns backwards; a cell written twice keeps the value read
    // last, also when a formula is replaced by a number or the other way.
    std::string sheet;
    // Starts at the last row, so every new row lies before the ones already read. The column is r
    // % 200, which puts row 20000 in column 0 and row 5 in column 5.
    for (int r = 20000; r >= 0; --r)
        sheet += Record(0x0203, Cell3(static_cast<std::uint16_t>(r), static_cast<std::uint16_t>(r % 200)) + F64(r));
    sheet += Record(0x0203, Cell3(5, 3) + F64(1)) + Record(0x0203, Cell3(5, 1) + F64(2)) +
             Record(0x0203, Cell3(5, 3) + F64(3));
    // In row 6 the number has to displace the formula as well as its cached 4; in row 7 the
    // formula comes last and its 7 counts.
    sheet += Formula(6, 0, F64(4)) + Record(0x0203, Cell3(6, 0) + F64(5));
    sheet += Record(0x0203, Cell3(7, 0) + F64(6)) + Formula(7, 0, F64(7));
    Workbook book;
    Load(book, BuildStream(MinimalGlobals(), {{"Daten", sheet}}));
    const auto s = book.Sheet(0);
    EXPECT_EQ(s.LastRow(), 20000u);
    EXPECT_EQ(s.CellText(20000 % 200, 20000), "20000");
    EXPECT_EQ(s.CellText(3, 5), "3");
    EXPECT_EQ(s.CellText(1, 5), "2");
    EXPECT_EQ(s.CellText(5, 5), "5");
    EXPECT_EQ(s.CellText(0, 6), "5");
    EXPECT_EQ(s.CellText(0, 7), "7");

    TempDir dir;
    // A formula still kept for A7 would be written and read back as 4, so the saved file is
    // checked as well.
    book.Write(dir / "out.xls");
    Workbook back;
    back.Read(dir / "out.xls");
    EXPECT_EQ(back.Sheet(0).CellText(0, 6), "5");
    EXPECT_EQ(back.Sheet(0).CellText(0, 7), "7");
    EXPECT_EQ(back.Sheet(0).CellText(3, 5), "3");
}

// A blank record for a cell read before: it gives a value its format and
// never takes the value away; a value read after a blank replaces it.
struct BlankCase {
    const char* name;
    std::string records;
    std::vector<std::string> row1;  // A1, B1, C1 as read and as read back after a save
    std::uint16_t xfA1;
};

void PrintTo(const BlankCase& c, std::ostream* out) { *out << c.name; }

std::string Blank(std::uint16_t row, std::uint16_t col, std::uint16_t xf) { return Record(0x0201, Cell3(row, col, xf)); }

// Writes one byte per character, so the text should be ASCII: its size in bytes is also the
// character count.
std::string Label(std::uint16_t row, std::uint16_t col, const std::string& text, std::uint16_t xf = 15)
{
    return Record(0x0204, Cell3(row, col, xf) + Str16(text, static_cast<std::uint16_t>(text.size()), false));
}

std::string MulBlankA1C1(std::uint16_t xf)
{
    return Record(0x00BE, U16(0) + U16(0) + U16(xf) + U16(xf) + U16(xf) + U16(2));
}

// The blanks' format numbers differ from the default 15, so xfA1 tells which record set the
// format. In BlankBetweenTwoValues the formats run 15, 5, 7 and the values 1, none, 2, leaving 2
// with format 7. BlankAfterBlank puts two blanks in C1 before A1 is read, so A1 has to be sorted
// to the front.
std::vector<BlankCase> BlankCases()
{
    const std::string keep42 = Label(0, 0, "keep") + Record(0x0203, Cell3(0, 1) + F64(42));
    return {
        {"BlankAfterText", Label(0, 0, "keep") + Blank(0, 0, 5), {"keep", "", ""}, 5},
        {"MulBlankAfterTheRowsCells", keep42 + MulBlankA1C1(6), {"keep", "42", ""}, 6},
        {"BlankBetweenTwoValues", Record(0x0203, Cell3(0, 0) + F64(1)) + Blank(0, 0, 5) +
                                      Record(0x0203, Cell3(0, 0, 7) + F64(2)), {"2", "", ""}, 7},
        {"ValueAfterBlank", Blank(0, 0, 5) + Label(0, 0, "later", 8), {"later", "", ""}, 8},
        {"BlankAfterFormula", Formula(0, 0, F64(2.5)) + Blank(0, 0, 5), {"2.5", "", ""}, 5},
        {"BlankAfterBlank", Blank(0, 2, 5) + Blank(0, 2, 9) + Label(0, 0, "a"), {"a", "", ""}, 15},
    };
}

class XlsReaderBlanks : public testing::TestWithParam<BlankCase> {};

TEST_P(XlsReaderBlanks, AreFormatsAndKeepTheValuesReadBefore)
{
    const BlankCase& c = GetParam();
    const std::string stream = BuildStream(MinimalGlobals(), {{"Daten", c.records}});
    // Reads into the plain data model first, since the cell's format index can be looked at there.
    platform::xls::WorkbookData data;
    platform::xls::ReadWorkbookStream(stream, data);
    const auto& cells = data.sheets.at(0).worksheet->rows.at(0).cells;
    ASSERT_FALSE(cells.empty());
    ASSERT_EQ(cells.front().col, 0u);
    EXPECT_EQ(cells.front().xf, c.xfA1);

    Workbook book;
    Load(book, stream);
    TempDir dir;
    book.Write(dir / "out.xls");
    Workbook back;
    back.Read(dir / "out.xls");
    for (std::uint32_t col = 0; col < c.row1.size(); ++col) {
        EXPECT_EQ(book.Sheet(0).CellText(col, 0), c.row1[col]) << "column " << col;
        EXPECT_EQ(back.Sheet(0).CellText(col, 0), c.row1[col]) << "column " << col << " after the save";
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, XlsReaderBlanks, testing::ValuesIn(BlankCases()),
                         [](const testing::TestParamInfo<BlankCase>& c) { return std::string(c.param.name); });

// The row's columns come in the order 4, 1, 2, 0, 4, so a later run has to be merged into the
// cells already kept for the row, and the second value of column 4 (15) replaces 14.
TEST(XlsReader, CellsOfARowInterruptedByOtherRowsAreAllKept)
{
    // Row 1's cells come in three runs between cells of rows 2 and 0; its
    // text formula's STRING follows the formula in the second run.
    const std::string sheet = Record(0x0203, Cell3(1, 4) + F64(14)) + Record(0x0203, Cell3(2, 0) + F64(20)) +
                              Record(0x0203, Cell3(1, 1) + F64(11)) + Formula(1, 2, SpecialResult(0, 0)) +
                              Record(0x0207, U16(3) + U8(0) + "abc") + Record(0x0203, Cell3(0, 7) + F64(7)) +
                              Record(0x0203, Cell3(1, 0) + F64(10)) + Record(0x0203, Cell3(1, 4) + F64(15));
    Workbook book;
    Load(book, BuildStream(MinimalGlobals(), {{"Daten", sheet}}));
    const auto s = book.Sheet(0);
    const std::vector<std::pair<std::uint32_t, std::string>> row1{{0, "10"}, {1, "11"}, {2, "abc"}, {3, ""}, {4, "15"}};
    for (const auto& [col, text] : row1)
        EXPECT_EQ(s.CellText(col, 1), text) << "column " << col;
    EXPECT_EQ(s.CellText(0, 2), "20");
    EXPECT_EQ(s.CellText(7, 0), "7");
    EXPECT_EQ(s.LastCol(), 7u);
}

TEST(XlsReader, OnlyWorksheetsAreListedButAllAreKept)
{
    const std::string chart = Record(0x1001, U16(0)) + Record(0x1002, U32(0) + U32(0) + U32(100) + U32(100));
    Workbook book;
    Load(book, BuildStream(MinimalGlobals(), {{"Eins", Record(0x0203, Cell3(0, 0) + F64(1))},
                                              {"Diagramm", chart, 2, 0x0020},
                                              {"Zwei", Record(0x0203, Cell3(0, 0) + F64(2))}}));
    EXPECT_EQ(book.SheetNames(), (std::vector<std::string>{"Eins", "Zwei"}));
    // Sheet indexes count worksheets alone: "Zwei" is third in the file but has index 1.
    EXPECT_EQ(book.Sheet(1).CellText(0, 0), "2");
}

struct RefusedCase {
    const char* name;
    std::string stream;
    XlsErrc expected;
};

TEST(XlsReader, RefusesFilesItCannotReadWithAClearError)
{
    const std::string cell = Record(0x0203, Cell3(0, 0) + F64(1));
    const std::string good = BuildStream(MinimalGlobals(), {{"Daten", cell}});
    std::string biff5 = good;
    biff5[4 + 1] = 0x05;  // BOF version 0x0500
    std::string twoAtOnePlace = BuildStream(MinimalGlobals(), {{"A", cell}, {"B", cell}});
    // Make the second BOUNDSHEET point where the first does.
    const std::size_t first = twoAtOnePlace.find(std::string("\x85\x00", 2));
    // The length 2 is given because the search string would otherwise end at its zero byte.
    // Searching from one byte after the first hit finds the second sheet's record.
    const std::size_t second = twoAtOnePlace.find(std::string("\x85\x00", 2), first + 1);
    // The four bytes after the record header are the sheet's stream position; copying them sends
    // both names to the same substream.
    twoAtOnePlace.replace(second + 4, 4, twoAtOnePlace.substr(first + 4, 4));
    std::string beyond = good;
    beyond.replace(good.find(std::string("\x85\x00", 2)) + 4, 4, U32(1000000));

    // The two shortened streams differ in what is lost: 4 bytes are the closing EOF record, so the
    // remaining records are whole but the end is missing, while 6 bytes also cut into the record
    // before it. "string index" has one string, so index 1 is past the end, and column 300 is
    // beyond the format's last column, 255.
    const std::vector<RefusedCase> cases{
        {"BIFF5", biff5, XlsErrc::OldFormat},
        {"BIFF4", Record(0x0409, U16(0) + U16(0x10)) + Eof(), XlsErrc::OldFormat},
        {"encrypted", BuildStream(Record(0x002F, U16(1) + std::string(52, '\0')) + MinimalGlobals(), {{"Daten", cell}}),
         XlsErrc::Encrypted},
        {"no BOF", Record(0x0203, Cell3(0, 0) + F64(1)), XlsErrc::MissingBof},
        {"cut short", good.substr(0, good.size() - 6), XlsErrc::Truncated},
        {"no EOF", good.substr(0, good.size() - 4), XlsErrc::MissingEof},
        {"string index", BuildStream(MinimalGlobals() + Sst(1, 1, U16(1) + U8(0) + "a"), {{"Daten", LabelSst(0, 0, 1)}}),
         XlsErrc::BadSharedString},
        {"column 300", BuildStream(MinimalGlobals(), {{"Daten", Record(0x0203, Cell3(0, 300) + F64(1))}}),
         XlsErrc::BadRecord},
        {"two sheets at one place", twoAtOnePlace, XlsErrc::BadSheetPosition},
        {"sheet beyond the stream", beyond, XlsErrc::BadSheetPosition},
        {"no sheets", Bof(0x0005) + MinimalGlobals() + Eof(), XlsErrc::NoSheets},
    };
    for (const RefusedCase& c : cases)
        EXPECT_EQ(ReadError(c.stream), c.expected) << c.name;
}

TEST(XlsReader, RefusesFilesThatAreNoExcel97Workbook)
{
    TempDir dir;
    Workbook book;
    auto codeOf = [&](const std::string& path) {
        try {
            book.Read(path);
        } catch (const XlsError& e) {
            return e.code();
        }
        return XlsErrc::WriteFailed;
    };
    testing_support::WriteFile(dir / "text.xls", "Kultur;Land;Fundort\n");
    EXPECT_EQ(codeOf(dir / "text.xls"), XlsErrc::NotCompoundDocument);

    platform::xls::OleDocument excel95;
    // The stream's name "Book" has to be enough for OldFormat, as its 600 bytes are zeros and hold
    // no usable records.
    excel95.entries.push_back(platform::xls::OleEntry{"Book", false, std::string(600, '\0'), {}, {}});
    platform::xls::WriteCompoundFile(dir / "excel95.xls", excel95, {});
    EXPECT_EQ(codeOf(dir / "excel95.xls"), XlsErrc::OldFormat);

    platform::xls::OleDocument word;
    word.entries.push_back(platform::xls::OleEntry{"WordDocument", false, "x", {}, {}});
    platform::xls::WriteCompoundFile(dir / "word.doc", word, {});
    EXPECT_EQ(codeOf(dir / "word.doc"), XlsErrc::NoWorkbookStream);

    EXPECT_THROW(book.Read(dir / "missing.xls"), core::IoError);
}

TEST(XlsReader, AFailedReadKeepsTheWorkbookAsItWas)
{
    Workbook book;
    book.AddSheet("Alt").SetText(0, 0, "bleibt");
    EXPECT_EQ(ReadError(Record(0x0409, U16(0) + U16(0x10)) + Eof()), XlsErrc::OldFormat);
    TempDir dir;
    WriteXlsFile(dir / "biff4.xls", Record(0x0409, U16(0) + U16(0x10)) + Eof());
    EXPECT_THROW(book.Read(dir / "biff4.xls"), XlsError);
    // The old sheet must survive, so a read may not clear the workbook before the new contents are
    // complete.
    EXPECT_EQ(book.SheetNames(), std::vector<std::string>{"Alt"});
    EXPECT_EQ(book.Sheet(0).CellText(0, 0), "bleibt");
}

TEST(XlsReader, ErrorMessagesNameTheFile)
{
    TempDir dir;
    WriteXlsFile(dir / "locked.xls",
                 BuildStream(Record(0x002F, U16(1) + std::string(52, '\0')) + MinimalGlobals(), {{"Daten", ""}}));
    Workbook book;
    try {
        book.Read(dir / "locked.xls");
        FAIL();
    } catch (const XlsError& e) {
        EXPECT_NE(std::string(e.what()).find("password"), std::string::npos) << e.what();
        EXPECT_NE(std::string(e.what()).find(dir / "locked.xls"), std::string::npos) << e.what();
    }
}

}  // namespace
