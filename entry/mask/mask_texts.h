#pragma once
// The input mask's own texts for saving a record and showing pictures
// ("TMask", by identifier), English and German.

#include <string>
#include <string_view>

namespace entry {

// The text of id in the active interface language. Registers the mask's
// table on first use.
std::string MaskSaveText(std::string_view id);

// The English and the German text of id, whatever the interface language:
// for the mask's own messages, which have both in one entry.
std::string EnglishMaskText(std::string_view id);
std::string GermanMaskText(std::string_view id);

// The caption of a field control of the mask ("Site", "Find-unit letter") in
// the active interface language: the label the form shows beside it, or,
// inside a group, its tooltip; "" for a control that is no field.
std::string FieldCaption(std::string_view control);

// Shows the English or the German text (by the Language setting) as an error
// dialog: with Yes and No, answering whether Yes was pressed, or with OK.
bool AskMaskQuestion(const std::string& english, const std::string& german);
void ShowMaskError(const std::string& english, const std::string& german);

}  // namespace entry
