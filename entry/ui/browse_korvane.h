#pragma once
// The image browser window: a folder tree rooted at the images folder, a
// file list with thumbnails, a preview of the current picture and the usual
// shell commands on a tool bar (properties, four view styles, thumbnails,
// the preview, delete, parent folder, new folder, back and forward), the
// folder combo box, and two status lines (hints, the folder and the
// selection below; the workbook above).
//
// In KorvaneEntry the input mask shows it without blocking itself, on the
// folder of the current find unit or on the Temp folder. Its file
// operations go to one operation handler (browse_operation_handler.h): the
// workbook's rows are kept in step by the handler behind it, on the
// workbook the program holds open. The window opens no workbook of its own,
// so Open Excel-File and Return to KorvaneEntry are hidden here.

#include "entry/images/trash.h"
#include "entry/params/enter_korvane_defs.h"
#include "entry/ui/browse_operation_handler.h"
#include "platform/shell/file_operations.h"

#include <QMainWindow>
#include <functional>
#include <map>

class QAction;
class QMenu;
class QSplitter;
class QStatusBar;
class QToolButton;

namespace platform::shell {
class FolderCombo;
class ShellActions;
class ShellLink;
class ShellList;
class ShellOperations;
class ShellTree;
class ThumbnailPreview;
}  // namespace platform::shell

namespace entry {

// The window's texts.
inline constexpr const char* BrowserRedirectionFile = "VANTREL.Redirect";
inline constexpr const char* ItemsSelectedText = " item(s) selected.";

class TBrowseKorvane1 : public QMainWindow {
public:
    // Items deleted in the window go to trash.
    TBrowseKorvane1(EnterKorvaneDefs& defs, Trash& trash, QWidget* parent = nullptr);
    ~TBrowseKorvane1() override;

    // ---- Connections ----

    // Every operation of the views passes this handler; it hands on to the
    // row keeping when one is set (SetRowKeeping), else to the plain file
    // operations.
    BrowseOperationHandler& Operations() { return handler_; }
    // The plain file operations (new folders; everything while no row
    // keeping is set).
    platform::shell::OperationHandler& Files() { return files_; }
    // The handler that keeps the rows in step, nullptr for none; not owned.
    void SetRowKeeping(platform::shell::OperationHandler* rowKeeping);
    // What the workbook commands do with the rows of the open workbook:
    // read them (Open Excel-File: false when there is no open workbook) and
    // save them (Exit while WorkbookModified).
    void SetWorkbookRows(std::function<bool()> open, std::function<bool()> save);
    // Replacements for tests: the about box, the program start of Return to
    // KorvaneEntry, the open dialog.
    void SetAboutBox(std::function<void()> show) { showAbout_ = std::move(show); }
    void SetProgramStarter(std::function<bool(const std::string& program)> start) { start_ = std::move(start); }
    void SetFileChooser(std::function<std::string()> choose) { chooseFile_ = std::move(choose); }

    // The component of that name: a tool button, a menu action's owner, the
    // views ("ShellTree", "ShellList", "JamShellCombo1", "Thumbnail",
    // "StatusBar1", "StatusBar2", ...).
    QWidget* Control(const QString& name) const;
    QAction* Action(const QString& name) const;
    platform::shell::ShellTree* Tree() const { return tree_; }
    platform::shell::ShellList* List() const { return list_; }
    platform::shell::ShellActions* TreeActions() const { return treeActions_; }
    platform::shell::ShellActions* ListActions() const { return listActions_; }

    // Set when an operation rewrote rows; cleared when the rows are read.
    bool WorkbookModified = false;

    // ---- Handlers ----

    void FormCreate();
    // The list (and the tree, the combo box, the preview) on path.
    void BrowseFolder(const QString& path);
    void ShowHint(const QString& hint);
    void ShellListOperation(const platform::shell::OperationRequest& request,
                            const platform::shell::OperationOutcome& outcome);
    void OpenExcelClick();
    // The open dialog ("Excel Files (*.XLS)"): job's ExcelFileName := the
    // chosen file; false (job unchanged) when none was chosen.
    bool OpenExcelFileDialog(JobHistory& job);
    void Exit1Click();
    void ReturntoKorvaneEntry1Click();
    void Komplexe1Click();
    void About1Click();
    void ShellTreeChange(const QString& folder);
    void ShellListSelectItem(int count);
    // Every item of a folder is listed.
    static bool ShellListAddItem(const QString& /*path*/) { return true; }
    // The context menus' commands run without a question.
    void ContextMenuSelect() {}
    void PropertiesButtonClick();
    void DeleteButtonClick();
    void ParentButtonClick();
    void NewFolderButtonClick();
    void MoveBackButtonClick();
    void MoveForwardButtonClick();
    void ThumbnailSpeedButtonClick();
    void FullExpand1Click();
    void FullCollapse1Click();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void BuildForm();
    void BuildMenu();
    QToolButton* AddButton(const char* name, const char* hint, int icon, const QString& text = {});
    QAction* AddAction(QMenu* menu, const char* name, const char* text, void (TBrowseKorvane1::*handler)());
    void RunVerb(int command);
    bool SaveRows();

    EnterKorvaneDefs& defs_;
    platform::shell::FileOperations files_;
    BrowseOperationHandler handler_;
    platform::shell::ShellOperations* operations_ = nullptr;
    platform::shell::ShellTree* tree_ = nullptr;
    platform::shell::ShellList* list_ = nullptr;
    platform::shell::FolderCombo* combo_ = nullptr;
    platform::shell::ThumbnailPreview* preview_ = nullptr;
    platform::shell::ShellLink* link_ = nullptr;
    platform::shell::ShellActions* treeActions_ = nullptr;
    platform::shell::ShellActions* listActions_ = nullptr;
    QSplitter* thumbnailSplitter_ = nullptr;
    QStatusBar* statusBar1_ = nullptr;
    QStatusBar* statusBar2_ = nullptr;
    std::map<QString, QWidget*> controls_;
    std::map<QString, QAction*> actions_;
    std::function<bool()> openRows_;
    std::function<bool()> saveRows_;
    std::function<void()> showAbout_;
    std::function<bool(const std::string&)> start_;
    std::function<std::string()> chooseFile_;
};

}  // namespace entry
