#pragma once
// The user-interface translation of the forms: a text is looked up by form
// and identifier ("IDS_57") in the active interface language, with the
// default language's (English) text where a translation is missing.
//
// Languages carry the numbers of the main window's language dispatcher:
// English 1, German 2, Dutch 3, ... Turkish 20. Every form registers one
// table of its texts in English and German; the other languages fall back to
// English. Data words that the programs compare or store ("Strf", "y/n",
// file masks) are not translated texts and never come from here.

#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

inline constexpr int kEnglish = 1;
inline constexpr int kGerman = 2;
inline constexpr int kLanguageCount = 20;

// One text of a form's table. An empty German text falls back to English.
struct FormText {
    std::string_view id;
    std::string_view english;
    std::string_view german;
};

// Registers a table of a form. A form may have several tables (each module
// registers the texts it uses), and an id of a form has one text: a table
// that gives an id other texts than a table registered before (or than an
// earlier line of itself) is refused as a whole, its clashes are added to
// RefusedFormTexts and false is answered. Two tables may hold an id with the
// same texts. Registering the same table again changes nothing. The table must
// outlive the program (a static array).
bool RegisterFormTexts(std::string_view form, std::span<const FormText> texts);

// Registers a table when the program starts: one object at namespace scope
// beside the table, so that every table of the libraries linked in is known
// before the first window, and a clash shows in RefusedFormTexts however
// rarely its texts are used.
struct FormTextsAtStart {
    FormTextsAtStart(std::string_view form, std::span<const FormText> texts) { RegisterFormTexts(form, texts); }
};

// "form id" of every id whose other texts had a table refused, in order.
std::vector<std::string> RefusedFormTexts();

// The text of id in the active language; the English text where the active
// language has none; "" for an unknown form or id.
std::string Tr(std::string_view form, std::string_view id);

// The same in a given language (1..20).
std::string TrIn(int language, std::string_view form, std::string_view id);

// The active interface language (1..20); 1 (English) at start. A number
// outside 1..20 is taken as English.
int ActiveLanguage();

// Sets the active language and calls every hook, also when the language does
// not change (a form then re-labels itself).
void SetActiveLanguage(int language);

// Called after each SetActiveLanguage. Answers an id for RemoveLanguageHook.
int AddLanguageHook(std::function<void()> hook);
void RemoveLanguageHook(int id);

}  // namespace platform
