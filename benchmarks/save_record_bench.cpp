// Benchmark of saving one record in input mode into a large job: the demo
// parameter files, a job workbook of N rows (default 65,000), one GIF in
// Temp; then one press of Save (checks, path, no-replace move, append, the
// atomic save of the whole workbook) is timed, beside a plain write of the
// same workbook and the workbook form's atomic save of it. Prints figures;
// fails only when the record is not stored.
//
//   save_record_bench [--rows N]

#include "bench_folder.h"
#include "entry/header_template/header_template.h"
#include "entry/images/gif_encoder.h"
#include "entry/mask/mask_controller.h"
#include "entry/mask/windowless_view.h"
#include "entry/workbook/xls_form.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

double Seconds(Clock::time_point since)
{
    return std::chrono::duration<double>(Clock::now() - since).count();
}

const char* const Sites[] = {"Zamárdi", "Kölked", "Környe", "Budakalász", "Tiszafüred", "Szekszárd"};
const char* const Types[] = {"Fibula", "Belt fitting", "Earring", "Bead", "Pot", "Knife"};

// Builds the cells of record n from n alone, so that each run writes the same job. Types and sites
// both go by n % 6 and so change in step, while cells 35 and 49 differ in every row. Record 65,000
// gets Earring (65,000 % 6 = 2), 551 in cell 29 (3,250 % 900 + 1) and 17 in cell 37 (5,416 % 300 +
// 1).
entry::DATASET RecordRow(std::uint32_t n)
{
    entry::DATASET row;
    row.Cell[1] = "Awaren";
    row.Cell[4] = Types[n % 6];
    row.Cell[5] = "Type " + std::to_string(n % 17);
    row.Cell[25] = "Cemetery";
    row.Cell[26] = "Cemetery";
    row.Cell[28] = Sites[n % 6];
    row.Cell[29] = std::to_string(1 + n / 20 % 900);
    row.Cell[30].assign(1, 'a');
    row.Cell[33] = std::string("H").append(std::to_string(n % 6));
    row.Cell[35] = std::to_string(n);
    row.Cell[36].assign(1, '1');
    row.Cell[37] = std::to_string(1 + n / 12 % 300);
    row.Cell[39].assign(1, 'P');
    row.Cell[40] = std::to_string(1 + n % 12);
    row.Cell[45] = "Bronze";
    row.Cell[49] = "comment of record " + std::to_string(n);
    row.Cell[53] = std::string("Q").append(std::to_string(n / 5000));
    row.Cell[54] = "W1";
    row.Cell[55] = "03";
    row.Cell[56] = "05.03.2007";
    row.Cell[57] = "09:04:00";
    return row;
}

}  // namespace

int main(int argc, char** argv)
{
    std::uint32_t rows = 65000;
    // Stops one short of the end, so that argv[i + 1] is there to read. A value that is not a
    // number counts as 0 rows.
    for (int i = 1; i + 1 < argc; ++i)
        if (std::strcmp(argv[i], "--rows") == 0)
            rows = static_cast<std::uint32_t>(std::strtoul(argv[i + 1], nullptr, 10));

    const bench::BenchFolder folder("korvane-save-bench");
    const std::string& base = folder.Path();
    // The run works on a copy, because the header template is written into Params further down and
    // must not land in the sample folder.
    fs::copy(KORVANE_SAMPLE_DIR "/Params", base + "/Params", fs::copy_options::recursive);
    fs::create_directory(base + "/Images");
    fs::create_directory(base + "/Temp");

    entry::EnterKorvaneDefs defs;
    defs.settings.ParamsPath = base + "/Params";
    defs.settings.ProjectName = "Awaren";
    if (!entry::LoadParameterTables(defs))
        return 1;
    entry::BuildHeaderTemplate(defs.fieldMapping).Write(base + "/Params/KorvaneEntry.Header.XLS");
    defs.jobs.CurrentJob.ExcelFileName = base + "/job.xls";

    // The job: rows written through the workbook form and saved.
    {
        // This form is gone at the end of the block, so the form timed below has to get the job
        // from the file.
        entry::TXLSForm form(defs);
        if (!form.OpenExcelFile())
            return 1;
        for (std::uint32_t r = 1; r <= rows; ++r)
            form.WriteRowAt(r, RecordRow(r));
        // Counts the records, which start at row 1; the check at the end expects exactly one more.
        form.WorkbookRows = rows;
        if (!form.SaveExcelFile())
            return 1;
    }

    entry::TXLSForm form(defs);
    auto start = Clock::now();
    if (!form.OpenExcelFile())
        return 1;
    const double open = Seconds(start);

    start = Clock::now();
    // Goes to another file, so that job.xls stays as it is for the atomic save timed next.
    form.Book().Write(base + "/plain.xls");
    const double plainWrite = Seconds(start);

    start = Clock::now();
    if (!form.SaveExcelFile())
        return 1;
    const double atomicSave = Seconds(start);

    entry::WindowlessView view;
    // The mask gets a clock that returns a zeroed time at each call, not the real one.
    entry::MaskController mask(defs, form, view, [] { return std::tm{}; });
    mask.ShowRowInMask();
    {
        // The 3 x 2 pixels are six indexes, all 0 for the single colour. The block closes the
        // stream, so that the whole picture is on disk before Save moves it.
        std::ofstream gif(base + "/Temp/cut.gif", std::ios::binary);
        gif << entry::EncodeGif(3, 2, {0x2060A0}, std::vector<std::uint8_t>(6, 0));
    }
    // A copy of what the mask shows: controls not set below keep their shown values.
    auto fields = view.shown;
    fields["FuOComboBox"] = "Zamárdi";
    fields["ArchSexComboBox"] = "female";
    fields["AnthSexComboBox"] = "female";
    fields["AlterComboBox"] = "adult";
    start = Clock::now();
    mask.SaveButtonClick(fields);
    const double save = Seconds(start);

    // All three must hold: the outcome is Saved (SavedUnchecked does not count), one row was
    // added, and the picture has left Temp.
    const bool stored = mask.LastSave() == entry::SaveOutcome::Saved && form.WorkbookRows == rows + 1 &&
                        !fs::exists(base + "/Temp/cut.gif");
    std::printf("rows: %u, workbook %.1f MB\n", rows, static_cast<double>(fs::file_size(base + "/job.xls")) / 1e6);
    std::printf("open (read, renumber, save): %.2f s\n", open);
    std::printf("plain write of the workbook:  %.2f s\n", plainWrite);
    std::printf("atomic save of the workbook:  %.2f s\n", atomicSave);
    std::printf("save one record:              %.2f s%s\n", save, stored ? "" : "  (NOT STORED)");
    return stored ? 0 : 1;
}
