#pragma once
// The suite's message texts by group and number, in the language of the
// suite settings. KorvaneEntryBrowser never loads the table, so every lookup
// gives "" and the log rows carry only their variable parts.

#include "core/huge_arrays.h"

#include <string>

namespace browser {

// Row group, column number: one text row of ";"-separated fields; fields 5 to
// 10 are the message in the languages G, E, F, S, I, R.
inline core::Huge2DStringArray MessageTable;
// The lookup reads the table only when this is set; nothing sets it here.
inline bool MessagesLoaded = false;

// The language column of a Language setting: "G" 1, "E" 2, "F" 3, "S" 4,
// "I" 5, "R" 6 (exact case), anything else 1.
int LanguageColumn(const std::string& language);

// "" unless MessagesLoaded; otherwise field 4 + LanguageColumn(SuiteSettings
// .Language) of entry (group, number) (GetNthField, "" when missing).
std::string LookupMessage(int group, int number);

}  // namespace browser
