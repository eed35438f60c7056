/*
 * Builds BIFF8 records as plain byte strings and joins them into the workbook stream the row tests
 * work on. Token builders such as Ref and Area return formula bytes, which Formula and Name wrap
 * with their length; drawing builders nest in the same way. RowsSample appends these pieces in
 * stream order and leaves the BOF, EOF and sheet offsets to BuildStream. Rows and columns count
 * from 0, so row 5, column 1 is B6. Several length fields are sums worked out by hand, so a change
 * to a body must be carried into them.
 */
#include "platform/tests/xls_row_sample.h"

#include "platform/tests/xls_test_support.h"

#include <string>

namespace xls_test {

std::string Number(std::uint16_t row, std::uint16_t col, double value)
{
    return Record(0x0203, U16(row) + U16(col) + U16(15) + F64(value));
}

std::string Formula(std::uint16_t row, std::uint16_t col, const std::string& tokens, std::optional<double> value,
                    std::uint16_t flags)
{
    // Both forms fill the same 8 bytes. Without a value they are 1 type byte (3 for an empty
    // result), 5 zero bytes and 0xFFFF, which marks the field as something other than a double.
    const std::string result = value ? F64(*value) : U8(3) + std::string(5, '\0') + U16(0xFFFF);
    return Record(0x0006, U16(row) + U16(col) + U16(15) + result + U16(flags) + U32(0) +
                              U16(static_cast<std::uint16_t>(tokens.size())) + tokens);
}

std::string Ref(std::uint16_t row, std::uint16_t col) { return U8(0x44) + U16(row) + U16(col); }
std::string Exp(std::uint16_t row, std::uint16_t col) { return U8(0x01) + U16(row) + U16(col); }

std::string Note(std::uint16_t row, std::uint16_t col, std::uint16_t id)
{
    return Record(0x001C, U16(row) + U16(col) + U16(0) + U16(id) + Str16("Anna", 4, false) + U8(0));
}

namespace {

// Puts a zero byte after each character, which is UTF-16LE for ASCII input only: "ab" becomes 61
// 00 62 00.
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

std::string Area(std::uint16_t first, std::uint16_t last, std::uint16_t col)
{
    return U8(0x25) + U16(first) + U16(last) + U16(col) + U16(col);
}
// A function token with one argument and function number 4, SUM. It must come after the tokens of
// its argument, as formulas are stored in postfix order.
std::string Sum() { return U8(0x42) + U8(1) + U16(4); }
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

// The length is a parameter of its own because a container may announce more bytes than `body`
// holds: the rest of its contents then follows in later drawing records.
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
    // Nine 16-bit fields make 18 bytes, or 26 with the atom header. With 16 for the shape atom and
    // 8 for the empty client data, the body has 50 bytes, which is kDropDownLength; a comment's
    // text box header adds 8 to reach kCommentShapeLength.
    const std::string anchor = U16(3) + U16(1) + U16(0) + U16(row) + U16(0) + U16(3) + U16(0) + U16(row + 4) + U16(0);
    return Atom(0xF00A, U32(id) + U32(0xA00)) + Atom(0xF010, anchor) + Atom(0xF011, "");
}
// The autofilter's drop-down button of column A: its shape and OBJ.
std::string DropDownRecords()
{
    const std::string shape = Art(0x000F, 0xF004, CommentShapeBody(1027, 0), kDropDownLength);
    // The 18 counts the bytes after the first two fields: three 16-bit fields and 12 zeros. The
    // closing U32(0) is the end marker of the sub-records. Object id 3 follows the ids 1 and 2 of
    // the comments.
    const std::string obj = U16(0x15) + U16(18) + U16(0x14) + U16(3) + U16(0x0100 | 0x2000) + std::string(12, '\0') + U32(0);
    return Record(0x00EC, shape) + Record(0x005D, obj);
}

std::string CommentRecords(std::uint16_t id, const std::string& text)
{
    // `id` must equal the id given to Note for the same cell, since that number is what links the
    // comment to its drawing object.
    const std::string obj = U16(0x15) + U16(18) + U16(0x19) + U16(id) + U16(0x4011) + std::string(12, '\0') +
                            U16(0x0D) + U16(22) + std::string(22, '\0') + U32(0);
    // The 16 is the byte length of the formatting runs in the second 0x003C record below: two runs
    // of 8 bytes, one at character 0 and one at the end of the text.
    const std::string txo = U16(0x0212) + U16(0) + std::string(6, '\0') + U16(static_cast<std::uint16_t>(text.size())) +
                            U16(16) + U16(0) + U16(0);
    // The order matters: the object, then the text box atom that completes the shape begun in the
    // drawing record before, then the text object with its characters and its runs in two
    // continuation records.
    return Record(0x005D, obj) + Record(0x00EC, Atom(0xF00D, "")) + Record(0x01B6, txo) +
           Record(0x003C, U8(0) + text) + Record(0x003C, U16(0) + U16(0) + U32(0) + U16(static_cast<std::uint16_t>(text.size())) + U16(0) + U32(0));
}

std::string HyperLink(std::uint16_t row, std::uint16_t col, const std::string& url)
{
    // The explicit length of 16 keeps the zero bytes inside the identifier; a string made from the
    // bare literal would end at the first of them.
    static const std::string linkId("\xD0\xC9\xEA\x79\xF9\xBA\xCE\x11\x8C\x82\x00\xAA\x00\x4B\xA9\x0B", 16);
    static const std::string urlId("\xE0\xC9\xEA\x79\xF9\xBA\xCE\x11\x8C\x82\x00\xAA\x00\x4B\xA9\x0B", 16);
    // The terminating zero is part of the counted length, which is in bytes: a url of 23
    // characters gives (23 + 1) * 2 = 48.
    const std::string wide = Utf16(url) + U16(0);
    return Record(0x01B8, U16(row) + U16(row) + U16(col) + U16(col) + linkId + U32(2) + U32(0x03) + urlId +
                              U32(static_cast<std::uint32_t>(wide.size())) + wide);
}

std::string ToolTip(std::uint16_t row, std::uint16_t col, const std::string& text)
{
    // The payload begins with the record's own number again, before the cell range.
    return Record(0x0800, U16(0x0800) + U16(row) + U16(row) + U16(col) + U16(col) + Utf16(text) + U16(0));
}

}  // namespace

