/*
 * Reads the culture mapping file into numbered rows and cultures, and answers lookups on them.
 * ReadCultureMapping checks each line's folder names, gives rows with the same thesaurus folder
 * one culture number and replaces the mapping as a whole. FindCulture then makes a row current,
 * which CurrentProject relies on. Rows and cultures both count from 1, with entry 0 as an empty
 * placeholder.
 */
#include "entry/params/culture_mapping.h"

#include "entry/params/bilingual_message.h"
#include "entry/params/parameter_files.h"

#include "core/current_folder.h"

#include <cstdio>

namespace entry {

namespace {

// The fields that name a folder: 1 the project's site-names folder, 3 to 5
// the thesaurus, frequency-file and sex-table folders.
constexpr int FolderFields[] = {1, 3, 4, 5};

// text as a message shows it: control characters as "\xNN".
std::string Visible(const std::string& text)
{
    std::string shown;
    for (const char c : text) {
        if (core::HasControlCharacter(std::string_view(&c, 1))) {
            char escaped[8];
            // The inner cast keeps a byte above 0x7F from being sign-extended where char is
            // signed: 0x85 would print as FFFFFF85. A tab gives "\x09", four characters that fit
            // the buffer with their terminator.
            std::snprintf(escaped, sizeof escaped, "\\x%02X", static_cast<unsigned>(static_cast<unsigned char>(c)));
            shown += escaped;
        } else {
            shown += c;
        }
    }
    return shown;
}

// 0 when every folder field of the row is empty or one folder name;
// otherwise the first field that is not.
int RefusedFolderField(const CultureMappingRow& row)
{
    for (const int field : FolderFields) {
        const std::string& name = row.Field[static_cast<std::size_t>(field)];
        if (!name.empty() && !IsSingleFolderName(name))
            return field;
    }
    return 0;
}

}  // namespace

bool CultureMapping::GetCultureRow(int row, std::string& field1, std::string& field3, std::string& field4,
                                   std::string& field5)
{
    // Row 0 counts as valid and yields the placeholder's empty texts. CurrentCultureRow is not
    // touched here, so CurrentProject still answers for the row FindCulture chose last.
    const bool valid = row >= 0 && row <= CultureRowCount();
    const CultureMappingRow empty;
    const auto& r = valid ? Rows[static_cast<std::size_t>(row)] : empty;
    field1 = r.Field[1];
    field3 = r.Field[3];
    field4 = r.Field[4];
    field5 = r.Field[5];
    CurrentCulture = r.Culture;
    return valid;
}

bool CultureMapping::FindCulture(const std::string& key, std::string& field3, std::string& field4,
                                 std::string& field5)
{
    // Starting at 1 keeps an empty key from matching the placeholder row. Of several rows with the
    // same field 1, the first is found.
    for (int row = 1; row <= CultureRowCount(); ++row) {
        const auto& r = Rows[static_cast<std::size_t>(row)];
        if (r.Field[1] != key)
            continue;
        field3 = r.Field[3];
        field4 = r.Field[4];
        field5 = r.Field[5];
        CurrentCultureRow = row;
        CurrentCulture = r.Culture;
        return true;
    }
    return false;
}

std::string CultureMapping::CurrentProject() const
{
    if (CurrentCultureRow < 1 || CurrentCultureRow > CultureRowCount())
        return {};
    return Rows[static_cast<std::size_t>(CurrentCultureRow)].Field[1];
}

bool ReadCultureMapping(const std::string& parameterFiles, CultureMapping& mapping)
{
    // Emptied first, so that a failed read leaves no old rows behind. This also resets the current
    // row and culture, so a culture has to be looked up again after each read.
    mapping = CultureMapping{};
    const std::string path = parameterFiles + CultureMappingFileName;
    std::vector<std::string> lines;
    std::string reason;
    if (!ReadParameterLines(path, lines, reason)) {
        ReportParameterFile(path, reason);
        return false;
    }
    CultureMapping read;
    std::string refusedEnglish, refusedGerman;
    for (std::size_t i = 1; i < lines.size(); ++i) {
        std::string line = WithoutTrailingBlanks(lines[i]);
        if (line.empty())
            continue;
        const auto fields = SplitParameterLine(line, 5);
        CultureMappingRow row;
        for (int field = 1; field <= 5; ++field)
            row.Field[static_cast<std::size_t>(field)] = fields[static_cast<std::size_t>(field - 1)];
        // A folder name that could lead elsewhere is never used as a path:
        // its line is left out.
        if (const int field = RefusedFolderField(row); field != 0) {
            const std::string where = std::to_string(i + 1) + ", ";
            const std::string what =
                std::to_string(field) + ": \"" + Visible(row.Field[static_cast<std::size_t>(field)]) + "\"";
            refusedEnglish += "\nline " + where + "field " + what;
            refusedGerman += "\nZeile " + where + "Feld " + what;
            // Skipping before the numbering below means a refused line uses up no culture number.
            continue;
        }
        // Field 3 values A, B, A give cultures 1, 2, 1. The loop ends as soon as a number is
        // found, since 0 means none yet.
        for (int earlier = 1; earlier <= read.CultureRowCount() && row.Culture == 0; ++earlier)
            if (read.Rows[static_cast<std::size_t>(earlier)].Field[3] == row.Field[3])
                row.Culture = read.Rows[static_cast<std::size_t>(earlier)].Culture;
        if (row.Culture == 0) {
            // Fields 4 and 5 come from the culture's first row; a later row that differs keeps its
            // own values only in Rows. Because Cultures starts with its unused entry, the count
            // after the push is the new entry's index.
            read.Cultures.push_back({row.Field[3], row.Field[4], row.Field[5]});
            row.Culture = read.CultureCount();
        }
        read.Rows.push_back(std::move(row));
    }
    // The mapping is complete before the message about refused lines appears. Refused lines do not
    // make the read fail, even if no row remains.
    mapping = std::move(read);
    if (!refusedEnglish.empty()) {
        ShowBilingualError("The parameter file " + path +
                               " names folders that are not one folder name each (a \"/\", \"\\\", control "
                               "character, \".\" or \"..\"); these lines are not used:" +
                               refusedEnglish,
                           "Die Parameterdatei " + path +
                               " nennt Ordner, die nicht je ein Ordnername sind (ein \"/\", \"\\\", "
                               "Steuerzeichen, \".\" oder \"..\"); diese Zeilen werden nicht verwendet:" +
                               refusedGerman);
    }
    return true;
}

}  // namespace entry
