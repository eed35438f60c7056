#include "entry/mask/field_checks.h"

#include "core/text_encoding.h"
#include "entry/params/bilingual_message.h"
#include "platform/translation.h"

#include <algorithm>

namespace entry {

namespace {

// The input mask's texts used by the checks. The
// English texts are the program's own, misspellings included; the German
// ones are ours.
constexpr platform::FormText kMaskTexts[] = {
    {"IDS_9", "Illegal Character.\\/:*? <> | in Field Name:", "Unzulässiges Zeichen .\\/:*? <> | im Feld:"},
    {"IDS_10", ", with value: ", ", mit Wert: "},
    {"IDS_11", " was removed.", " wurde ersetzt."},
    {"IDS_12", "Illegal CHAR .\\/:*? <> | in Field Name:", "Unzulässiges Zeichen .\\/:*? <> | im Feld:"},
    {"IDS_13", ", with value: ", ", mit Wert: "},
    {"IDS_14", " was removed.", " wurde ersetzt."},
    {"IDS_15", "Error 1", "Fehler 1"},
    {"IDS_16", "Field length too long, with Field Name:", "Feldinhalt zu lang, im Feld:"},
    {"IDS_18", "Field length too long, with Field Name:", "Feldinhalt zu lang, im Feld:"},
    {"IDS_19", ", with value: ", ", mit Wert: "},
    {"IDS_20", "Error 2", "Fehler 2"},
    {"IDS_21", "Field no Number, Field Name: ", "Feld enthält keine Zahl, Feldname: "},
    {"IDS_23", "Field no Number, Field Name: ", "Feld enthält keine Zahl, Feldname: "},
    {"IDS_25", "Error 3", "Fehler 3"},
    {"IDS_26", "Necessary field missing, in Field Name: ", "Pflichtfeld fehlt, Feldname: "},
    {"IDS_27", "Nexcessary Field missing, mit Field Name:", "Pflichtfeld fehlt, Feldname: "},
    {"IDS_28", "Error 4", "Fehler 4"},
};

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

void ShowCheckError(const std::string& english, const std::string& german, const std::string& third)
{
    BilingualMessageDlg(english, german, third, core::DialogType::Error, {core::DialogButton::OK});
}

bool IsBurialSiteType(const std::string& siteType)
{
    return std::find(BurialSiteTypes.begin(), BurialSiteTypes.end(), siteType) != BurialSiteTypes.end();
}

}  // namespace

std::string MaskText(std::string_view id)
{
    static const bool registered = (platform::RegisterFormTexts("TMask", kMaskTexts), true);
    (void)registered;
    return platform::Tr("TMask", id);
}

bool IsFieldNumber(std::string_view text)
{
    if (text == " " || text == "b")
        return true;
    return !text.empty() && std::all_of(text.begin(), text.end(), IsDigit);
}

bool ReplaceIllegalCharacters(std::string& text)
{
    static constexpr std::string_view kToUnderscore = "\"*./:<>?\\|";
    bool unchanged = true;
    for (char& c : text) {
        if (c == ';') {
            c = ',';
            unchanged = false;
        } else if (kToUnderscore.find(c) != std::string_view::npos) {
            c = '_';
            unchanged = false;
        }
    }
    return unchanged;
}

bool ReportNoNumber(const std::string& fieldName, const std::string& value)
{
    ShowCheckError(MaskText("IDS_21") + fieldName + MaskText("IDS_10") + value,
                   MaskText("IDS_23") + fieldName + MaskText("IDS_19") + value, MaskText("IDS_25"));
    return true;
}

bool ReportTooLong(const std::string& fieldName, const std::string& value)
{
    ShowCheckError(MaskText("IDS_16") + fieldName + MaskText("IDS_10") + value,
                   MaskText("IDS_18") + fieldName + MaskText("IDS_19") + value, MaskText("IDS_20"));
    return true;
}

bool ReportMissingField(const std::string& fieldName)
{
    ShowCheckError(MaskText("IDS_26") + fieldName, MaskText("IDS_27") + fieldName, MaskText("IDS_28"));
    return true;
}

bool ReportIllegalCharacter(const std::string& fieldName, const std::string& value)
{
    ShowCheckError(MaskText("IDS_9") + fieldName + MaskText("IDS_10") + value + MaskText("IDS_11"),
                   MaskText("IDS_12") + fieldName + MaskText("IDS_13") + value + MaskText("IDS_14"),
                   MaskText("IDS_15"));
    return true;
}

bool CheckNumbers(const FieldMapping& mapping, const DATASET& row)
{
    for (int i = 1; i <= MappedColumns; ++i) {
        const std::string& cell = row.Cell[static_cast<std::size_t>(i)];
        if (mapping.CellType[static_cast<std::size_t>(i)] != NumberCellType || cell.empty())
            continue;
        if (!IsFieldNumber(cell)) {
            ReportNoNumber(mapping.FieldName[static_cast<std::size_t>(i)], cell);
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
        if (limit != 0 && core::CountCharacters(cell) > limit) {
            ReportTooLong(mapping.FieldName[static_cast<std::size_t>(i)], cell);
            return false;
        }
    }
    return true;
}

bool CheckNecessary(const FieldMapping& mapping, const DATASET& row)
{
    const bool burialSite = IsBurialSiteType(row.Cell[SiteTypeColumn]);
    for (int i = 1; i <= MappedColumns; ++i) {
        const std::string& flag = mapping.Necessary[static_cast<std::size_t>(i)];
        if (!row.Cell[static_cast<std::size_t>(i)].empty())
            continue;
        if (flag == NecessaryAlways || (flag == NecessaryAtBurialSites && burialSite)) {
            ReportMissingField(mapping.FieldName[static_cast<std::size_t>(i)]);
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
        if (!ReplaceIllegalCharacters(cell)) {
            ReportIllegalCharacter(mapping.FieldName[static_cast<std::size_t>(i)], cell);
            return false;
        }
    }
    return true;
}

bool CheckValues(const FieldMapping& mapping, DATASET& row)
{
    return CheckNumbers(mapping, row) && CheckLengths(mapping, row) && CheckNecessary(mapping, row) &&
           CheckIllegalCharacters(mapping, row);
}

}  // namespace entry
