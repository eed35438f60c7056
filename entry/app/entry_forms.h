#pragma once
// KorvaneEntry's forms, created in the program's order with the main window
// first: the main window (which reads the settings), the workbook form, the
// input mask (after the parameter tables are read) and the about box, and
// the main window connected to the mask for data entry.

#include "entry/params/enter_korvane_defs.h"
#include "entry/ui/about_box.h"
#include "entry/ui/main_window.h"
#include "entry/ui/mask_data_entry.h"
#include "entry/ui/tmask.h"
#include "entry/workbook/xls_form.h"
#include "platform/registry.h"

namespace entry {

class EntryForms {
public:
    EntryForms(EnterKorvaneDefs& defs, platform::Registry& user, platform::Registry& machine,
               QLocale::Language systemLanguage = QLocale::system().language());

    THauptFenster window;
    TXLSForm form;

    // A required parameter file of the configured base folder could not be
    // used (the mask has said so): the program ends before its event loop
    // and writes no setting and no site list.
    bool StartFailed() const { return startFailed_; }

    // The program is asked to end (SIGTERM, SIGINT): data entry, when the
    // mask is open, is left as by the mask's Exit button, which saves the
    // open workbook.
    void LeaveDataEntry();

private:
    // Read after the main window has read the settings and before the mask
    // is created, which fills its lists from the tables.
    bool startFailed_;
    bool tablesLoaded_;

public:
    TMask mask;
    TAboutBox about;
    MaskDataEntry dataEntry;
};

}  // namespace entry
