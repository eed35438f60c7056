// Writing what was read: formulas, sheets we do not read, the document's
// other streams and merged areas survive; saving is atomic.

#include "core/errors.h"
#include "core/tests/test_support.h"
#include "platform/tests/xls_test_support.h"
#include "platform/workbook.h"
#include "platform/xls/biff_reader.h"
#include "platform/xls/biff_writer.h"
#include "platform/xls/model.h"
#include "platform/xls/ole_container.h"
#include "platform/xls/sst.h"
#include "platform/xls/xls_error.h"

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <map>
#include <sys/resource.h>

namespace {

using platform::Workbook;
using platform::xls::OleDocument;
using platform::xls::OleEntry;
using platform::xls::WorkbookData;
using platform::xls::XlsError;
using testing_support::TempDir;
using namespace xls_test;

std::string Cell3(std::uint16_t row, std::uint16_t col) { return U16(row) + U16(col) + U16(15); }

// The formula is the constant 7, while `value` is its cached result; a test that expects 8 thus
// sees the cached result and not a calculation.
std::string NumberFormula(std::uint16_t row, std::uint16_t col, double value)
{
    return Record(0x0006, Cell3(row, col) + F64(value) + U16(0) + U32(0) + U16(3) + U8(0x1E) + U16(7));
}

// Type byte 0 and the closing 0xFFFF mark a text result; the text stands in the STRING record that
// must follow directly. Its flags byte 0 means one byte per character, so the text should be
// ASCII.
std::string TextFormula(std::uint16_t row, std::uint16_t col, const std::string& text)
{
    const std::string result = U8(0) + std::string(5, '\0') + U16(0xFFFF);
    return Record(0x0006, Cell3(row, col) + result + U16(0) + U32(0) + U16(3) + U8(0x1E) + U16(7)) +
           Record(0x0207, U16(static_cast<std::uint16_t>(text.size())) + U8(0) + text);
}

// The workbook data of a file, as the reader sees it.
WorkbookData ReadData(const std::string& path)
{
    WorkbookData data;
    // Reading the container fills data.container and gives the workbook stream, which goes on to
    // the stream reader. The stream object is a temporary that lives until that call ends.
    platform::xls::ReadWorkbookStream(platform::xls::ReadCompoundFile(path, data.container).View(), data);
    return data;
}

TEST(XlsRoundTrip, TheWrittenStringTableHoldsEachTextOnceInTheOrderOfFirstUse)
{
    // 300 text cells over three rows: 70 distinct plain texts, each held by
    // two pool entries, used again and again across the rows; every 13th
    // cell a text with formatting runs, which keeps an entry of its own
    // (one per pool entry), even when a plain entry has the same text.
    WorkbookData book;
    book.sheets.push_back(platform::xls::SheetEntry{"Daten", 0, 0, std::make_unique<platform::xls::SheetData>(), {}});
    auto& strings = book.strings;
    std::vector<std::uint32_t> plain;
    // The second copy adds the same 70 texts again, so plain[7] and plain[77] both stand for "Text
    // 7".
    for (int copy = 0; copy < 2; ++copy) {
        for (int t = 0; t < 70; ++t)
            plain.push_back(strings.Add("Text " + std::to_string(t)));
    }
    std::vector<std::uint32_t> rich;
    // These equal the plain texts "Text 0" to "Text 3", so a plan that compared the text alone
    // would merge them.
    for (int t = 0; t < 4; ++t)
        rich.push_back(strings.AddRich("Text " + std::to_string(t), U16(0) + U16(1)));
    std::vector<std::uint32_t> used;  // the pool entry of each cell, in cell order
    for (std::uint32_t r = 0; r < 3; ++r) {
        platform::xls::Row& row = book.sheets[0].worksheet->rows.emplace_back();
        row.index = r;
        for (std::uint32_t c = 0; c < 100; ++c) {
            const std::uint32_t n = r * 100 + c;
            // Cells 1, 11 and 21 take plain[7], plain[77] and plain[7] again: the same text
            // through another entry and through the same one. n / 50 shifts the choice, so each
            // run of fifty cells brings texts the earlier runs did not have.
            const std::uint32_t entry = n % 13 == 0 ? rich[n / 13 % 4] : plain[(n * 7 + n / 50) % 140];
            platform::xls::Cell& cell = row.cells.emplace_back();
            cell.col = static_cast<std::uint8_t>(c);
            cell.Set(platform::xls::CellKind::Text);
            cell.aux = entry;
            used.push_back(entry);
        }
    }

    const platform::xls::SharedStringPlan plan = platform::xls::PlanSharedStrings(book);
    EXPECT_EQ(plan.references, 300u);
    std::vector<std::uint32_t> expectedOrder;
    std::map<std::string, std::uint32_t> plainShared;
    std::map<std::uint32_t, std::uint32_t> richShared;
    // The expected table is worked out here on its own: a plain text is known by its characters, a
    // rich one by its pool entry.
    for (std::uint32_t entry : used) {
        const bool isRich = strings.Runs(entry) != nullptr;
        const std::string text(strings.Get(entry));
        if (isRich ? richShared.count(entry) != 0 : plainShared.count(text) != 0)
            continue;
        (isRich ? richShared[entry] : plainShared[text]) = static_cast<std::uint32_t>(expectedOrder.size());
        expectedOrder.push_back(entry);
    }
    ASSERT_EQ(plan.order.size(), expectedOrder.size());
    // Compares texts and not pool entries, since either of two equal plain entries may stand in
    // the table.
    for (std::size_t i = 0; i < expectedOrder.size(); ++i)
        EXPECT_EQ(strings.Get(plan.order[i]), strings.Get(expectedOrder[i])) << "table entry " << i;
    for (std::uint32_t entry : used) {
        const bool isRich = strings.Runs(entry) != nullptr;
        EXPECT_EQ(plan.poolToShared[entry], isRich ? richShared[entry] : plainShared[std::string(strings.Get(entry))])
            << "pool entry " << entry;
    }
}

TEST(XlsRoundTrip, FormulasAreKeptAndMoveWithTheirRows)
{
    TempDir dir;
    const std::string sheet = Record(0x0203, Cell3(0, 0) + F64(1)) + NumberFormula(1, 0, 8) + TextFormula(2, 0, "Summe");
    WriteXlsFile(dir / "in.xls", BuildStream(MinimalGlobals(), {{"Daten", sheet}}));
    Workbook book;
    book.Read(dir / "in.xls");
    book.Write(dir / "kept.xls");
    EXPECT_EQ(ReadData(dir / "kept.xls").sheets[0].worksheet->formulas.size(), 2u);
    Workbook kept;
    kept.Read(dir / "kept.xls");
    EXPECT_EQ(kept.Sheet(0).CellText(0, 1), "8");
    EXPECT_EQ(kept.Sheet(0).CellText(0, 2), "Summe");

    // One row goes in before row 0, so the formulas of rows 1 and 2 must be found under rows 2 and
    // 3. kept.xls was written before this change.
    book.Sheet(0).InsertRows(0, 1);
    book.Write(dir / "moved.xls");
    const WorkbookData movedData = ReadData(dir / "moved.xls");
    // The formulas are kept in a map by row and column, apart from the rows' cells, so moving the
    // rows alone would leave them behind.
    EXPECT_EQ(movedData.sheets[0].worksheet->formulas.count(platform::xls::FormulaKey(2, 0)), 1u);
    EXPECT_EQ(movedData.sheets[0].worksheet->formulas.count(platform::xls::FormulaKey(3, 0)), 1u);
    Workbook moved;
    moved.Read(dir / "moved.xls");
    EXPECT_EQ(moved.Sheet(0).CellText(0, 2), "8");
    EXPECT_EQ(moved.Sheet(0).CellText(0, 3), "Summe");
    EXPECT_EQ(moved.Sheet(0).LastRow(), 3u);
}

TEST(XlsRoundTrip, OverwritingAFormulaCellReplacesIt)
{
    TempDir dir;
    WriteXlsFile(dir / "in.xls", BuildStream(MinimalGlobals(), {{"Daten", NumberFormula(0, 0, 8) + NumberFormula(1, 0, 9)}}));
    Workbook book;
    book.Read(dir / "in.xls");
    // Setting a text has to remove the formula kept for A1, or the saved file could bring 8 back,
    // while A2 keeps its 9.
    book.Sheet(0).SetText(0, 0, "neu");
    book.Write(dir / "out.xls");
    Workbook back;
    back.Read(dir / "out.xls");
    EXPECT_EQ(back.Sheet(0).CellText(0, 0), "neu");
    EXPECT_EQ(back.Sheet(0).CellText(0, 1), "9");
}

TEST(XlsRoundTrip, SheetsWeDoNotReadAndEmbeddedChartsAreWrittenBack)
{
    TempDir dir;
    const std::string chartRecords = Record(0x1001, U16(0)) + Record(0x1002, U32(1) + U32(2) + U32(3) + U32(4));
    // The embedded chart is a whole substream with its own BOF and EOF, so the reader must not
    // take the inner EOF for the end of the sheet.
    const std::string embedded = Bof(0x0020) + chartRecords + Eof();
    const std::string sheet = Record(0x0203, Cell3(0, 0) + F64(1)) + Record(0x005D, "objectdata") + embedded +
                              Record(0x023E, std::string(18, '\0'));
    WriteXlsFile(dir / "in.xls",
                 BuildStream(MinimalGlobals(), {{"Daten", sheet}, {"Diagramm", chartRecords, 2, 0x0020}}));
    const WorkbookData before = ReadData(dir / "in.xls");
    Workbook book;
    book.Read(dir / "in.xls");
    book.Sheet(0).SetText(1, 0, "neu");
    book.Write(dir / "out.xls");
    const WorkbookData after = ReadData(dir / "out.xls");

    ASSERT_EQ(after.sheets.size(), 2u);
    EXPECT_EQ(after.sheets[1].name, "Diagramm");
    EXPECT_EQ(after.sheets[1].type, 2);
    ASSERT_EQ(after.sheets[1].substream.size(), before.sheets[1].substream.size());
    for (std::size_t i = 0; i < after.sheets[1].substream.size(); ++i) {
        EXPECT_EQ(after.sheets[1].substream[i].id, before.sheets[1].substream[i].id);
        EXPECT_EQ(after.sheets[1].substream[i].data, before.sheets[1].substream[i].data);
    }
    const auto& tail = after.sheets[0].worksheet->tail;
    std::vector<std::uint16_t> ids;
    for (const auto& r : tail)
        ids.push_back(r.id);
    // The records behind the cells keep their order: the object, the chart from BOF (0x0809) to
    // EOF (0x000A), then the window settings (0x023E).
    EXPECT_EQ(ids, (std::vector<std::uint16_t>{0x005D, 0x0809, 0x1001, 0x1002, 0x000A, 0x023E}));
}

TEST(XlsRoundTrip, TheDocumentsOtherStreamsAreKept)
{
    TempDir dir;
    OleDocument doc;
    doc.rootClassId = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};
    // The \x05 escape ends at the S, which is no hexadecimal digit. The 300-byte stream and the
    // 5,000-byte one below lie on either side of the 4,096 bytes under which a compound file keeps
    // a stream in its mini stream, so both ways of storing are used.
    doc.entries.push_back(OleEntry{"\x05SummaryInformation", false, std::string(300, 'S'), {}, {}});
    OleEntry storage{"_VBA_PROJECT_CUR", true, {}, {}, {}};
    storage.classId[0] = 0x42;
    storage.children.push_back(OleEntry{"VBA", false, std::string(5000, 'V'), {}, {}});
    storage.children.push_back(OleEntry{"PROJECT", false, "Name=\"VBAProject\"", {}, {}});
    doc.entries.push_back(storage);
    const std::string stream = BuildStream(MinimalGlobals(), {{"Daten", Record(0x0203, Cell3(0, 0) + F64(1))}});
    platform::xls::WriteCompoundFile(dir / "in.xls", doc, [&](platform::xls::ByteSink& sink) { sink.Append(stream); });

