// Stores the records of the browser's demo job with KorvaneEntry's own save:
// every picture waiting in the demo base folder's Temp folder, oldest first,
// becomes one record of a settlement find (figures 1, 2, 3 ...), moved into
// the image tree, and a row of the job's workbook, which is created from the
// header template when it is missing.
//
// Usage: make_demo_job PARAMS_FOLDER WORKBOOK

#include "core/suite_startup.h"
#include "entry/mask/mask_controller.h"
#include "entry/mask/windowless_view.h"
#include "entry/params/enter_korvane_defs.h"
#include "entry/workbook/xls_form.h"

#include <chrono>
#include <ctime>
#include <cctype>
#include <filesystem>
#include <iostream>
#include <string>

namespace {

std::tm Now()
{
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    return local;
}

// The pictures waiting in the Temp folder.
std::size_t Pictures(const std::string& temp)
{
    std::size_t count = 0;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(temp, error)) {
        std::string extension = entry.path().extension().string();
        for (char& c : extension)
            c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        if (extension == ".gif")
            ++count;
    }
    return count;
}

}  // namespace

int main(int argc, char* argv[])
{
    if (argc != 3) {
        std::cerr << "usage: make_demo_job PARAMS_FOLDER WORKBOOK\n";
        return 2;
    }
    core::StartSuiteModules();
    entry::EnterKorvaneDefs defs;
    entry::Settings& settings = defs.settings;
    settings.ParamsPath = argv[1];
    settings.ProjectName = "Awaren";
    settings.User = "Demo";
    settings.Quote = "Demo2024";
    settings.Prefix = "T";
    settings.Charge = "01";
    if (!entry::LoadParameterTables(defs))
        return 1;
    defs.jobs.CurrentJob.ExcelFileName = argv[2];
    entry::TXLSForm form(defs);
    if (!form.OpenExcelFile())
        return 1;
    entry::WindowlessView view;
    entry::MaskController mask(defs, form, view, Now);
    const std::string temp = defs.folders.TempFolder;
    int figure = 0;
    for (std::size_t waiting = Pictures(temp); waiting > 0; waiting = Pictures(temp)) {
        mask.ShowRowInMask();
        entry::MaskFields fields = view.shown;
        const entry::MaskFields record = {
            {"CultureComboBox", "Awaren"}, {"CodeEdit", "H01"},        {"FuOComboBox", "Testsite"},
            {"SiteTypeComboBox", "Settlement"}, {"KomplexEdit", "12"}, {"KAlphaEdit", "a"},
            {"TafelEdit", "1"},            {"PrefixComboBox", "T"},    {"TAlphaEdit", ""},
            {"Abb1Edit", std::to_string(++figure)}, {"A1AlphaEdit", ""}, {"bisComboBox", ""},
            {"Abb2Edit", ""},              {"A2AlphaEdit", ""},        {"AnzahlEdit", "1"},
            {"HauptTypComboBox", "Fibula"}, {"UnterTypComboBox", "Bow"}, {"MaterialComboBox", "Bronze"},
            {"ZitatEdit", "Demo2024"},     {"BearbeiterEdit", "Demo"}, {"ChargeEdit", "01"},
            {"LandComboBox", "Hungary"},   {"KommentarEdit", "demo record"},
        };
        for (const auto& [control, text] : record)
            fields[control] = text;
        mask.SaveButtonClick(fields);
        const entry::SaveOutcome saved = mask.LastSave();
        if ((saved != entry::SaveOutcome::Saved && saved != entry::SaveOutcome::SavedUnchecked) ||
            Pictures(temp) >= waiting) {
            std::cerr << "make_demo_job: record " << figure << " was not saved\n";
            form.CloseWorkbook();
            return 1;
        }
    }
    form.CloseWorkbook();
    std::cout << figure << " records stored in " << argv[2] << "\n";
    return 0;
}
