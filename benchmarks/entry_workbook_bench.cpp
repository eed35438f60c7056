// Benchmark of KorvaneEntry's workbook form on a job workbook of realistic
// records (83 columns, default 65,535 data rows, the most an Excel 97 sheet
// holds): the plain write and read of the file, then the form's open (read,
// renumbering of the running numbers, atomic save), a duplicate search over
// every row, and a walk through all rows with GoForeRow. Prints figures;
// fails only when an operation fails or finds the wrong row.
//
//   entry_workbook_bench [--rows N] [--file PATH]

#include "bench_folder.h"
#include "entry/header_template/header_template.h"
#include "entry/workbook/xls_form.h"
#include "job_records.h"

#include <charconv>
#include <chrono>
#include <ctime>
#include <cstdio>
#include <cstring>
#include <optional>
#include <string>
#include <sys/resource.h>

namespace {

using job_records::kCultures;
using job_records::WriteRecord;

entry::FieldMapping BenchMapping()
{
    entry::FieldMapping mapping;
    for (int i = 1; i <= entry::MappedColumns; ++i) {
        mapping.FieldName[static_cast<std::size_t>(i)] = "Feld " + std::to_string(i);
        mapping.CellType[static_cast<std::size_t>(i)] = "Text";
    }
    for (int i : {29, 37, 40, 43, 55})
        mapping.CellType[static_cast<std::size_t>(i)].assign(1, '#');
    mapping.CellType[35] = "Int";
    for (int i : {1, 26, 28, 29, 30, 37, 40, 53})
        mapping.KeyFlag[static_cast<std::size_t>(i)].assign(1, 'y');
    return mapping;
}

// Wall-clock and processor time of a phase: on a busy machine the processor
// time is the steadier figure.
class Timer {
public:
    Timer() : wall_(std::chrono::steady_clock::now()), cpu_(std::clock()) {}
    std::string Text() const
    {
        const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - wall_).count();
        const double cpu = static_cast<double>(std::clock() - cpu_) / CLOCKS_PER_SEC;
        char text[64];
        std::snprintf(text, sizeof text, "%.3f s (processor %.3f s)", wall, cpu);
        return text;
    }

private:
    std::chrono::steady_clock::time_point wall_;
    std::clock_t cpu_;
};

// The form reports to the mask; the benchmark only counts.
struct CountingObserver : entry::WorkbookFormObserver {
    int shown = 0;
    void ShowStatus(const std::string&, const std::string&) override {}
    void ShowRowCount(const std::string&) override {}
    void ShowMask() override { ++shown; }
};

int Fail(const char* what)
{
    std::fprintf(stderr, "%s\n", what);
    return 1;
}

}  // namespace

int main(int argc, char** argv)
{
    std::uint32_t rows = entry::MaxWorkbookRows;
    std::string path;
    for (int i = 1; i + 1 < argc; i += 2) {
        if (std::strcmp(argv[i], "--rows") == 0) {
            std::from_chars(argv[i + 1], argv[i + 1] + std::strlen(argv[i + 1]), rows);
            rows = std::min<std::uint32_t>(std::max<std::uint32_t>(rows, 2), entry::MaxWorkbookRows);
        } else if (std::strcmp(argv[i], "--file") == 0) {
            path = argv[i + 1];
        }
    }
    // Without --file the workbook and its lock live in a folder of their own,
    // removed as the program ends.
    std::optional<bench::BenchFolder> folder;
    if (path.empty()) {
        folder.emplace("korvane-entry-bench");
        path = *folder / "bench.xls";
    }
    std::printf("workbook form benchmark: %u data rows x 83 columns\n", rows);

    entry::EnterKorvaneDefs defs;
    defs.fieldMapping = BenchMapping();
    defs.jobs.CurrentJob.ExcelFileName = path;
    defs.settings.ProjectName = kCultures[rows % 4];

    {
        platform::Workbook book = entry::BuildHeaderTemplate(defs.fieldMapping);
        platform::Worksheet sheet = book.Sheet(0);
        for (std::uint32_t r = 1; r <= rows; ++r)
            WriteRecord(sheet, r);
        const Timer timer;
        book.Write(path);
        std::printf("plain write:           %s\n", timer.Text().c_str());
    }
    {
        const Timer timer;
        platform::Workbook book;
        book.Read(path);
        std::printf("plain read:            %s\n", timer.Text().c_str());
    }

    CountingObserver observer;
    entry::TXLSForm form(defs, &observer);
    const Timer openTimer;
    if (!form.OpenExcelFile())
        return Fail("OpenExcelFile failed");
    std::printf("OpenExcelFile:         %s: read, renumber, save\n", openTimer.Text().c_str());
    if (form.WorkbookRows != rows)
        return Fail("the open found the wrong number of rows");

    entry::DATASET templ;
    templ.Cell[53] = "no such quotation";
    templ.Cell[29] = "0001";
    const Timer searchTimer;
    const std::uint32_t none = form.FindDuplicateRow(templ);
    std::printf("duplicate search:      %s: no match, every row\n", searchTimer.Text().c_str());
    entry::DATASET last;
    form.ReadRowAt(rows, last);
    const Timer lastTimer;
    const std::uint32_t found = form.FindDuplicateRow(last);
    std::printf("duplicate search:      %s: the last row\n", lastTimer.Text().c_str());
    if (none != 0 || found == 0)
        return Fail("the duplicate search found the wrong row");

    entry::DATASET rec;
    const Timer walkTimer;
    form.GoFirstRow(rec);
    for (std::uint32_t r = 1; r < rows; ++r)
        form.GoForeRow(rec);
    std::printf("walk with GoForeRow:   %s: %u rows\n", walkTimer.Text().c_str(), rows);
    if (form.RowPosition != rows || rec.Cell[35] != std::to_string(rows))
        return Fail("the walk ended at the wrong row");

    rusage usage{};
    ::getrusage(RUSAGE_SELF, &usage);
    std::printf("peak memory:           %.1f MB\n", static_cast<double>(usage.ru_maxrss) / 1024.0);
    return 0;
}
