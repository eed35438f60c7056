/*
 * Checks the values of one row against the rules of its field mapping before they are kept, and
 * reports the first breach in a dialog. CheckValues runs the four checks in turn, each going
 * through the mapped columns and stopping at the first bad cell, which it names by its caption in
 * the mask. The first three only read the row; the last one also replaces illegal characters in
 * it, so a row can come back changed together with a result of false.
 */
#include "entry/mask/field_checks.h"

#include "core/text_encoding.h"
#include "entry/mask/mask_fields.h"
#include "entry/mask/mask_texts.h"
#include "entry/params/bilingual_message.h"
#include "platform/translation.h"

#include <algorithm>
#include <initializer_list>
#include <utility>

namespace entry {

namespace {

// The input mask's texts used by the checks. The English texts of the
// "IDS_" ids are the program's own, misspellings included; the German ones
// and the sentences of the illegal-character and necessary-field messages
// are ours ({field}, {characters} and {value} are filled in).
constexpr platform::FormText kMaskTexts[] = {
    {"IllegalCharacter", "Illegal character in the field \"{field}\": {characters} was replaced; the value kept is "
                         "\"{value}\".",
     "Unzulässiges Zeichen im Feld \"{field}\": {characters} wurde ersetzt; gespeichert wird \"{value}\"."},
    {"IllegalCharacters", "Illegal characters in the field \"{field}\": {characters} were replaced; the value kept is "
                          "\"{value}\".",
     "Unzulässige Zeichen im Feld \"{field}\": {characters} wurden ersetzt; gespeichert wird \"{value}\"."},
    {"ListAnd", " and ", " und "},
    {"NecessaryMissing", "The necessary field \"{field}\" is empty.", "Das Pflichtfeld \"{field}\" ist leer."},
    {"IDS_10", ", with value: ", ", mit Wert: "},
    {"IDS_15", "Error 1", "Fehler 1"},
    {"IDS_16", "Field length too long, with Field Name:", "Feldinhalt zu lang, im Feld:"},
    {"IDS_18", "Field length too long, with Field Name:", "Feldinhalt zu lang, im Feld:"},
    {"IDS_19", ", with value: ", ", mit Wert: "},
    {"IDS_20", "Error 2", "Fehler 2"},
    {"IDS_21", "Field no Number, Field Name: ", "Feld enthält keine Zahl, Feldname: "},
    {"IDS_23", "Field no Number, Field Name: ", "Feld enthält keine Zahl, Feldname: "},
    {"IDS_25", "Error 3", "Fehler 3"},
    {"IDS_28", "Error 4", "Fehler 4"},
};
// Uses the same name, "TMask", as the texts of edit mode, so ids must be unique across both
// tables.
const platform::FormTextsAtStart kMaskTextsAtStart{"TMask", kMaskTexts};

// The full stop is among them, so "1.5" in a checked field becomes "1_5". All are ASCII
// characters, so in UTF-8 text a byte of a longer character never matches.
constexpr std::string_view kIllegalCharacters = "\"*./:;<>?\\|";

// Accepts ASCII digits only, whatever the locale, and takes negative char values without harm,
// unlike std::isdigit.
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

void ShowCheckError(const std::string& english, const std::string& german, const std::string& third)
{
    BilingualMessageDlg(english, german, third, core::DialogType::Error, {core::DialogButton::OK});
}

bool IsBurialSiteType(const std::string& siteType)
{
    return std::find(BurialSiteTypes.begin(), BurialSiteTypes.end(), siteType) != BurialSiteTypes.end();
}

// A message text with its placeholders filled in.
std::string Filled(std::string text, std::initializer_list<std::pair<std::string_view, std::string>> values)
{
    // The names include their braces here, and only the first occurrence of each is replaced,
    // unlike the function of the same name for the edit texts. Pairs are applied in order, so a
    // value that may hold braces belongs last.
    for (const auto& [name, value] : values) {
        const std::size_t at = text.find(name);
        if (at != std::string::npos)
            text.replace(at, name.size(), value);
    }
    return text;
}

// "*", "/" and ";" -- each character quoted, the last two joined by "and".
std::string QuotedList(std::string_view characters)
{
    std::string list;
    for (std::size_t i = 0; i < characters.size(); ++i) {
        // The last separator is "and" with its own blanks, the earlier ones are commas. Two
        // characters give "*" and "/" without a comma, a single one has no separator.
        if (i > 0)
            list += i + 1 == characters.size() ? MaskText("ListAnd") : ", ";
        list += '"';
        list += characters[i];
        list += '"';
    }
    return list;
}

}  // namespace

std::string MaskText(std::string_view id)
{
    return platform::Tr("TMask", id);
}

// Only unsigned whole numbers pass, apart from the two special values: "12" is accepted, "-3",
// "1.5" and an empty text are not.
bool IsFieldNumber(std::string_view text)
{
    if (text == " " || text == "b")
        return true;
    return !text.empty() && std::all_of(text.begin(), text.end(), IsDigit);
}

// Returns true when nothing had to be replaced. "a;b/c" becomes "a,b_c" with the result false; a
// second call then returns true, as neither replacement is itself illegal. The length never
// changes.
bool ReplaceIllegalCharacters(std::string& text)
{
    bool unchanged = true;
    for (char& c : text) {
        if (kIllegalCharacters.find(c) == std::string_view::npos)
            continue;
        c = c == ';' ? ',' : '_';
        unchanged = false;
    }
    return unchanged;
}

// Lists each character once, in the order of first appearance: "a/b;c/d" gives "/;". The length of
// the result decides between the singular and the plural message.
std::string IllegalCharactersIn(std::string_view text)
{
    std::string found;
    for (const char c : text) {
        if (kIllegalCharacters.find(c) != std::string_view::npos && found.find(c) == std::string::npos)
            found += c;
    }
    return found;
}

// Prefers the caption the user sees in the mask. Slot 0 matches no control, and a control with an
// empty caption is passed over; in both cases the mapping's field name can still serve.
std::string ColumnCaption(const FieldMapping& mapping, int column)
{
    const std::uint32_t slot = mapping.MapSlot[static_cast<std::size_t>(column)];
    for (const auto& [tableSlot, control] : SlotControls()) {
        if (slot != 0 && static_cast<std::uint32_t>(tableSlot) == slot) {
            if (std::string caption = FieldCaption(control); !caption.empty())
                return caption;
        }
    }
    return mapping.FieldName[static_cast<std::size_t>(column)];
}

bool ReportNoNumber(const std::string& field, const std::string& value)
{
    // The two sets of ids hold equal texts, so both halves read alike, for example "Field no
    // Number, Field Name: Width, with value: 12a".
    ShowCheckError(MaskText("IDS_21") + field + MaskText("IDS_10") + value,
                   MaskText("IDS_23") + field + MaskText("IDS_19") + value, MaskText("IDS_25"));
    return true;
}

bool ReportTooLong(const std::string& field, const std::string& value)
{
    ShowCheckError(MaskText("IDS_16") + field + MaskText("IDS_10") + value,
                   MaskText("IDS_18") + field + MaskText("IDS_19") + value, MaskText("IDS_20"));
    return true;
}

bool ReportMissingField(const std::string& field)
{
    const std::string text = Filled(MaskText("NecessaryMissing"), {{"{field}", field}});
    ShowCheckError(text, text, MaskText("IDS_28"));
    return true;
}

// `replaced` holds the distinct characters found before the replacement, `value` the text after
// it.
bool ReportIllegalCharacter(const std::string& field, const std::string& replaced, const std::string& value)
{
    const std::string text = Filled(MaskText(replaced.size() == 1 ? "IllegalCharacter" : "IllegalCharacters"),
                                    {{"{field}", field}, {"{characters}", QuotedList(replaced)}, {"{value}", value}});
    ShowCheckError(text, text, MaskText("IDS_15"));
    return true;
}

// Columns count from 1. Empty cells pass, since whether a field may be empty is decided by
// CheckNecessary.
bool CheckNumbers(const FieldMapping& mapping, const DATASET& row)
{
    for (int i = 1; i <= MappedColumns; ++i) {
        const std::string& cell = row.Cell[static_cast<std::size_t>(i)];
        if (mapping.CellType[static_cast<std::size_t>(i)] != NumberCellType || cell.empty())
            continue;
        if (!IsFieldNumber(cell)) {
            ReportNoNumber(ColumnCaption(mapping, i), cell);
            return false;
        }
    }
    return true;
}

bool CheckLengths(const FieldMapping& mapping, const DATASET& row)
{
    for (int i = 1; i <= MappedColumns; ++i) {
        const std::uint32_t limit = mapping.MaxLength[static_cast<std::size_t>(i)];
        const std::string& cell = row.Cell[static_cast<std::size_t>(i)];
        // A limit of 0 means no limit, and a text of exactly the limit passes. Characters are
        // counted, not bytes, so umlauts do not use up more of the limit.
        if (limit != 0 && core::CountCharacters(cell) > limit) {
            ReportTooLong(ColumnCaption(mapping, i), cell);
            return false;
        }
    }
    return true;
}

bool CheckNecessary(const FieldMapping& mapping, const DATASET& row)
{
    // The site type comes from the same row, so changing it can make other empty fields necessary.
    const bool burialSite = IsBurialSiteType(row.Cell[SiteTypeColumn]);
    for (int i = 1; i <= MappedColumns; ++i) {
        const std::string& flag = mapping.Necessary[static_cast<std::size_t>(i)];
        if (!row.Cell[static_cast<std::size_t>(i)].empty())
            continue;
        if (flag == NecessaryAlways || (flag == NecessaryAtBurialSites && burialSite)) {
            ReportMissingField(ColumnCaption(mapping, i));
            return false;
        }
    }
    return true;
}

bool CheckIllegalCharacters(const FieldMapping& mapping, DATASET& row)
{
    for (int i = 1; i <= MappedColumns; ++i) {
        if (mapping.IllegalCheck[static_cast<std::size_t>(i)] != IllegalCheckOn)
            continue;
        std::string& cell = row.Cell[static_cast<std::size_t>(i)];
        // Must be collected before the next call, which overwrites these characters in the cell.
        const std::string replaced = IllegalCharactersIn(cell);
        // The cell already holds the corrected text when the message appears. Later columns are
        // neither checked nor changed in this run, so two bad cells need two runs before the row
        // passes.
        if (!ReplaceIllegalCharacters(cell)) {
            ReportIllegalCharacter(ColumnCaption(mapping, i), replaced, cell);
            return false;
        }
    }
    return true;
}

// The order matters: the check that changes the row comes last and runs only when the others have
// passed. Its replacements keep the length and never empty a cell, so they cannot undo the results
// on length and necessary fields. At most one message appears for each call.
bool CheckValues(const FieldMapping& mapping, DATASET& row)
{
    return CheckNumbers(mapping, row) && CheckLengths(mapping, row) && CheckNecessary(mapping, row) &&
           CheckIllegalCharacters(mapping, row);
}

}  // namespace entry
