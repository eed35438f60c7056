#pragma once
// A job on the demo parameter files in a temporary base folder, with its
// workbook open, and a view that records what the input mask shows.

#include "core/tests/dialog_recorder.h"
#include "core/tests/test_support.h"
#include "entry/header_template/header_template.h"
#include "entry/images/tests/tiny_gif.h"
#include "entry/mask/mask_controller.h"
#include "entry/workbook/xls_form.h"

#include <deque>
#include <filesystem>
#include <map>
#include <mutex>
#include <stdexcept>

namespace entry_testing {

class RecordingView : public entry::MaskView {
public:
    void ShowFields(const entry::MaskFields& fields, bool sexAndAgeEnabled) override
    {
        shown = fields;
        sexAndAge = sexAndAgeEnabled;
    }
    void ClearPicture() override { picture.clear(); }
    bool ShowPicture(const std::string& path) override
    {
        picture = path;
        return true;
    }
    void ShowPlaceholder() override { picture = "placeholder"; }
    void ShowImageStatus(const std::string& label, const std::string& path) override { status = label + path; }
    void ShowImageSize(const std::string& widthLabel, const std::string& heightLabel) override
    {
        sizeLabels = widthLabel + heightLabel;
    }
    void SetMaskChanged(bool changed) override { saveEnabled = changed; }
    void WaitWithMessages(std::chrono::milliseconds) override
    {
        ++waits;
        if (onWait)
            onWait();
    }
    void PostToGui(std::function<void()> f) override
    {
        std::lock_guard lock(mutex_);
        posted_.push_back(std::move(f));
    }
    void ShowEditControls(bool editMode, bool administrator) override
    {
        editControls = editMode;
        adminControls = editMode && administrator;
    }
    // How many posted functions wait to be run.
    std::size_t Pending()
    {
        std::lock_guard lock(mutex_);
        return posted_.size();
    }
    // Runs what other threads posted, as the GUI thread's event loop would.
    int RunPosted()
    {
        std::deque<std::function<void()>> posted;
        {
            std::lock_guard lock(mutex_);
            posted.swap(posted_);
        }
        for (auto& f : posted)
            f();
        return static_cast<int>(posted.size());
    }

    entry::MaskFields shown;
    bool sexAndAge = false;
    std::string picture;
    std::string status;
    std::string sizeLabels;
    bool saveEnabled = false;
    int waits = 0;
    bool editControls = false;
    bool adminControls = false;
    std::function<void()> onWait;

private:
    std::mutex mutex_;
    std::deque<std::function<void()>> posted_;
};

// A base folder with the demo's parameter files, an empty Images and Temp
// folder and a new job workbook created from the header template.
class MaskJob {
public:
    explicit MaskJob(const std::string& project = "Awaren")
    {
        namespace fs = std::filesystem;
        fs::copy(KORVANE_SAMPLE_DIR "/Params", dir_ / "Params", fs::copy_options::recursive);
        fs::create_directory(dir_ / "Images");
        fs::create_directory(dir_ / "Temp");
        defs.settings.ParamsPath = dir_ / "Params";
        defs.settings.ProjectName = project;
        defs.settings.User = "W1";
        defs.settings.Quote = "Q1";
        defs.settings.Prefix = "P";
        defs.settings.Charge = "03";
        if (!entry::LoadParameterTables(defs))
            throw std::runtime_error("demo parameter files not readable");
        entry::BuildHeaderTemplate(defs.fieldMapping).Write(dir_ / "Params/KorvaneEntry.Header.XLS");
        defs.jobs.CurrentJob.ExcelFileName = WorkbookFile();
        form = std::make_unique<entry::TXLSForm>(defs);
        if (!form->OpenExcelFile())
            throw std::runtime_error("job workbook not created");
    }

    std::string Base() const { return dir_.path(); }
    std::string Temp() const { return dir_ / "Temp"; }
    std::string Images() const { return dir_ / "Images"; }
    std::string WorkbookFile() const { return dir_ / "job.xls"; }

    // A GIF in Temp, made `age` seconds before now.
    std::string PutGif(const std::string& name, int age = 0) const
    {
        const std::string path = Temp() + "/" + name;
        testing_support::WriteFile(path, TinyGif(3, 2));
        std::filesystem::last_write_time(path, std::filesystem::file_time_type::clock::now() -
                                                   std::chrono::seconds(age));
        return path;
    }

    // The mask filled for a settlement find of W1, batch 03, plate P7, figure 5.
    static entry::MaskFields Fields(const std::map<std::string, std::string>& changes = {})
    {
        entry::MaskFields fields = {
            {"CultureComboBox", "Awaren"}, {"CodeEdit", "H01"},          {"FuOComboBox", "Testsite"},
            {"SiteTypeComboBox", "Settlement"}, {"KomplexEdit", "12"}, {"KAlphaEdit", "a"},
            {"TafelEdit", "7"},            {"PrefixComboBox", "P"},      {"TAlphaEdit", ""},
            {"Abb1Edit", "05"},            {"A1AlphaEdit", ""},          {"bisComboBox", ""},
            {"Abb2Edit", ""},              {"A2AlphaEdit", ""},          {"AnzahlEdit", "1"},
            {"HauptTypComboBox", "Fibula"}, {"UnterTypComboBox", "Bow"}, {"MaterialComboBox", "Bronze"},
            {"ZitatEdit", "Q1"},           {"BearbeiterEdit", "W1"},     {"ChargeEdit", "03"},
            {"LandComboBox", "Hungary"},   {"KommentarEdit", ""},
        };
        for (const auto& [control, text] : changes)
            fields[control] = text;
        return fields;
    }

    // The first sheet's rows as the workbook file on disk holds them.
    std::vector<entry::DATASET> RowsOnDisk()
    {
        // Opening rewrites a workbook, so a copy is opened.
        const std::string copy = dir_ / "check.xls";
        std::filesystem::copy_file(WorkbookFile(), copy, std::filesystem::copy_options::overwrite_existing);
        entry::EnterKorvaneDefs other = defs;
        other.jobs.CurrentJob.ExcelFileName = copy;
        entry::TXLSForm reader(other);
        std::vector<entry::DATASET> rows;
        if (!reader.OpenExcelFile())
            return rows;
        for (std::uint32_t r = 1; r <= reader.WorkbookRows; ++r) {
            entry::DATASET row;
            reader.WorksheetToRow(r, row);
            rows.push_back(row);
        }
        return rows;
    }

    // Creation times by modification time, which tests can set.
    static std::int64_t ModificationTime(const std::string& path)
    {
        std::error_code ec;
        return std::filesystem::last_write_time(path, ec).time_since_epoch().count();
    }

    entry::EnterKorvaneDefs defs;
    std::unique_ptr<entry::TXLSForm> form;

private:
    testing_support::TempDir dir_;
};

}  // namespace entry_testing
