/*
 * Gives names to the 16-bit numbers that open a BIFF record, so that code can compare a record's
 * id with a name. RecordCursor::Next takes the id from the first two bytes of a header, and the
 * row-moving code picks out ARRAY, SHRFMLA, STRING and NAME records by these values. The file
 * format fixes them, so changing one changes which records are recognised. The last constants are
 * field values of a BOF record and the size limit of a payload, not identifiers.
 */
#pragma once
// Record identifiers of the BIFF8 records the reader and writer handle.

#include <cstdint>

namespace platform::xls::rid {

// Identifiers are stored low byte first, so this one stands in the stream as the bytes 06 00.
inline constexpr std::uint16_t kFormula = 0x0006;
inline constexpr std::uint16_t kEof = 0x000A;
inline constexpr std::uint16_t kFilePass = 0x002F;
inline constexpr std::uint16_t kDateMode = 0x0022;
inline constexpr std::uint16_t kFont = 0x0031;
inline constexpr std::uint16_t kContinue = 0x003C;
inline constexpr std::uint16_t kWindow1 = 0x003D;
inline constexpr std::uint16_t kCodePage = 0x0042;
inline constexpr std::uint16_t kDefColWidth = 0x0055;
inline constexpr std::uint16_t kUncalced = 0x005E;
inline constexpr std::uint16_t kColInfo = 0x007D;
inline constexpr std::uint16_t kBoundSheet = 0x0085;
inline constexpr std::uint16_t kMulRk = 0x00BD;
inline constexpr std::uint16_t kMulBlank = 0x00BE;
inline constexpr std::uint16_t kRString = 0x00D6;
inline constexpr std::uint16_t kDbCell = 0x00D7;
inline constexpr std::uint16_t kXf = 0x00E0;
inline constexpr std::uint16_t kMergedCells = 0x00E5;
inline constexpr std::uint16_t kSst = 0x00FC;
inline constexpr std::uint16_t kLabelSst = 0x00FD;
inline constexpr std::uint16_t kExtSst = 0x00FF;
inline constexpr std::uint16_t kDimensions = 0x0200;
inline constexpr std::uint16_t kBlank = 0x0201;
inline constexpr std::uint16_t kNumber = 0x0203;
inline constexpr std::uint16_t kLabel = 0x0204;
inline constexpr std::uint16_t kBoolErr = 0x0205;
// Among a formula cell's records this one holds a text result. HasStoredValue looks for it before
// a text cell may give up its formula and keep the value.
inline constexpr std::uint16_t kString = 0x0207;
inline constexpr std::uint16_t kRow = 0x0208;
inline constexpr std::uint16_t kIndex = 0x020B;
inline constexpr std::uint16_t kArray = 0x0221;
inline constexpr std::uint16_t kTable = 0x0236;
inline constexpr std::uint16_t kWindow2 = 0x023E;
inline constexpr std::uint16_t kRk = 0x027E;
inline constexpr std::uint16_t kStyle = 0x0293;
inline constexpr std::uint16_t kFormat = 0x041E;
// The cells of the range point to its first cell with a tExp token, so removing this record is
// right only together with giving those cells tokens of their own.
inline constexpr std::uint16_t kShrFmla = 0x04BC;
// BIFF5 and BIFF8 share this identifier and differ in the version field; the older formats have
// identifiers of their own.
inline constexpr std::uint16_t kBof = 0x0809;
// Names and references of the globals.
inline constexpr std::uint16_t kExternSheet = 0x0017;
inline constexpr std::uint16_t kName = 0x0018;
inline constexpr std::uint16_t kSupBook = 0x01AE;
// Row-bound records of a worksheet besides its cells.
inline constexpr std::uint16_t kNote = 0x001C;
inline constexpr std::uint16_t kObj = 0x005D;
inline constexpr std::uint16_t kMsoDrawing = 0x00EC;
inline constexpr std::uint16_t kTxo = 0x01B6;
inline constexpr std::uint16_t kHLink = 0x01B8;
inline constexpr std::uint16_t kHLinkTooltip = 0x0800;
inline constexpr std::uint16_t kDv = 0x01BE;
inline constexpr std::uint16_t kDval = 0x01B2;
inline constexpr std::uint16_t kCondFmt = 0x01B0;
inline constexpr std::uint16_t kCf = 0x01B1;
inline constexpr std::uint16_t kCfEx = 0x087B;
inline constexpr std::uint16_t kFilterMode = 0x009B;
inline constexpr std::uint16_t kAutoFilterInfo = 0x009D;
inline constexpr std::uint16_t kAutoFilter = 0x009E;
inline constexpr std::uint16_t kAutoFilter12 = 0x087E;
// BOF identifiers of BIFF2, BIFF3 and BIFF4.
inline constexpr std::uint16_t kBofBiff2 = 0x0009;
inline constexpr std::uint16_t kBofBiff3 = 0x0209;
inline constexpr std::uint16_t kBofBiff4 = 0x0409;

// BOF version and substream types.
inline constexpr std::uint16_t kBiff8Version = 0x0600;
inline constexpr std::uint16_t kBiff5Version = 0x0500;
inline constexpr std::uint16_t kBofGlobals = 0x0005;
inline constexpr std::uint16_t kBofWorksheet = 0x0010;

// Largest payload of one record; longer data goes on in CONTINUE records.
inline constexpr std::size_t kMaxPayload = 8224;

}  // namespace platform::xls::rid