    Workbook book;
    book.Read(dir / "in.xls");
    book.Write(dir / "out.xls");
    OleDocument after;
    platform::xls::ReadCompoundFile(dir / "out.xls", after);
    EXPECT_EQ(after.rootClassId, doc.rootClassId);
    ASSERT_EQ(after.entries.size(), 2u);
    auto find = [&](const std::string& name) -> const OleEntry* {
        for (const OleEntry& e : after.entries) {
            if (e.name == name)
                return &e;
        }
        return nullptr;
    };
    ASSERT_NE(find("\x05SummaryInformation"), nullptr);
    EXPECT_EQ(find("\x05SummaryInformation")->data, std::string(300, 'S'));
    const OleEntry* vba = find("_VBA_PROJECT_CUR");
    ASSERT_NE(vba, nullptr);
    EXPECT_TRUE(vba->storage);
    EXPECT_EQ(vba->classId[0], 0x42);
    ASSERT_EQ(vba->children.size(), 2u);
    for (const OleEntry& child : vba->children)
        EXPECT_EQ(child.data, child.name == "VBA" ? std::string(5000, 'V') : "Name=\"VBAProject\"");
}

TEST(XlsRoundTrip, WritingWhatWasReadGivesTheSameStream)
{
    TempDir dir;
    Workbook book;
    auto sheet = book.AddSheet("Daten");
    for (std::uint32_t r = 0; r < 2000; ++r) {
        sheet.SetText(0, r, "Zeile " + std::to_string(r % 300));
        sheet.SetInteger(1, r, r);
        sheet.SetNumber(2, r, r + 0.5);
    }
    book.AddSheet("Zwei").SetText(3, 3, "x");
    book.Write(dir / "a.xls");
    const WorkbookData first = ReadData(dir / "a.xls");
    // `once` is written from data that was read, and reading and writing it again must give the
    // same bytes. The container around the stream is left out of the comparison.
    const std::string once = platform::xls::WorkbookStreamBytes(first);
    WorkbookData second;
    platform::xls::ReadWorkbookStream(once, second);
    EXPECT_EQ(platform::xls::WorkbookStreamBytes(second), once);
}

