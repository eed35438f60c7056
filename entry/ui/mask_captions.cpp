/*
 * Holds the English and German texts of the input mask window's controls and looks them up by
 * control name. The table is registered under the form name "TMask" when the program starts, and
 * MaskCaption later asks the translation layer for an entry under that same name. Hints live in
 * the same table under a longer key, so MaskHint is a caption lookup with a suffix. Field labels
 * without a row of their own get their text from FieldCaption.
 */
#include "entry/ui/mask_captions.h"

#include "entry/mask/mask_texts.h"
#include "platform/translation.h"

namespace entry {

namespace {

// Each row is a key, the English text and the German text. Keys must match the names the mask uses
// for its controls, with ".Hint" added for a hint and "Label." in front for a field's label. Signs
// such as "+1" or ">|" leave the German column empty.
constexpr platform::FormText Captions[] = {
    {"TMask", "Input Mask", "Eingabemaske"},
    {"FundortGroupBox", "Site", "Fundort"},
    {"KomplexGroupBox", "Find Unit", "Komplex"},
    {"TafelGroupBox", "Plate, Figure etc.", "Tafel, Abbildung usw."},
    {"AbbildungGroupBox", "Figure", "Abbildung"},
    {"TypenGroupBox", "Types", "Typen"},
    {"SexGroupBox", "Sex", "Geschlecht"},
    {"AlterGroupBox", "Age", "Alter"},
    {"ModesGroupBox", "Modes", "Modi"},
    {"EditGroupBox", "EntryMode", "Eingabemodus"},
    {"EditImageGroupBox", "Image Processing", "Bildbearbeitung"},
    {"SucheGroupBox", "Search", "Suche"},
    {"LogoGroupBox", "KorvaneEntry", "KorvaneEntry"},
    {"Administration", "Administration", "Verwaltung"},
    {"IncKomplex", "+1", ""},
    {"IncKAlpha", "+1", ""},
    {"IncTafel", "+1", ""},
    {"IncTAlpha", "+1", ""},
    {"IncAbb1", "+1", ""},
    {"IncA1Alpha", "+1", ""},
    {"IncAbb2", "+1", ""},
    {"IncA2Alpha", "+1", ""},
    {"IncAbbGesamt", "+1", ""},
    {"IncCharge", "+1", ""},
    {"OpenScan", "Open", "Öffnen"},
    {"OpenScan.Hint", "Open Scan in PSP", "Scan in PSP öffnen"},
    {"SexCheckBox", "from Object", "vom Objekt"},
    {"AnzahlButton", "?", ""},
    {"TafelRadioButton", "Plate:", "Tafel:"},
    {"KomplexRadioButton", "Find Unit", "Komplex"},
    {"NormalRadioButton", "Normal-", "Normal-"},
    {"EditRadioButton", "EditMode", "Bearbeiten"},
    {"InputRadioButton", "InputMode", "Eingabe"},
    {"OperationHint", "InputMode starts the graphics program.", "Eingabe startet das Grafikprogramm."},
    {"SaveButton", "Save", "Speichern"},
    {"SaveButton.Hint", "Save only possible if PSP is closed!", "Speichern nur möglich, wenn PSP geschlossen ist!"},
    {"ExitButton", "Exit", "Beenden"},
    {"ExitButton.Hint", "Exit without Saving", "Beenden ohne Speichern"},
    {"Eureka", "Error Log", "Fehlerprotokoll"},
    {"Undo", "Undo", "Rückgängig"},
    {"BrowseKomplex", "Browse find unit", "Komplex durchsuchen"},
    {"BrowseTemp", "Browse Temp", "Temp durchsuchen"},
    {"SortBy", "Sort by:", "Sortiert nach:"},
    {"ZitatButton", "Quotation", "Zitat"},
    {"KomplexButton", "Find Unit", "Komplex"},
    {"DateTimeButton", "Date/Time", "Datum/Zeit"},
    {"BearbeiterButton", "Editor", "Bearbeiter"},
    {"EditImage", "Edit", "Bearbeiten"},
    {"SeparateImage", "Divide", "Teilen"},
    {"InsertImage", "Insert", "Einfügen"},
    {"ReplaceImage", "Replace", "Ersetzen"},
    {"GoNextItem", "Next Item", "Nächster Eintrag"},
    {"GoLastItem", "Last Item", "Voriger Eintrag"},
    {"SuchButton", "Search", "Suchen"},
    {"SuchCheckBox", "Search mode", "Suchmodus"},
    {"RenameCulture", "Change Culture ", "Kultur ändern"},
    {"DataErrors", "Data Error", "Datenfehler"},
    {"DeleteDoubles", "Mark Doubles", "Doppelte markieren"},
    {"ImageErrors", "Image Error", "Bildfehler"},
    {"GoNextError", "Next Error", "Nächster Fehler"},
    {"GoLastError", "Last Error", "Voriger Fehler"},
    {"FirstButton", "|<", ""},
    {"BackButton", "<", ""},
    {"ForeButton", ">", ""},
    {"LastButton", ">|", ""},
    {"GotoButton", "Go to", "Gehe zu"},
    {"DelButton", "Delete", "Löschen"},
    {"Label.GesamtEdit", "Rows", "Zeilen"},
    {"Label.SortIndexEdit", "Position", "Position"},
    {"Label.ThesaurusEdit", "Thesaurus", "Thesaurus"},
};
// The form name here has to equal the one MaskCaption passes to Tr.
const platform::FormTextsAtStart CaptionsAtStart{"TMask", Captions};

}  // namespace

// The table is asked first, so a row overrides the field's general name: "Label.GesamtEdit" has
// one and reads "Rows" in English, while "Label.KomplexEdit" has none and goes on to FieldCaption
// as "KomplexEdit".
std::string MaskCaption(std::string_view name)
{
    // The dot belongs to the prefix, so cutting off its six characters leaves just the control
    // name.
    constexpr std::string_view Label = "Label.";
    if (std::string caption = platform::Tr("TMask", name); !caption.empty() || !name.starts_with(Label))
        return caption;
    // A field's label reads as the messages name the field.
    return FieldCaption(name.substr(Label.size()));
}

std::string MaskHint(std::string_view name)
{
    // The view is copied because a string_view can't be joined with +. The joined string lives
    // until the call returns, so the view MaskCaption receives stays valid throughout.
    return MaskCaption(std::string(name) + ".Hint");
}

}  // namespace entry