// Daten: A1:B8 records ("Fund 0".."Fund 7", 0..70), formulas in C, D, E,
// F, G and H, two comments, two links, a validation, a conditional format,
// an autofilter with a drop-down button; names "Funde" (A2:C6), the filter range (A1:B8) and
// "Zweite" on the other sheet.
std::string RowsSample()
{
    std::string globals = MinimalGlobals();
    globals += Record(0x01AE, U16(2) + U16(0x0401));
    // Two entries, each a workbook index with a first and last sheet: entry 0 is sheet 0 (Daten),
    // entry 1 is sheet 1 (Zweite). The first argument of Area3d picks one of them.
    globals += Record(0x0017, U16(2) + U16(0) + U16(0) + U16(0) + U16(0) + U16(1) + U16(1));
    globals += Name(0, "Funde", 0, Area3d(0, 1, 5, 0, 2));
    // Here itab is 1, which ties the name to the first sheet; the names with itab 0 belong to the
    // whole workbook.
    globals += Name(0x0021, "\x0D", 1, Area3d(0, 0, 7, 0, 1));
    globals += Name(0, "Zweite", 0, Area3d(1, 0, 3, 0, 0));

    std::string sheet = Record(0x009D, U16(2));  // AUTOFILTERINFO
    for (std::uint16_t r = 0; r < 8; ++r) {
        sheet += Label(r, 0, "Fund " + std::to_string(r));
        sheet += Number(r, 1, r * 10);
    }
    // The stored results agree with the data, where column B holds ten times the row index: B6 is
    // 50, and the sum of B2:B7 below is 10 + 20 + ... + 60 = 210.
    sheet += Formula(1, 2, Ref(5, 1), 50);
    sheet += Formula(2, 2, Area(1, 6, 1) + Sum(), 210);
    // D2:D4 = B + 1, shared.
    sheet += Formula(1, 3, Exp(1, 3), 11, 0x08);
    // The shared formula follows the FORMULA record of its first cell, D2. Its 9 token bytes are a
    // relative reference (5), the integer 1 (3) and the plus sign (1). In 0xC0FE the two top bits
    // mark row and column as relative and the low byte 0xFE is -2, so column D reads column B.
    sheet += Record(0x04BC, U16(1) + U16(3) + U8(3) + U8(3) + U8(0) + U8(3) + U16(9) +
                                U8(0x4C) + U16(0) + U16(0xC0FE) + U8(0x1E) + U16(1) + U8(0x03));
    sheet += Formula(2, 3, Exp(1, 3), 21, 0x08);
    sheet += Formula(3, 3, Exp(1, 3), 31, 0x08);
    // E2: an array formula {=B2*2}.
    sheet += Formula(1, 4, Exp(1, 4), 20);
    // The array's tokens stand here, while the cell itself holds only the Exp token pointing to
    // row 1, column 4. Their length is 5 for the reference, 3 for the integer and 1 for the
    // multiplication, so 9.
    sheet += Record(0x0221, U16(1) + U16(1) + U8(4) + U8(4) + U16(0) + U32(0) + U16(9) + Ref(1, 1) + U8(0x1E) +
                                U16(2) + U8(0x05));
    sheet += Formula(1, 5, Ref(2, 1), 20);
    // H1: =A1, with an empty result.
    sheet += Formula(0, 7, Ref(0, 0), std::nullopt);
    // G7: {=B7*2}.
    sheet += Formula(6, 6, Exp(6, 6), 120);
    sheet += Record(0x0221, U16(6) + U16(6) + U8(6) + U8(6) + U16(0) + U32(0) + U16(9) + Ref(6, 1) + U8(0x1E) +
                                U16(2) + U8(0x05));

    // The length 40 is 8 + 16 for the first atom and 8 + 8 for the second.
    const std::string group = Art(0x000F, 0xF004, Atom(0xF009, std::string(16, '\0')) + Atom(0xF00A, U32(1024) + U32(5)), 40);
    // Everything inside the group container: 48 for the group shape with its header, 2 * (8 + 58)
    // for the comments and 8 + 50 for the button, 238 in all. Adding or removing a shape changes
    // this sum and the shape count 4 below.
    const std::uint32_t spgr = 48 + 2 * (8 + kCommentShapeLength) + 8 + kDropDownLength;
    const std::string first = Art(0x000F, 0xF002, "", 16 + 8 + spgr) + Atom(0xF008, U32(4) + U32(1027)) +
                              Art(0x000F, 0xF003, "", spgr) + group +
                              Art(0x000F, 0xF004, CommentShapeBody(1025, 2), kCommentShapeLength);
    // The first comment's shape is the last thing in this record and lacks its text box, which
    // CommentRecords supplies. The second comment and the button continue the same container in
    // records of their own.
    sheet += Record(0x00EC, first) + CommentRecords(1, "Kommentar zwei");
    sheet += Record(0x00EC, Art(0x000F, 0xF004, CommentShapeBody(1026, 4), kCommentShapeLength)) +
             CommentRecords(2, "Kommentar vier");
    sheet += DropDownRecords();
    sheet += Note(2, 0, 1) + Note(4, 0, 2);
    sheet += Record(0x023E, U16(0x06B6) + std::string(16, '\0'));
    // A7:B8 greater than $B$8.
    sheet += Record(0x01B0, U16(1) + U16(2) + U16(6) + U16(7) + U16(0) + U16(1) + U16(1) + U16(6) + U16(7) + U16(0) + U16(1));
    // The first 5 after the comparison is the length of the one reference token at the end; the
    // second formula has length 0.
    sheet += Record(0x01B1, U8(1) + U8(5) + U16(5) + U16(0) + std::string(6, '\0') + Ref(7, 1));
    sheet += HyperLink(3, 0, "http://example.org/drei") + ToolTip(3, 0, "drei");
    sheet += HyperLink(5, 1, "http://example.org/fuenf");
    sheet += Record(0x01B2, U16(0) + U32(0) + U32(0) + U32(0xFFFFFFFF) + U32(1));
    // An empty prompt or error text is stored as one zero character instead of a string of length
    // 0.
    const std::string empty = U16(1) + U8(0) + U8(0);
    // Two formulas of 3 bytes each hold the limits 0 and 100. The last five fields are one range,
    // rows 1 to 6 of column 1, which is B2:B7.
    sheet += Record(0x01BE, U32(1) + empty + empty + empty + empty + U16(3) + U16(0) + U8(0x1E) + U16(0) + U16(3) +
                                U16(0) + U8(0x1E) + U16(100) + U16(1) + U16(1) + U16(6) + U16(1) + U16(1));
    return BuildStream(globals, {{"Daten", sheet}, {"Zweite", Number(0, 0, 1)}});
}

}  // namespace xls_test
