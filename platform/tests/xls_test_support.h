#pragma once
// Helpers of the workbook tests: building BIFF8 streams record by record,
// wrapping them into .xls files, and running the Python peer script
// (xlrd/xlwt) with /usr/bin/python3 (that part in xls_peer_support.cpp, the
// only one that needs GoogleTest).

#include <cstdint>
#include <map>
#include <string>
#include <tuple>
#include <vector>

namespace xls_test {

std::string U8(std::uint8_t v);
std::string U16(std::uint16_t v);
std::string U32(std::uint32_t v);
std::string F64(double v);
std::string Record(std::uint16_t id, const std::string& payload);
// BIFF8 string with a 16-bit (or 8-bit) length, compressed or UTF-16 as given.
std::string Str16(const std::string& latin1OrUtf16le, std::uint16_t count, bool wide);
std::string Str8(const std::string& ascii);

std::string Bof(std::uint16_t type, std::uint16_t version = 0x0600);
std::string Eof();

// A workbook stream: the globals records given (without BOF/EOF) with one
// BOUNDSHEET per sheet appended, then the sheets' records (without
// BOF/EOF). `type` is the BOUNDSHEET type (0 worksheet, 2 chart), `bofType`
// the sheet BOF's substream type.
struct SheetRecords {
    std::string name;
    std::string records;
    std::uint8_t type = 0;
    std::uint16_t bofType = 0x0010;
};
std::string BuildStream(const std::string& globals, const std::vector<SheetRecords>& sheets);

// The Excel minimum of globals records (CODEPAGE, WINDOW1, 5 FONT, 16 XF, STYLE).
std::string MinimalGlobals();

// Writes `stream` as the Workbook stream of a compound document file.
void WriteXlsFile(const std::string& path, const std::string& stream);

// A small stream with most record kinds the reader knows: shared strings
// continued in UTF-16, RK, MULRK, BOOLERR, MULBLANK, LABEL, a formula with
// a continued STRING, MERGEDCELLS, two sheets.
std::string RecordKindsSample();

// Runs the peer script; fails the current test with its error output when
// it does not succeed. Answers its standard output. (xls_peer_support.cpp)
std::string RunPeer(const std::vector<std::string>& args);
bool PeersAvailable();

// "cell" lines of a dump or expectation file: (sheet, row, col) ->
// (type, value text). Other line kinds go to `other` when given.
struct CellKey {
    int sheet, row, col;
    bool operator<(const CellKey& o) const { return std::tie(sheet, row, col) < std::tie(o.sheet, o.row, o.col); }
};
struct PeerCell {
    int type = 0;
    std::string value;
};
std::map<CellKey, PeerCell> ParseCells(const std::string& text, std::vector<std::string>* other = nullptr);
std::string Unescape(const std::string& text);
std::vector<std::string> SplitTabs(const std::string& line);

}  // namespace xls_test
