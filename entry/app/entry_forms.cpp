#include "entry/app/entry_forms.h"

namespace entry {

EntryForms::EntryForms(EnterKorvaneDefs& defs, platform::Registry& user, platform::Registry& machine,
                       QLocale::Language systemLanguage)
    : window(defs, user, machine, systemLanguage),
      form(defs),
      tablesLoaded_(defs.folders.Configured() && LoadParameterTables(defs)),
      mask(defs, form, &window),
      about(&window),
      dataEntry(defs, form, mask, tablesLoaded_)
{
    window.setAboutBox([this] { about.exec(); });
    window.setDataEntryPort(&dataEntry);
}

}  // namespace entry