std::uint16_t At16(const std::string& s, std::size_t p)
{
    // Low byte first. Without the unsigned casts a byte from 0x80 up would be negative where char
    // is signed and spoil the upper bits. Callers must keep p + 1 within the string.
    return static_cast<std::uint16_t>(static_cast<unsigned char>(s[p]) | (static_cast<unsigned char>(s[p + 1]) << 8));
}

std::uint32_t At32(const std::string& s, std::size_t p) { return At16(s, p) | (static_cast<std::uint32_t>(At16(s, p + 2)) << 16); }

TEST(XlsRoundTrip, WrittenPositionsPointAtTheirRecords)
{
    // Rows in three blocks of 32, a formatted row without cells, blanks.
    std::string sheet = Record(0x0055, U16(8));
    // Row 40 gets a ROW record but no cells, and rows 64 to 95 do not occur, so one block holds a
    // row without cells and one block is left out.
    for (std::uint16_t r : {0, 1, 3, 40, 100})
        sheet += Record(0x0208, U16(r) + U16(0) + U16(0) + U16(300) + U32(0) + U32(0x000F0100));
    for (std::uint16_t r : {0, 1, 3, 100}) {
        sheet += Record(0x0203, Cell3(r, 2) + F64(r));
        sheet += Record(0x0201, Cell3(r, 7));
    }
    const std::string sst = Record(0x00FC, U32(0) + U32(0));
    WorkbookData data;
    platform::xls::ReadWorkbookStream(BuildStream(MinimalGlobals() + sst, {{"Daten", sheet}}), data);
    auto& worksheet = *data.sheets[0].worksheet;
    // Enough distinct texts for several SST records and EXTSST buckets.
    for (std::uint32_t i = 0; i < 3000; ++i) {
        auto& row = worksheet.rows.emplace_back();
        row.index = 200 + i;
        auto& cell = row.cells.emplace_back();
        cell.col = 1;
        cell.Set(platform::xls::CellKind::Text);
        cell.aux = data.strings.Add("Text number " + std::to_string(i) + " with some length to fill records");
    }
    const std::string out = platform::xls::WorkbookStreamBytes(data);

    // EXTSST: each bucket's position is the start of a string, inside an
    // SST or CONTINUE record whose header lies `offset` bytes before it.
    std::size_t pos = 0;
    std::size_t sheetStart = 0;
    std::vector<std::size_t> recordStarts;
    std::size_t extSstAt = 0;
    // Walks the globals header by header (2 bytes id, 2 bytes data size) up to the first EOF.
    // Noting each start lets the later check tell true records from chance bytes. sheetStart comes
    // from the one BOUNDSHEET.
    while (pos + 4 <= out.size()) {
        const std::uint16_t id = At16(out, pos);
        recordStarts.push_back(pos);
        if (id == 0x0085)
            sheetStart = At32(out, pos + 4);
        if (id == 0x00FF)
            extSstAt = pos;
        if (id == 0x000A)
            break;
        pos += 4 + At16(out, pos + 2);
    }
    ASSERT_NE(extSstAt, 0u);
    // The EXTSST data is 2 bytes followed by 8 per bucket: the string's stream position (4), its
    // distance from the record header (2) and 2 more. With the 4-byte header, the first position
    // lies at extSstAt + 6 and the first distance at extSstAt + 10.
    const std::size_t buckets = (At16(out, extSstAt + 2) - 2) / 8;
    EXPECT_GT(buckets, 10u);
    for (std::size_t b = 0; b < buckets; ++b) {
        const std::size_t stringAt = At32(out, extSstAt + 6 + 8 * b);
        const std::size_t offset = At16(out, extSstAt + 10 + 8 * b);
        const std::size_t header = stringAt - offset;
        EXPECT_TRUE(At16(out, header) == 0x00FC || At16(out, header) == 0x003C) << "bucket " << b;
        EXPECT_NE(std::find(recordStarts.begin(), recordStarts.end(), header), recordStarts.end());
    }

    // INDEX: first row, last row + 1, DEFCOLWIDTH, then DBCELL positions.
    const std::size_t index = sheetStart + 4 + At16(out, sheetStart + 2);
    ASSERT_EQ(At16(out, index), 0x020B);
    EXPECT_EQ(At32(out, index + 8), 0u);
    EXPECT_EQ(At32(out, index + 12), 3200u);
    EXPECT_EQ(At16(out, At32(out, index + 16)), 0x0055);
    const std::size_t blocks = (At16(out, index + 2) - 16) / 4;
    // Rows 200 to 3199 touch the blocks 200 / 32 = 6 to 3199 / 32 = 99, which makes 94.
    ASSERT_EQ(blocks, 3u + 94u);  // rows 0-31, 32-63, 96-127, then rows 200..3199
    for (std::size_t b = 0; b < blocks; ++b) {
        const std::size_t dbCell = At32(out, index + 20 + 4 * b);
        ASSERT_EQ(At16(out, dbCell), 0x00D7) << "block " << b;
        // DBCELL begins with the distance back to the block's first ROW record, followed by two
        // bytes per row.
        const std::size_t firstRow = dbCell - At32(out, dbCell + 4);
        ASSERT_EQ(At16(out, firstRow), 0x0208);
        const std::size_t rowsInBlock = (At16(out, dbCell + 2) - 4) / 2;
        // A ROW record takes 4 + 16 = 20 bytes, and the first cell offset counts from the end of
        // the first one.
        std::size_t cellPos = firstRow + 20;
        for (std::size_t i = 0; i < rowsInBlock; ++i) {
            const std::size_t rowRecord = firstRow + 20 * i;
            ASSERT_EQ(At16(out, rowRecord), 0x0208);
            // Each further offset counts from the position reached for the row before, so they
            // have to be added up, also for a row without cells.
            cellPos += At16(out, dbCell + 8 + 2 * i);
            // ROW holds the first column and the last column + 1; equal values mean a row without
            // cells, where cellPos has nothing to be compared with.
            const bool hasCells = At16(out, rowRecord + 8) > At16(out, rowRecord + 6);
            if (hasCells) {
                // The first cell record of that row.
                EXPECT_EQ(At16(out, cellPos + 4), At16(out, rowRecord + 4)) << "block " << b << " row " << i;
            }
        }
    }
}

