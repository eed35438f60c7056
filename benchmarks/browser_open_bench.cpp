// Benchmark of KorvaneEntryBrowser's open of a job: its workbook form reads
// the workbook (default 65,535 data rows x 83 columns of record text, the
// most an Excel 97 sheet holds), the image row list takes the rows and the
// image-path index is built over them, as the browser's OpenExcel does.
// The workbook is written by a child process beforehand, so that the peak
// memory printed is that of the open alone; the memory the row list and the
// index hold beside the workbook is printed too. Fails only when the open fails or
// a row is not found under its picture's path, never on a timing.
//
//   browser_open_bench [--rows N]

#include "benchmarks/generated_image_rows.h"
#include "browser/images/image_row_list.h"
#include "browser/workbook/xls_form_korvane.h"
#include "entry/images/image_index.h"

#include <algorithm>
#include <charconv>
#include <cstring>
#include <sys/wait.h>
#include <unistd.h>

namespace {

constexpr std::uint32_t kMaxRows = 65535;
constexpr int kColumns = 83;

const char* const kCultures[] = {"Awaren", "Keszthely", "Slavs", "Merowinger"};
const char* const kSiteTypes[] = {"Cemetery", "Single grave", "Mounds", "Settlement", "Hoard"};
const char* const kTypes[] = {"Gefäß", "Scherbe", "Beil", "Klinge", "Nadel", "Fibel", "Perle", "Spinnwirtel"};

using image_bench::Padded;

// Row r of a job workbook as KorvaneEntry writes it: the picture's fields
// in the columns of 20 type levels (numbers as integer cells), the other
// columns with remarks, many of them distinct per row.
void WriteRow(platform::Worksheet& sheet, std::uint32_t r)
{
    const auto text = [&](int column, const std::string& value) {
        sheet.SetText(static_cast<std::uint32_t>(column - 1), r, value);
    };
    const auto number = [&](int column, std::uint32_t value) {
        sheet.SetInteger(static_cast<std::uint32_t>(column - 1), r, value);
    };
    const std::uint32_t unit = (r - 1) / 50;
    const std::uint32_t site = unit / 10;
    text(1, kCultures[unit % 4]);
    text(4, kTypes[r % 8]);
    text(5, std::string(kTypes[(r / 8) % 8]) + " " + std::to_string(r % 13));
    for (int column = 6; column < 6 + static_cast<int>(r % 5); ++column)
        text(column, std::string(kTypes[(r + static_cast<std::uint32_t>(column)) % 8]) + " " + std::to_string(column));
    text(25, kSiteTypes[site % 5]);
    text(26, "Fundort " + std::to_string(site));
    text(28, "Flur " + std::to_string(site % 400));
    number(29, unit + 1);
    text(30, std::string(1, static_cast<char>('a' + unit % 6)));
    text(31, r % 2 == 0 ? "m" : "w");
    number(35, r);
    text(36, "1");
    number(37, 1 + r % 300);
    text(39, "P");
    number(40, (r - 1) % 50 + 1);
    text(45, r % 3 == 0 ? "Bronze" : "Eisen");
    for (int column : {2, 3, 27, 32, 33, 34, 38, 46, 47, 48, 49, 50, 51, 52})
        text(column, "Wert " + std::to_string((r * static_cast<std::uint32_t>(column)) % 1000));
    text(53, "Autor " + std::to_string(unit % 500) + " " + std::to_string(1950 + unit % 70));
    text(54, "Bearbeiter " + std::to_string(unit % 20));
    number(55, 10 + unit % 90);
    text(56, Padded(1 + r % 28, 2) + "." + Padded(1 + r % 12, 2) + "." + std::to_string(1995 + r % 30));
    text(57, Padded(r % 24, 2) + ":" + Padded(r % 60, 2) + ":" + Padded((r * 7) % 60, 2));
    number(58, r * 3);
    number(59, r % 977);
    text(60, "Wert " + std::to_string(r % 1000));
    text(61, "Bemerkung " + std::to_string(r) + " Taf. " + std::to_string(r % 300));
    for (int column = 62; column <= kColumns; ++column)
        text(column, "Notiz " + std::to_string(column) + "/" + std::to_string(r));
}

// Writes the workbook in a child process, whose memory is not the open's.
bool WriteJobWorkbook(const std::string& path, std::uint32_t rows)
{
    std::fflush(stdout);
    const pid_t child = ::fork();
    if (child < 0)
        return false;
    if (child == 0) {
        int code = 0;
        try {
            platform::Workbook book;
            platform::Worksheet sheet = book.AddSheet("Tabelle1");
            for (int column = 1; column <= kColumns; ++column)
                sheet.SetText(static_cast<std::uint32_t>(column - 1), 0, "Feld " + std::to_string(column));
            for (std::uint32_t r = 1; r <= rows; ++r)
                WriteRow(sheet, r);
            book.Write(path);
        } catch (const std::exception& error) {
            std::fprintf(stderr, "the workbook could not be written: %s\n", error.what());
            code = 1;
        }
        ::_exit(code);
    }
    int status = 0;
    return ::waitpid(child, &status, 0) == child && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// The memory resident now, in MB.
long ResidentMegabytes()
{
    long pages = 0;
    long resident = 0;
    if (std::FILE* statm = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(statm, "%ld %ld", &pages, &resident) != 2)
            resident = 0;
        std::fclose(statm);
    }
    return resident * ::sysconf(_SC_PAGESIZE) / (1024 * 1024);
}

int Fail(const std::string& what)
{
    std::fprintf(stderr, "%s\n", what.c_str());
    return 1;
}

}  // namespace

