/*
 * Finds the table row of a message by group and number and takes the field for the language set.
 */
#include "browser/suite/suite_messages.h"

#include "core/csv_fields.h"
#include "core/suite_records.h"

#include <array>
#include <string_view>

namespace browser {

int LanguageColumn(const std::string& language)
{
    static constexpr std::array<std::string_view, 6> kLanguages = {"G", "E", "F", "S", "I", "R"};
    for (std::size_t i = 0; i < kLanguages.size(); ++i) {
        if (language == kLanguages[i])
            return static_cast<int>(i) + 1;
    }
    return 1;
}

std::string LookupMessage(int group, int number)
{
    std::string text;
    // Negative numbers must stop here: the casts below would turn -1 into 4294967295.
    if (!MessagesLoaded || group < 0 || number < 0)
        return text;
    std::string row;
    // For "F" the column is 3, so field 7 is taken.
    if (core::GetItem2D(MessageTable, static_cast<std::uint32_t>(group), static_cast<std::uint32_t>(number), row))
        core::GetNthField(text, LanguageColumn(core::SuiteSettings.Language) + 4, row);
    return text;
}

}  // namespace browser
