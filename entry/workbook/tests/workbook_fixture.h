#pragma once
// The fixture of the workbook form's tests: a base folder in a temporary
// folder with the header template of a small field mapping, a job whose
// workbook lies there, and an observer that records what the form shows.

#include "core/tests/dialog_recorder.h"
#include "core/tests/test_support.h"
#include "entry/header_template/header_template.h"
#include "entry/workbook/xls_form.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace workbook_testing {

struct RecordingObserver : entry::WorkbookFormObserver {
    std::vector<std::string> status;
    std::vector<std::string> rowCounts;
    int masksShown = 0;

    void ShowStatus(const std::string& panel0, const std::string& panel1) override
    {
        status.push_back(panel0 + "|" + panel1);
    }
    void ShowRowCount(const std::string& text) override { rowCounts.push_back(text); }
    void ShowMask() override { ++masksShown; }
};

// Column texts of one data row.
using RowTexts = std::map<int, std::string>;

// The field mapping of the tests: names "F1".."F83"; column 29, 37, 40, 43
// and 55 "#", column 35 "Int"; key columns 1, 28, 29, 30 and 53; mask slots
// as the program's mapping has them for the columns the tests look at.
inline entry::FieldMapping TestMapping()
{
    entry::FieldMapping mapping;
    for (int i = 1; i <= entry::MappedColumns; ++i) {
        mapping.FieldName[static_cast<std::size_t>(i)] = "F" + std::to_string(i);
        mapping.CellType[static_cast<std::size_t>(i)] = "Text";
    }
    for (int i : {29, 37, 40, 43, 55})
        mapping.CellType[static_cast<std::size_t>(i)] = "#";
    mapping.CellType[35] = "Int";
    for (int i : {1, 28, 29, 30, 53})
        mapping.KeyFlag[static_cast<std::size_t>(i)] = "y";
    mapping.KeyFlag[54] = "n";
    const std::map<int, std::uint32_t> slots{{1, 1},   {35, 2},  {37, 6},  {39, 7},  {29, 8},  {30, 9},
                                             {40, 13}, {41, 14}, {42, 15}, {43, 16}, {44, 17}, {36, 18},
                                             {53, 23}, {54, 24}, {55, 32}};
    for (const auto& [column, slot] : slots)
        mapping.MapSlot[static_cast<std::size_t>(column)] = slot;
    return mapping;
}

class WorkbookFormTest : public testing::Test {
protected:
    WorkbookFormTest()
    {
        std::filesystem::create_directory(ParamsPath());
        defs.settings.ParamsPath = ParamsPath();
        defs.settings.Prefix = "P";
        defs.settings.Quote = "Q1";
        defs.settings.User = "W1";
        defs.settings.Charge = "3";
        defs.fieldMapping = TestMapping();
        defs.jobs.CurrentJob.ExcelFileName = JobFile();
        entry::BuildHeaderTemplate(defs.fieldMapping).Write(ParamsPath() + "/" + entry::HeaderTemplateFileName);
    }

    std::string ParamsPath() const { return dir / "Params"; }
    std::string JobFile() const { return dir / "job.xls"; }

    // A workbook made from the header template with these data rows (rows
    // 1..n, text cells), written to file.
    void WriteWorkbook(const std::string& file, const std::vector<RowTexts>& rows) const
    {
        platform::Workbook book = entry::BuildHeaderTemplate(defs.fieldMapping);
        platform::Worksheet sheet = book.Sheet(0);
        for (std::size_t r = 0; r < rows.size(); ++r) {
            for (const auto& [column, text] : rows[r])
                sheet.SetText(static_cast<std::uint32_t>(column - 1), static_cast<std::uint32_t>(r + 1), text);
        }
        book.Write(file);
    }

    // The workbook as it is on disk.
    static platform::Workbook ReadBack(const std::string& file)
    {
        platform::Workbook book;
        book.Read(file);
        return book;
    }

    // Opens a workbook of these rows through the form; the test fails when
    // the open fails.
    void OpenWith(const std::vector<RowTexts>& rows)
    {
        WriteWorkbook(JobFile(), rows);
        ASSERT_TRUE(form.OpenExcelFile());
    }

    testing_support::TempDir dir;
    entry::EnterKorvaneDefs defs;
    RecordingObserver observer;
    entry::TXLSForm form{defs, &observer};
};

}  // namespace workbook_testing
