#pragma once
// What KorvaneEntryBrowser's window does, without the window: the settings
// read at its creation, the open of the job's workbook with the image rows
// and their index, the shell operations handed to the row keeper, the
// return to KorvaneEntry and the close. The window connects its menu,
// dialogs and shell views to these; tests drive them directly.

#include "browser/images/image_row_list.h"
#include "browser/workbook/korvane_registry.h"
#include "browser/workbook/xls_form_korvane.h"
#include "entry/images/image_index.h"
#include "entry/images/row_keeper.h"
#include "entry/images/trash.h"
#include "platform/registry.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace browser {

class BrowserSession {
public:
    // user, machine: the settings store's roots; trash: where a delete and a
    // taken-back copy go.
    BrowserSession(platform::Registry& user, platform::Registry& machine, entry::Trash& trash,
                   core::PROJECTPARA layout = core::BrowserProjectDefaults());

    // The window's creation: the second argument (arguments[2]) becomes the
    // current job's workbook; KorvaneEntry's settings are read (Config, Jobs,
    // Modes, Params; a stored job replaces the argument); the current folder
    // becomes ProgPath; the redirection file "VANTREL.RED" is loaded.
    void ReadSettings(const std::vector<std::string>& arguments);

    // The folder the shell views start in: the browser root, or the home
    // folder when it is empty.
    std::string TreeRoot() const;
    // The window's caption with the program's version.
    static std::string Caption();

    // Asks for a workbook: the folder to start in; "" when cancelled.
    using WorkbookChooser = std::function<std::string(const std::string& folder)>;
    // Opens the current job's workbook (asking for one when the job has
    // none, and again after a workbook that cannot be opened, whose message
    // has named file and reason), reads its rows and builds the index. A
    // modified workbook held before is saved first; when that fails and the
    // user does not let it go, nothing changes. False when nothing was
    // opened; the window then browses without a workbook.
    bool OpenExcel(const WorkbookChooser& choose);

    // A shell operation below or outside the images folder. Refused, one
    // message naming the item and the reason and nothing moved, when an item
    // or the destination lies below the images folder while no workbook is
    // held or its file changed since it was read or saved. Otherwise the row
    // keeper carries it out.
    entry::KeepOutcome Keep(const entry::KeepRequest& request);

    // Saves a modified workbook (a failure: its message, and false), lets
    // the workbook go and starts ProgPath + "/KorvaneEntry" without arguments
    // in the folder ProgPath. True when it started (the window closes);
    // otherwise the message has said why and the workbook is held again.
    bool ReturnToKorvaneEntry();
    // Exit and every other close: a modified workbook is saved; when that
    // fails, the user is asked whether to close all the same (default No).
    bool MayClose();

    bool WorkbookModified() const { return index_ != nullptr && index_->WorkbookModified; }
    // The images folder the rows' pictures are below: ImagePath, else the
    // "Images" folder of the base folder of ParamsPath.
    const std::string& ImagesFolder() const { return imagesFolder_; }
    // The workbook held, for the status bar ("" for none).
    const std::string& WorkbookPath() const { return form_.FileName; }

    KorvaneRegistry& Settings() { return settings_; }
    TXLSFormKorvane& Form() { return form_; }
    ImageRowList& Rows() { return rows_; }
    entry::ImageIndex& Index();

private:
    bool LetWorkbookGo();
    void MakeIndex();

    platform::Registry& user_;
    platform::Registry& machine_;
    entry::Trash& trash_;
    core::PROJECTPARA layout_;
    KorvaneRegistry settings_;
    TXLSFormKorvane form_;
    ImageRowList rows_{form_};
    std::string imagesFolder_;
    std::unique_ptr<entry::ImageIndex> index_;
};

}  // namespace browser
