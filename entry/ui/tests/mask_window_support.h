#pragma once
// The input mask window as the user meets it, for the window tests: a job
// whose rows have their pictures in the tree, the controls clicked and typed
// into with the mouse and keys, a trash folder of the test, and the stand-in
// graphics program (graphics_standin.cpp) told where to cut its pieces.

#include "entry/images/image_path.h"
#include "entry/images/tests/folder_trash.h"
#include "entry/mask/tests/mask_test_support.h"
#include "entry/ui/tests/graphics_standin.h"
#include "entry/ui/tmask.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTest>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace entry_testing {

// Where a mouse click hits the button: a radio button or check box takes
// clicks on its mark and text only.
inline QPoint ClickPoint(QAbstractButton* button)
{
    const bool radio = qobject_cast<QRadioButton*>(button) != nullptr;
    if (!radio && qobject_cast<QCheckBox*>(button) == nullptr)
        return button->rect().center();
    QStyleOptionButton option;
    option.initFrom(button);
    option.text = button->text();
    return button->style()
        ->subElementRect(radio ? QStyle::SE_RadioButtonClickRect : QStyle::SE_CheckBoxClickRect, &option, button)
        .center();
}

// A mouse click on the control, as the user gives it.
inline void ClickOn(entry::TMask& mask, const char* name)
{
    auto* button = qobject_cast<QAbstractButton*>(mask.Control(name));
    QVERIFY2(button != nullptr, name);
    QVERIFY2(button->isVisible() && button->isEnabled(), name);
    QTest::mouseClick(button, Qt::LeftButton, {}, ClickPoint(button));
}

// The texts put into the field controls, as typing them leaves them.
inline void Type(entry::TMask& mask, const entry::MaskFields& fields)
{
    for (const auto& [name, text] : fields) {
        QWidget* control = mask.Control(name);
        QVERIFY2(control, name.c_str());
        if (auto* edit = qobject_cast<QLineEdit*>(control))
            edit->setText(QString::fromStdString(text));
        else if (auto* combo = qobject_cast<QComboBox*>(control))
            combo->setCurrentText(QString::fromStdString(text));
    }
}

inline QPushButton* Button(entry::TMask& mask, const char* name)
{
    return qobject_cast<QPushButton*>(mask.Control(name));
}

// Whether the user can reach the control: shown and enabled.
inline bool Usable(entry::TMask& mask, const char* name)
{
    QWidget* control = mask.Control(name);
    return control != nullptr && control->isVisible() && control->isEnabled();
}

// The record number typed and "Go To Record Number" clicked.
inline void GoToRecord(entry::TMask& mask, int number)
{
    auto* record = qobject_cast<QLineEdit*>(mask.Control("RecordEdit"));
    record->selectAll();
    QTest::keyClicks(record, QString::number(number));
    ClickOn(mask, "GotoButton");
}

// Rows of the standard record (MaskJob::Fields) with these changes,
// written to the workbook on disk, each with its picture in the tree.
inline void AddPictureRows(MaskJob& job, entry::TMask& mask, const std::vector<std::map<std::string, std::string>>& rows)
{
    for (std::size_t i = 0; i < rows.size(); ++i) {
        mask.Controller().GetAllFromMask(MaskJob::Fields(rows[i]));
        entry::DATASET row;
        entry::MaskToRow(job.defs, row);
        const auto sheetRow = static_cast<std::uint32_t>(i + 1);
        row.Cell[35] = std::to_string(sheetRow);
        QVERIFY(job.form->WriteRowAt(sheetRow, row));
        job.form->WorkbookRows = sheetRow;
        entry::DATASET readBack;
        QVERIFY(job.form->WorksheetToRow(sheetRow, readBack));
        const std::string picture =
            entry::ComposeImagePath(job.defs.folders.ImagesFolder, job.defs.SitePathMode, readBack).FullPath();
        std::filesystem::create_directories(std::filesystem::path(picture).parent_path());
        testing_support::WriteFile(picture, TinyGif(3, 2));
    }
    QVERIFY(job.form->SaveExcelFile());
}

// The picture path of a row as the workbook on disk holds it.
inline std::string PictureOf(const MaskJob& job, const entry::DATASET& row)
{
    return entry::ComposeImagePath(job.defs.folders.ImagesFolder, job.defs.SitePathMode, row).FullPath();
}

// Every file below folder with its content.
inline std::map<std::string, std::string> FilesBelow(const std::string& folder)
{
    std::map<std::string, std::string> files;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder)) {
        if (entry.is_regular_file())
            files[entry.path().string()] = testing_support::ReadFile(entry.path());
    }
    return files;
}

// The stand-in graphics program (its path: program) as the job's graphics
// program while it lives: it notes each file it opens in a log, cuts `pieces` GIFs into the
// job's Temp folder, and redraws the opened picture `redraw` pixels wide
// when that is not 0.
class GraphicsStandIn {
public:
    GraphicsStandIn(MaskJob& job, const std::string& program) : log_(job.Base() + "/graphics.log")
    {
        job.defs.settings.GraphicsProgrammPath = program;
        qputenv("KORVANE_STANDIN_LOG", QByteArray::fromStdString(log_));
        qputenv("KORVANE_STANDIN_TEMP", QByteArray::fromStdString(job.Temp()));
        Cut(0);
    }
    ~GraphicsStandIn()
    {
        for (const char* name : {"KORVANE_STANDIN_LOG", "KORVANE_STANDIN_TEMP", "KORVANE_STANDIN_PIECES",
                                 "KORVANE_STANDIN_REDRAW"})
            qunsetenv(name);
    }
    GraphicsStandIn(const GraphicsStandIn&) = delete;
    GraphicsStandIn& operator=(const GraphicsStandIn&) = delete;

    void Cut(int pieces) { qputenv("KORVANE_STANDIN_PIECES", QByteArray::number(pieces)); }
    void Redraw(int width) { qputenv("KORVANE_STANDIN_REDRAW", QByteArray::number(width)); }
    // The files the program was opened with, in turn.
    std::vector<std::string> Opened() const
    {
        std::vector<std::string> lines;
        if (!std::filesystem::exists(log_))
            return lines;
        std::string line;
        const std::string text = testing_support::ReadFile(log_);
        for (char c : text) {
            if (c == '\n') {
                lines.push_back(line);
                line.clear();
            } else {
                line += c;
            }
        }
        return lines;
    }

private:
    std::string log_;
};

}  // namespace entry_testing
