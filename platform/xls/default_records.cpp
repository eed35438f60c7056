#include "platform/xls/default_records.h"

#include "platform/xls/byte_order.h"
#include "platform/xls/record_ids.h"

#include <algorithm>
#include <initializer_list>

namespace platform::xls {

namespace {

std::string BofPayload(std::uint16_t type)
{
    std::string data;
    PutU16(data, rid::kBiff8Version);
    PutU16(data, type);
    PutU16(data, 0x0DBB);  // build
    PutU16(data, 0x07CC);  // year
    PutU32(data, 0);       // file history flags
    PutU32(data, 0x06);    // lowest version that can read it
    return data;
}

std::string FontPayload()
{
    std::string data;
    PutU16(data, 200);     // 10 pt
    PutU16(data, 0);       // options
    PutU16(data, 0x7FFF);  // automatic colour
    PutU16(data, 400);     // normal weight
    PutU16(data, 0);       // no super/subscript
    PutU8(data, 0);        // no underline
    PutU8(data, 0);        // family
    PutU8(data, 0);        // character set
    PutU8(data, 0);
    const std::string name = "Arial";
    PutU8(data, static_cast<std::uint8_t>(name.size()));
    PutU8(data, 0);  // compressed characters
    data += name;
    return data;
}

std::string XfPayload(bool style)
{
    std::string data;
    PutU16(data, 0);                          // font 0
    PutU16(data, 0);                          // number format "General"
    PutU16(data, style ? 0xFFF5 : 0x0001);    // locked; style XF with no parent, or cell XF of style 0
    PutU8(data, 0x20);                        // bottom aligned
    PutU8(data, 0);                           // no rotation
    PutU8(data, 0);                           // no indent
    PutU8(data, style ? 0xF4 : 0x00);         // attributes that differ from the parent
    PutU32(data, 0);                          // no borders
    PutU32(data, 0);
    PutU16(data, 0x20C0);                     // default pattern colours
    return data;
}

std::string NormalStylePayload()
{
    std::string data;
    PutU16(data, 0x8000);  // built-in style of XF 0
    PutU8(data, 0x00);     // "Normal"
    PutU8(data, 0xFF);     // no outline level
    return data;
}

std::string Window1Payload()
{
    std::string data;
    PutU16(data, 0x0168);  // horizontal position
    PutU16(data, 0x001E);  // vertical position
    PutU16(data, 0x3A5C);  // width
    PutU16(data, 0x2328);  // height
    PutU16(data, 0x0038);  // scroll bars and sheet tabs shown
    PutU16(data, 0);       // active sheet
    PutU16(data, 0);       // first visible tab
    PutU16(data, 1);       // selected sheets
    PutU16(data, 0x0258);  // tab bar width
    return data;
}

std::string U16Payload(std::uint16_t v)
{
    std::string data;
    PutU16(data, v);
    return data;
}

GlobalsEntry Raw(std::uint16_t id, std::string data)
{
    return GlobalsEntry{GlobalsSlot::Record, RawRecord{id, std::move(data)}};
}

std::size_t CountOf(const WorkbookData& book, std::uint16_t id)
{
    return static_cast<std::size_t>(std::count_if(book.globals.begin(), book.globals.end(), [&](const GlobalsEntry& e) {
        return e.slot == GlobalsSlot::Record && e.record.id == id;
    }));
}

// Inserts after the last record `id`; without one, before the first record
// that Excel writes later (one of `later`, or the sheet list / string table).
void InsertInPlace(WorkbookData& book, std::uint16_t id, std::initializer_list<std::uint16_t> later,
                   std::vector<GlobalsEntry> entries)
{
    auto& g = book.globals;
    std::size_t at = g.size();
    for (std::size_t i = g.size(); i-- > 0;) {
        if (g[i].slot == GlobalsSlot::Record && g[i].record.id == id) {
            at = i + 1;
            // CONTINUE records stay with their record.
            while (at < g.size() && g[at].slot == GlobalsSlot::Record && g[at].record.id == rid::kContinue)
                ++at;
            g.insert(g.begin() + static_cast<std::ptrdiff_t>(at), entries.begin(), entries.end());
            return;
        }
    }
    for (std::size_t i = 0; i < g.size(); ++i) {
        const bool isLater = g[i].slot != GlobalsSlot::Record ||
                             std::find(later.begin(), later.end(), g[i].record.id) != later.end();
        if (isLater) {
            at = i;
            break;
        }
    }
    g.insert(g.begin() + static_cast<std::ptrdiff_t>(at), entries.begin(), entries.end());
}

}  // namespace

void InitNewWorkbook(WorkbookData& book)
{
    book.globalsBof = BofPayload(rid::kBofGlobals);
    auto& g = book.globals;
    g.clear();
    g.push_back(Raw(rid::kCodePage, U16Payload(1200)));
    g.push_back(Raw(rid::kWindow1, Window1Payload()));
    g.push_back(Raw(rid::kDateMode, U16Payload(0)));
    for (int i = 0; i < 5; ++i)
        g.push_back(Raw(rid::kFont, FontPayload()));
    for (int i = 0; i < 15; ++i)
        g.push_back(Raw(rid::kXf, XfPayload(true)));
    g.push_back(Raw(rid::kXf, XfPayload(false)));
    g.push_back(Raw(rid::kStyle, NormalStylePayload()));
    g.push_back(GlobalsEntry{GlobalsSlot::BoundSheets, {}});
    g.push_back(GlobalsEntry{GlobalsSlot::SharedStrings, {}});
    book.codePage = 1200;
    book.date1904 = false;
    book.xfCount = 16;
}

void EnsureExcelMinimum(WorkbookData& book)
{
    constexpr std::uint16_t kBackup = 0x0040, kHideObj = 0x008D, kPrecision = 0x000E, kRefreshAll = 0x01B7,
                            kBookBool = 0x00DA;
    if (CountOf(book, rid::kWindow1) == 0)
        InsertInPlace(book, rid::kWindow1,
                      {kBackup, kHideObj, rid::kDateMode, kPrecision, kRefreshAll, kBookBool, rid::kFont,
                       rid::kFormat, rid::kXf, rid::kStyle},
                      {Raw(rid::kWindow1, Window1Payload())});
    if (const std::size_t fonts = CountOf(book, rid::kFont); fonts < 5)
        InsertInPlace(book, rid::kFont, {rid::kFormat, rid::kXf, rid::kStyle},
                      std::vector<GlobalsEntry>(5 - fonts, Raw(rid::kFont, FontPayload())));
    if (const std::size_t xfs = CountOf(book, rid::kXf); xfs < 16) {
        // Appended after the existing ones, so their numbers stay; the
        // first fills the place of style XF 0 when there was none.
        std::vector<GlobalsEntry> extra;
        for (std::size_t i = xfs; i < 16; ++i)
            extra.push_back(Raw(rid::kXf, XfPayload(i < 15)));
        InsertInPlace(book, rid::kXf, {rid::kStyle}, std::move(extra));
    }
    if (CountOf(book, rid::kStyle) == 0)
        InsertInPlace(book, rid::kXf, {}, {Raw(rid::kStyle, NormalStylePayload())});
    book.xfCount = static_cast<std::uint32_t>(CountOf(book, rid::kXf));
}

std::unique_ptr<SheetData> NewWorksheetData(bool selected)
{
    auto sheet = std::make_unique<SheetData>();
    sheet->bof = BofPayload(rid::kBofWorksheet);
    sheet->head.push_back(RawRecord{rid::kDefColWidth, U16Payload(8)});
    sheet->dimensionsAt = sheet->head.size();
    std::string window;
    PutU16(window, selected ? 0x06B6 : 0x02B6);  // grid, headers, zeros, outline; selected and shown
    PutU16(window, 0);                           // top row
    PutU16(window, 0);                           // left column
    PutU32(window, 64);                          // automatic grid colour
    PutU16(window, 0);                           // zoom in page break preview (default)
    PutU16(window, 0);                           // zoom in normal view (default)
    PutU32(window, 0);
    sheet->tail.push_back(RawRecord{rid::kWindow2, std::move(window)});
    return sheet;
}

}  // namespace platform::xls