int main(int argc, char** argv)
{
    std::uint32_t rows = kMaxRows;
    for (int i = 1; i + 1 < argc; i += 2) {
        if (std::strcmp(argv[i], "--rows") == 0) {
            std::from_chars(argv[i + 1], argv[i + 1] + std::strlen(argv[i + 1]), rows);
            rows = std::clamp<std::uint32_t>(rows, 1, kMaxRows);
        }
    }
    image_bench::BenchFolder dir;
    const std::string path = dir / "job.xls";
    const std::string images = dir / "Images";
    std::filesystem::create_directory(images);
    if (!WriteJobWorkbook(path, rows))
        return Fail("the job's workbook could not be written");
    std::printf("browser open benchmark: %u data rows x %d columns, %.0f MB workbook\n", rows, kColumns,
                static_cast<double>(std::filesystem::file_size(path)) / (1024.0 * 1024.0));

    browser::TXLSFormKorvane form;
    browser::ImageRowList list(form);
    const image_bench::Timer open;
    const image_bench::Timer read;
    if (!form.OpenWorkbook(path))
        return Fail("the workbook could not be opened");
    const long held = ResidentMegabytes();
    std::printf("workbook read:   %s, peak memory %ld MB, then %ld MB held\n", read.Text().c_str(),
                image_bench::PeakMegabytes(), held);
    const image_bench::Timer listed;
    list.ReadAllImageRows(form.RowCount);
    std::printf("row list:        %s\n", listed.Text().c_str());
    const image_bench::Timer indexed;
    entry::ImageIndex index(list, images, form.Layout().SitePathMode);
    const bool built = index.Build();
    std::printf("index:           %s, resident memory %+ld MB\n", indexed.Text().c_str(),
                ResidentMegabytes() - held);
    const double seconds = open.Wall();
    if (!built || list.RowCount() != rows || index.IndexedRows() != rows)
        return Fail("not every row was read and indexed");

    entry::IMAGEDATASET rec;
    for (const std::uint32_t p : {std::uint32_t{1}, (rows + 1) / 2, rows}) {
        const std::optional<std::string> key = list.FetchImageRow(p, rec) ? index.KeyOf(rec) : std::nullopt;
        if (!key || index.RowsOfPath(*key) != std::vector<std::uint32_t>{p})
            return Fail("row " + std::to_string(p) + " is not found under its picture's path");
    }
    std::printf("browser open: %.2f s, peak memory %ld MB\n", seconds, image_bench::PeakMegabytes());
    return 0;
}
