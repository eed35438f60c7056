#pragma once
// The input mask's texts of edit mode ("TMask", by identifier), English and
// German, and the messages built from them.

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <system_error>
#include <utility>
#include <vector>

namespace entry {

// The text of id in the active interface language.
std::string EditText(std::string_view id);

// A message in both languages, shown in German when German is the interface
// language or the Language setting is "Deutsch" (OwnMessageText).
struct EditMessage {
    std::string english, german;
    EditMessage& operator+=(const std::string& both);
};
// The message with a text added to both languages.
EditMessage operator+(EditMessage message, const std::string& both);
// The message of id: its English and German text.
EditMessage EditMessageOf(std::string_view id);
// The same with each "{name}" of the pairs replaced by its value.
EditMessage EditMessageOf(std::string_view id,
                          std::initializer_list<std::pair<std::string_view, std::string>> values);

void ShowEditError(const EditMessage& message);
void ShowEditInformation(const EditMessage& message);
bool AskEditQuestion(const EditMessage& message);

// What a failed operation tells the user: the operation, the row and the
// reason in one sentence, then, in a sentence of its own on the next line,
// either that everything is as before, or each picture that could not be
// put back with the place where it is; then what is left (`left`,
// JournalLeftMessage), when anything is.
EditMessage FailureMessage(const std::string& operation, std::uint32_t row, const EditMessage& reason,
                           const std::vector<std::string>& notBack, const EditMessage& left = {});

// What is left when an operation that ended could not leave the journal
// (PendingJournal::Drop's error): the journal still names it, and the next
// open removes it. Empty when there is no error.
EditMessage JournalLeftMessage(const std::string& journal, const std::error_code& error);

// What an operation on row `row` tells the user when row `other` names the
// same picture: refused, nothing changed, the picture named.
EditMessage SharedPictureMessage(const std::string& operation, std::uint32_t row, std::uint32_t other,
                                 const std::string& picture);

}  // namespace entry