// Lowers the file size limit of the process while it lives, so that a
// write fails part-way as on a full disk.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes)
    {
        getrlimit(RLIMIT_FSIZE, &saved_);
        // By default SIGXFSZ ends the process. Ignored, it lets the write fail with an error
        // instead, so this must be set before the limit is lowered.
        previous_ = std::signal(SIGXFSZ, SIG_IGN);
        rlimit lowered = saved_;
        // Just the soft limit changes: a process may raise that again up to the hard limit, while
        // a lowered hard limit could not be taken back without privileges.
        lowered.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &lowered);
    }
    ~FileSizeLimit()
    {
        // Limit first, then the handler, so that the low limit is not in force with the default
        // action.
        setrlimit(RLIMIT_FSIZE, &saved_);
        std::signal(SIGXFSZ, previous_);
    }

private:
    rlimit saved_{};
    void (*previous_)(int) = nullptr;
};

TEST(XlsSave, AFailedSaveLeavesTheOldFileByteIdentical)
{
    TempDir dir;
    Workbook small;
    small.AddSheet("Daten").SetText(0, 0, "alt");
    small.Write(dir / "job.xls");
    const std::string before = testing_support::ReadFile(dir / "job.xls");

    Workbook large;
    auto sheet = large.AddSheet("Daten");
    for (std::uint32_t r = 0; r < 20000; ++r)
        sheet.SetText(0, r, "Zeile mit eigenem Text " + std::to_string(r));
    {
        // The inner block ends the limit before the files are compared and written again. 20,000
        // texts of at least 24 characters come to 480,000 bytes or more, far past 64 KiB.
        FileSizeLimit limit(64 * 1024);
        EXPECT_ANY_THROW(large.Write(dir / "job.xls"));
    }
    EXPECT_EQ(testing_support::ReadFile(dir / "job.xls"), before);
    std::size_t files = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(dir.path()))
        ++files;
    EXPECT_EQ(files, 1u) << "no temporary file is left behind";
    large.Write(dir / "job.xls");  // without the limit it works
    Workbook back;
    back.Read(dir / "job.xls");
    EXPECT_EQ(back.Sheet(0).LastRow(), 19999u);
}

TEST(XlsSave, AWorkbookThatCannotBeWrittenLeavesTheFileAlone)
{
    TempDir dir;
    testing_support::WriteFile(dir / "job.xls", "old contents");
    Workbook empty;  // no sheet: not a valid Excel workbook
    try {
        empty.Write(dir / "job.xls");
        FAIL();
    } catch (const XlsError& e) {
        EXPECT_EQ(e.code(), platform::xls::XlsErrc::NoSheets);
    }
    EXPECT_EQ(testing_support::ReadFile(dir / "job.xls"), "old contents");
    Workbook book;
    book.AddSheet("Daten");
    // This workbook has a sheet; the folder is what is missing, so the error is an IoError and not
    // an XlsError.
    EXPECT_THROW(book.Write(dir / "missing-folder/job.xls"), core::IoError);
}

}  // namespace
