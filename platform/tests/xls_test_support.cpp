/*
 * Turns numbers and strings into little-endian bytes, wraps them into records and joins these into
 * whole workbook streams for the tests. BuildStream adds the sheet directory with the offset of
 * each sheet, and WriteXlsFile puts the finished stream into a compound file. The second half goes
 * the other way for text dumps: ParseCells splits lines at tabs, undoes the escapes and gives a
 * map ordered by sheet, row and column.
 */
#include "platform/tests/xls_test_support.h"

#include "platform/xls/ole_container.h"

#include <charconv>
#include <cstring>
#include <sstream>

namespace xls_test {

std::string U8(std::uint8_t v) { return std::string(1, static_cast<char>(v)); }

std::string U16(std::uint16_t v) { return {static_cast<char>(v & 0xFF), static_cast<char>(v >> 8)}; }

std::string U32(std::uint32_t v) { return U16(static_cast<std::uint16_t>(v & 0xFFFF)) + U16(static_cast<std::uint16_t>(v >> 16)); }

std::string F64(double v)
{
    // The bits are copied into an integer and shifted out from the lowest byte up, so the result
    // is little-endian whatever the byte order of the machine.
    std::uint64_t bits;
    std::memcpy(&bits, &v, 8);
    std::string out;
    for (int i = 0; i < 8; ++i)
        out.push_back(static_cast<char>((bits >> (8 * i)) & 0xFF));
    return out;
}

std::string Record(std::uint16_t id, const std::string& payload)
{
    // The length field has 16 bits and counts the payload without the 4 header bytes. Longer
    // contents have to be split by the caller into 0x003C records.
    return U16(id) + U16(static_cast<std::uint16_t>(payload.size())) + payload;
}

// `count` is in characters, not bytes, so the caller passes it: wide text has two bytes for each
// UTF-16 unit.
std::string Str16(const std::string& chars, std::uint16_t count, bool wide)
{
    return U16(count) + U8(wide ? 1 : 0) + chars;
}

std::string Str8(const std::string& ascii)
{
    return U8(static_cast<std::uint8_t>(ascii.size())) + U8(0) + ascii;
}

std::string Bof(std::uint16_t type, std::uint16_t version)
{
    return Record(0x0809, U16(version) + U16(type) + U16(0x0DBB) + U16(0x07CC) + U32(0) + U32(6));
}

std::string Eof() { return Record(0x000A, ""); }

std::string MinimalGlobals()
{
    std::string g = Record(0x0042, U16(1200));
    g += Record(0x003D, U16(0x168) + U16(0x1E) + U16(0x3A5C) + U16(0x2328) + U16(0x38) + U16(0) + U16(0) + U16(1) +
                            U16(0x258));
    const std::string font = U16(200) + U16(0) + U16(0x7FFF) + U16(400) + U16(0) + U8(0) + U8(0) + U8(0) + U8(0) + Str8("Arial");
    for (int i = 0; i < 5; ++i)
        g += Record(0x0031, font);
    // Formats 0 to 14 are style formats, and 15 is the only cell format. This is why the cell
    // records of the samples carry the format index 15.
    for (int i = 0; i < 16; ++i)
        g += Record(0x00E0, U16(0) + U16(0) + U16(i < 15 ? 0xFFF5 : 0x0001) + U8(0x20) + U8(0) + U8(0) +
                                 U8(i < 15 ? 0xF4 : 0) + U32(0) + U32(0) + U16(0x20C0));
    g += Record(0x0293, U16(0x8000) + U8(0) + U8(0xFF));
    return g;
}

std::string BuildStream(const std::string& globals, const std::vector<SheetRecords>& sheets)
{
    // The size of the directory must be known before the first offset can be written. An entry has
    // 4 header bytes, 6 for offset and types, 2 for the name's length and flag, and the name: 17
    // bytes for "Daten".
    std::size_t boundSheetBytes = 0;
    for (const SheetRecords& s : sheets)
        boundSheetBytes += 4 + 6 + 2 + s.name.size();
    const std::string head = Bof(0x0005) + globals;
    std::size_t position = head.size() + boundSheetBytes + 4;  // + EOF
    std::string boundSheets;
    std::string bodies;
    for (const SheetRecords& s : sheets) {
        boundSheets += Record(0x0085, U32(static_cast<std::uint32_t>(position)) + U8(0) + U8(s.type) + Str8(s.name));
        const std::string body = Bof(s.bofType) + s.records + Eof();
        bodies += body;
        // The next sheet's BOF begins right after this body, which already includes its own BOF
        // and EOF.
        position += body.size();
    }
    return head + boundSheets + Eof() + bodies;
}

std::string RecordKindsSample()
{
    const std::string cell = U16(0) + U16(0) + U16(15);
    // The packed numbers show both RK forms: 0x3FF80000 is the upper half of the double 1.5, while
    // 10 and 14 have the integer bit set and give 2 and 3 after a shift by two bits. The formula's
    // result type 0 announces a string, so its text follows in 0x0207.
    const std::string sheet =
        Record(0x0200, U32(0) + U32(4) + U16(0) + U16(4) + U16(0)) +
        Record(0x0208, U16(0) + U16(0) + U16(4) + U16(300) + U32(0) + U32(0x000F01C0)) + Record(0x00FD, cell + U32(0)) +
        Record(0x027E, U16(0) + U16(1) + U16(15) + U32(0x3FF80000)) +
        Record(0x00BD, U16(1) + U16(0) + U16(15) + U32(10) + U16(15) + U32(14) + U16(1)) +
        Record(0x0205, U16(2) + U16(0) + U16(15) + U8(1) + U8(0)) +
        Record(0x00BE, U16(2) + U16(1) + U16(15) + U16(15) + U16(2)) +
        Record(0x0204, U16(3) + U16(0) + U16(15) + U16(3) + U8(0) + "abc") +
        Record(0x0006, U16(3) + U16(1) + U16(15) + U8(0) + std::string(5, '\0') + U16(0xFFFF) + U16(0) + U32(0) + U16(3) +
                           U8(0x1E) + U16(7)) +
        Record(0x0207, U16(2) + U8(1) + U16(0x3A9)) + Record(0x003C, U8(1) + U16(0x3A9)) +
        Record(0x00E5, U16(1) + U16(0) + U16(1) + U16(0) + U16(1)) + Record(0x023E, std::string(18, '\0'));
    // The first string has 4 characters, but only "ab" fits before the record ends. The
    // continuation starts with a new width byte, 1, so the other two are read as UTF-16; the
    // second string, "z", then has a flag of its own.
    const std::string sst = Record(0x00FC, U32(1) + U32(2) + U16(4) + U8(0) + "ab") +
                            Record(0x003C, U8(1) + U16(0x3A9) + U16(0x3A9) + U16(1) + U8(0) + "z");
    return BuildStream(MinimalGlobals() + sst, {{"Daten", sheet}, {"Zwei", Record(0x0203, cell + F64(2.5))}});
}

void WriteXlsFile(const std::string& path, const std::string& stream)
{
    platform::xls::WriteCompoundFile(path, {}, [&](platform::xls::ByteSink& sink) { sink.Append(stream); });
}

namespace {

// Text that does not start with a number gives 0, and whatever follows the digits is ignored:
// "12x" gives 12.
int ToInt(const std::string& text)
{
    int value = 0;
    std::from_chars(text.data(), text.data() + text.size(), value);
    return value;
}

}  // namespace

std::vector<std::string> SplitTabs(const std::string& line)
{
    std::vector<std::string> fields;
    std::size_t start = 0;
    // Empty fields are kept and n tabs give n + 1 fields, so the result has at least one element
    // and ParseCells may read f[0] unchecked.
    for (;;) {
        const std::size_t tab = line.find('\t', start);
        fields.push_back(line.substr(start, tab == std::string::npos ? std::string::npos : tab - start));
        if (tab == std::string::npos)
            return fields;
        start = tab + 1;
    }
}

std::string Unescape(const std::string& text)
{
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        // A backslash at the very end stays as it is. An unknown escape gives the character after
        // the backslash, which also turns a doubled backslash into one.
        if (text[i] == '\\' && i + 1 < text.size()) {
            const char c = text[++i];
            out.push_back(c == 't' ? '\t' : c == 'n' ? '\n' : c == 'r' ? '\r' : c);
        } else {
            out.push_back(text[i]);
        }
    }
    return out;
}

std::map<CellKey, PeerCell> ParseCells(const std::string& text, std::vector<std::string>* other)
{
    std::map<CellKey, PeerCell> cells;
    std::istringstream lines(text);
    std::string line;
    while (std::getline(lines, line)) {
        if (line.empty())
            continue;
        const auto f = SplitTabs(line);
        // The line is split before the value is unescaped, so an escaped tab cannot cut a value in
        // two. A later line for the same cell replaces the earlier one, and a "cell" line with
        // fewer than 6 fields goes to `other`.
        if (f[0] == "cell" && f.size() >= 6) {
            cells[CellKey{ToInt(f[1]), ToInt(f[2]), ToInt(f[3])}] = PeerCell{ToInt(f[4]), Unescape(f[5])};
        } else if (other != nullptr) {
            other->push_back(line);
        }
    }
    return cells;
}

}  // namespace xls_test
