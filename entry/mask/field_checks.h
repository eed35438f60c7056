#pragma once
// The checks of a record before it is stored: numbers, lengths, necessary
// fields and illegal characters, run over columns 1..83 of the row record
// against the field mapping. The first failing column ends the checking with
// one error message (English or German by the Language setting); the
// illegal-character check also repairs the cell it reports.

#include "entry/params/dataset.h"
#include "entry/params/field_mapping.h"

#include <array>
#include <string>
#include <string_view>

namespace entry {

// Data words of the field mapping and the thesaurus. They are compared with
// stored data and are never translated.
inline constexpr std::string_view NecessaryAlways = "y";     // Necessary: the field must be filled
inline constexpr std::string_view NecessaryAtBurialSites = "y/n";  // Necessary: only at burial sites
inline constexpr std::string_view IllegalCheckOn = "y";     // IllegalCheck: illegal characters are replaced
inline constexpr std::array<std::string_view, 3> BurialSiteTypes{"Cemetery", "Single grave", "Mounds"};
inline constexpr int SiteTypeColumn = 25;

// Runs CheckNumbers, CheckLengths, CheckNecessary and CheckIllegalCharacters
// in this order and stops at the first that fails (after its one message).
bool CheckValues(const FieldMapping& mapping, DATASET& row);

// A "#" column that is not empty must hold decimal digits only; " " and "b"
// pass as well. Signs, blanks around the digits and letters fail.
bool CheckNumbers(const FieldMapping& mapping, const DATASET& row);
// A column with a MaxLength other than 0 must not be longer, in characters.
bool CheckLengths(const FieldMapping& mapping, const DATASET& row);
// "y": the column must not be empty (one blank is not empty); "y/n": the same,
// but only when column 25 holds a burial site type. Other flags never fail.
bool CheckNecessary(const FieldMapping& mapping, const DATASET& row);
// In the first column flagged "y" that holds an illegal character, every
// illegal character is replaced; the repaired text stays in the row, the
// message shows it and the check fails. Later columns are left as they are.
bool CheckIllegalCharacters(const FieldMapping& mapping, DATASET& row);

// Whether the number check lets text pass.
bool IsFieldNumber(std::string_view text);

// ";" becomes ",", each of " * . / : < > ? \ | becomes "_", in place. True
// when nothing was replaced.
bool ReplaceIllegalCharacters(std::string& text);
// The illegal characters of text, each once, in the order they first occur.
std::string IllegalCharactersIn(std::string_view text);

// The name the messages give column i: the caption of the mask's control
// for it (FieldCaption), or the field mapping's name of a column the mask
// does not show.
std::string ColumnCaption(const FieldMapping& mapping, int column);

// The four messages, each shown as an error dialog with one OK button; the
// field is named by its caption. Always true.
bool ReportNoNumber(const std::string& field, const std::string& value);
bool ReportTooLong(const std::string& field, const std::string& value);
bool ReportMissingField(const std::string& field);
// replaced: the illegal characters found; value: the text kept instead.
bool ReportIllegalCharacter(const std::string& field, const std::string& replaced, const std::string& value);

// The texts of the input mask that these checks use ("TMask", "IDS_n") in
// the active interface language.
std::string MaskText(std::string_view id);

}  // namespace entry
