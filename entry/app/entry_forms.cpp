/*
 * Creates the forms and connects the main window to the mask, the about box and data entry.
 */
#include "entry/app/entry_forms.h"

#include "entry/mask/culture_change.h"


namespace entry {

// Members are initialised in their declared order: the window reads the settings that the folder
// test needs, and the tables are read before the mask is built.
EntryForms::EntryForms(EnterKorvaneDefs& defs, platform::Registry& user, platform::Registry& machine,
                       QLocale::Language systemLanguage)
    : window(defs, user, machine, systemLanguage),
      form(defs),
      startFailed_(defs.folders.Configured() && !MaskFormCreate(defs)),
      tablesLoaded_(defs.folders.Configured() && !startFailed_),
      mask(defs, form, &window),
      about(&window),
      dataEntry(defs, form, mask, tablesLoaded_)
{
    window.setAboutBox([this] { about.exec(); });
    window.setDataEntryPort(&dataEntry);
    window.setScansFolderView([this](const std::string& folder) { mask.ShowScansFolder(folder); });
}

void EntryForms::LeaveDataEntry()
{
    if (mask.isVisible())
        mask.EndDataEntry();
}

}  // namespace entry
