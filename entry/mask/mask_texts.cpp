/*
 * Holds the input mask's messages and field captions in English and German and looks them up by
 * identifier. Two constant tables are handed over under the group name "TMask", and the lookups
 * ask for that same group. Status lines and captions come back in the active interface language,
 * while dialog messages are fetched in both languages, because the dialog functions at the end
 * take the pair and leave the choice to the bilingual dialog. Callers append a path, a list or a
 * row number to a text before showing it.
 */
#include "entry/mask/mask_texts.h"

#include "entry/params/bilingual_message.h"
#include "platform/translation.h"

namespace entry {

namespace {

// Each row is an identifier, the English text and the German text. The identifiers are plain
// strings repeated at the callers, so the compiler does not notice when one is renamed on one side
// only. Texts that end in a colon or in "row", each with a blank after it, are beginnings: the
// caller appends the rest directly. "ReplaceActive" with insertion row 7 becomes "Replace: Save
// replaces the picture of row 7". The closing blank must therefore stay, and the value has to make
// sense at the end of both languages. Texts ending in a full stop, such as "StillWritten", are
// shown as they are.
constexpr platform::FormText Texts[] = {
    {"IDS_2", "Image Path: ", "Bildpfad: "},
    {"IDS_7", "Width:", "Breite:"},
    {"IDS_8", "Height:", "Höhe:"},
    {"IDS_38", "No picture exists in PSP temp Directory!!!!", ""},
    {"IDS_39", "No image in PSP Temp directory!", "Kein Bild im PSP-Temp-Verzeichnis!"},
    {"IDS_47", "Picture of this name does not exist in corresponding Directory!!!!", ""},
    {"IDS_48", "Image of this name does not exist!", "Ein Bild dieses Namens existiert nicht!"},
    {"IDS_60", "Picture already exists! Increment Number?!!!!", ""},
    {"IDS_61", "Picture already exists! Increment Number?!!!!", ""},
    {"PathRefused", "The picture is not stored: this field is not allowed in a folder or file name: ",
     "Das Bild wird nicht gespeichert: dieses Feld ist in einem Ordner- oder Dateinamen nicht erlaubt: "},
    {"PathOutside", "The picture is not stored: its path lies outside the images folder: ",
     "Das Bild wird nicht gespeichert: sein Pfad liegt außerhalb des Bilderordners: "},
    {"MoveFailed", "The picture could not be stored; it stays in the Temp folder and no row was written: ",
     "Das Bild konnte nicht gespeichert werden; es bleibt im Temp-Ordner, und keine Zeile wurde geschrieben: "},
    {"NoNextFigure",
     "Picture already exists, and the figure number cannot be advanced. Change the record and save again: ",
     "Das Bild existiert schon, und die Abbildungsnummer kann nicht erhöht werden. Bitte den Datensatz ändern "
     "und erneut speichern: "},
    {"RowNotWritten",
     "The row could not be written to the workbook; the picture was put back into the Temp folder: ",
     "Die Zeile konnte nicht in die Arbeitsmappe geschrieben werden; das Bild liegt wieder im Temp-Ordner: "},
    {"PictureOutOfStep",
     "The row could not be written and the picture could not be put back. It is stored without a row at: ",
     "Die Zeile konnte nicht geschrieben und das Bild nicht zurückgelegt werden. Es liegt ohne Zeile unter: "},
    {"SaveNothingStored", "Nothing was saved: the record stays in the mask, and its picture in the Temp folder.",
     "Nichts wurde gespeichert: der Datensatz bleibt in der Maske und sein Bild im Temp-Ordner."},
    {"RowKept", "The row was kept in the workbook; correct it in edit mode. The picture was stored at: ",
     "Die Zeile wurde in der Arbeitsmappe behalten; bitte im Bearbeitungsmodus korrigieren. Das Bild wurde abgelegt "
     "unter: "},
    {"RowOnlyOpen", "The row is only in the open workbook, not in its file. The picture was moved to: ",
     "Die Zeile ist nur in der geöffneten Arbeitsmappe, nicht in ihrer Datei. Das Bild wurde verschoben nach: "},
    {"SaveJournalRefused",
     "The picture is not stored: the journal of the operation could not be written beside the workbook; nothing was "
     "changed: ",
     "Das Bild wird nicht gespeichert: das Protokoll des Vorgangs konnte nicht neben der Arbeitsmappe geschrieben "
     "werden; nichts wurde geändert: "},
    {"ScanRefused",
     "The plate scan is not opened: prefix, plate and plate letter do not name one file in the scans folder: ",
     "Der Tafel-Scan wird nicht geöffnet: Präfix, Tafel und Tafelbuchstabe ergeben keine Datei im Scan-Ordner: "},
    {"StillWritten", "The picture is still being written and was not saved; save again once it is shown.",
     "Das Bild wird noch geschrieben und wurde nicht gespeichert; bitte erneut speichern, sobald es angezeigt wird."},
    {"PictureReplaced",
     "The picture shown was replaced or removed in the Temp folder and was not saved; save again once the picture "
     "now there is shown: ",
     "Das angezeigte Bild wurde im Temp-Ordner ersetzt oder entfernt und nicht gespeichert; bitte erneut speichern, "
     "sobald das Bild, das jetzt dort liegt, angezeigt wird: "},
    {"PictureChanged",
     "The picture in the Temp folder changed after you began this record, and nothing was saved: check the record "
     "against the picture now shown, then save again to store it: ",
     "Das Bild im Temp-Ordner hat sich geändert, nachdem dieser Datensatz begonnen wurde, und nichts wurde "
     "gespeichert: bitte den Datensatz mit dem jetzt angezeigten Bild vergleichen und dann erneut speichern, um es "
     "abzulegen: "},
    {"SeveralCut",
     "Several new pictures were saved in the Temp folder, and Replace stores one; nothing was changed. Leave the one "
     "to store in the Temp folder and click InputMode again: ",
     "Im Temp-Ordner wurden mehrere neue Bilder gespeichert, und Ersetzen speichert eines; nichts wurde geändert. "
     "Bitte nur das zu speichernde Bild im Temp-Ordner lassen und erneut InputMode klicken: "},
    {"DivideActive", "Divide: Save stores the picture shown as a piece of the divided row, at row ",
     "Teilen: Speichern legt das angezeigte Bild als Teilstück der geteilten Zeile ab, in Zeile "},
    {"InsertActive", "Insert: Save inserts the picture shown as a new row at row ",
     "Einfügen: Speichern fügt das angezeigte Bild als neue Zeile ein, in Zeile "},
    {"ReplaceActive", "Replace: Save replaces the picture of row ", "Ersetzen: Speichern ersetzt das Bild der Zeile "},
    {"DivideEnded", "Divide ended: all its pieces are saved. Save now appends a new row.",
     "Teilen beendet: alle Teilstücke sind gespeichert. Speichern hängt jetzt eine neue Zeile an."},
    {"InsertEnded", "Insert ended: all its pictures are saved. Save now appends a new row.",
     "Einfügen beendet: alle Bilder sind gespeichert. Speichern hängt jetzt eine neue Zeile an."},
    {"ReplaceEnded", "Replace ended: the new picture is saved. Save now appends a new row.",
     "Ersetzen beendet: das neue Bild ist gespeichert. Speichern hängt jetzt eine neue Zeile an."},
    {"DivideNotBegun",
     "Divide has not begun: the graphics program did not open the row's picture. Save now appends a new row.",
     "Teilen hat nicht begonnen: das Grafikprogramm hat das Bild der Zeile nicht geöffnet. Speichern hängt jetzt "
     "eine neue Zeile an."},
    {"InsertNotBegun", "Insert has not begun: the graphics program did not open the plate scan. Save now appends a "
                       "new row.",
     "Einfügen hat nicht begonnen: das Grafikprogramm hat den Tafel-Scan nicht geöffnet. Speichern hängt jetzt eine "
     "neue Zeile an."},
    {"ReplaceNotBegun", "Replace has not begun: the graphics program did not open the plate scan. Save now appends "
                        "a new row.",
     "Ersetzen hat nicht begonnen: das Grafikprogramm hat den Tafel-Scan nicht geöffnet. Speichern hängt jetzt eine "
     "neue Zeile an."},
    {"NothingCut",
     "No new picture was saved in the Temp folder; nothing was changed. Choose the operation again to retry.",
     "Im Temp-Ordner wurde kein neues Bild gespeichert; nichts wurde geändert. Zum Wiederholen den Vorgang erneut "
     "wählen."},
};
// The group name has to match the "TMask" passed by the lookups below. The table is constexpr at
// namespace scope, so it is complete before this object is constructed and lasts as long as the
// program; the object can refer to it without a copy.
const platform::FormTextsAtStart TextsAtStart{"TMask", Texts};

// The fields' captions, by control name.
constexpr platform::FormText Captions[] = {
    {"Field.CultureComboBox", "Culture", "Kultur"},
    {"Field.LfdNrEdit", "Running No.", "Lfd. Nr."},
    {"Field.CodeEdit", "Code", "Kürzel"},
    {"Field.RegionComboBox", "Region", "Region"},
    {"Field.FuOComboBox", "Site", "Fundort"},
    {"Field.TafelEdit", "Plate", "Tafel"},
    {"Field.PrefixComboBox", "Prefix", "Präfix"},
    {"Field.KomplexEdit", "Find unit", "Komplex"},
    {"Field.KAlphaEdit", "Find-unit letter", "Komplex-Buchstabe"},
    {"Field.ArchSexComboBox", "Archaeological sex", "Archäologisches Geschlecht"},
    {"Field.AnthSexComboBox", "Anthropological sex", "Anthropologisches Geschlecht"},
    {"Field.AlterComboBox", "Age group", "Altersgruppe"},
    {"Field.Abb1Edit", "Figure", "Abbildung"},
    {"Field.A1AlphaEdit", "Figure letter", "Abbildungsbuchstabe"},
    {"Field.bisComboBox", "Range sign", "Bereichszeichen"},
    {"Field.Abb2Edit", "Last figure", "Letzte Abbildung"},
    {"Field.A2AlphaEdit", "Last figure letter", "Buchstabe der letzten Abbildung"},
    {"Field.AnzahlEdit", "Count", "Anzahl"},
    {"Field.KommentarEdit", "Comment", "Kommentar"},
    {"Field.HauptTypComboBox", "Main type", "Haupttyp"},
    {"Field.UnterTypComboBox", "Subtype", "Untertyp"},
    {"Field.MaterialComboBox", "Material", "Material"},
    {"Field.ZitatEdit", "Quotation", "Zitat"},
    {"Field.BearbeiterEdit", "Co-worker", "Bearbeiter"},
    {"Field.RecordEdit", "Record number", "Datensatznummer"},
    {"Field.Alter1Edit", "Age from", "Alter von"},
    {"Field.Alter2Edit", "Age to", "Alter bis"},
    {"Field.ChargeEdit", "Batch", "Charge"},
    {"Field.TAlphaEdit", "Plate letter", "Tafelbuchstabe"},
    {"Field.SiteTypeComboBox", "Site type", "Fundortart"},
    {"Field.LandComboBox", "Country", "Land"},
};
// Captions share the group "TMask" with the messages above, and the "Field." prefix keeps the two
// sets of identifiers apart. The table has one row for each name that FieldControls() lists, so a
// control added to the slot table needs a row here too. RecordEdit has a single caption although
// it serves four slots.
const platform::FormTextsAtStart CaptionsAtStart{"TMask", Captions};

}  // namespace

// Puts "Field." before the control name and looks the result up like a message: "FuOComboBox"
// becomes "Field.FuOComboBox", which gives "Site" or "Fundort". The name must be spelled exactly
// as in the slot table, including the small first letter of "bisComboBox".
std::string FieldCaption(std::string_view control)
{
    return platform::Tr("TMask", "Field." + std::string(control));
}

// Gives one language only, which suits the status line: MaskController passes the result to
// ShowOperationStatus, for the active texts with the insertion row appended. With Insert chosen
// and row 12, the English line ends "as a new row at row 12". Messages for the dialogs below need
// the two functions that follow instead.
std::string MaskSaveText(std::string_view id)
{
    return platform::Tr("TMask", id);
}

// Names the language in the lookup instead of using the active one, so the result stays English
// under a German interface. It is meant to be paired with GermanMaskText for the same identifier,
// and whatever a caller appends has to go onto both, as ShownPictureUnchanged does with the path.
std::string EnglishMaskText(std::string_view id)
{
    MaskSaveText(id);
    return platform::TrIn(platform::kEnglish, "TMask", id);
}

// The German half of the pair; with the same identifier it returns the third column of the row
// whose second column EnglishMaskText returns.
std::string GermanMaskText(std::string_view id)
{
    MaskSaveText(id);
    return platform::TrIn(platform::kGerman, "TMask", id);
}

// Blocks on the answer and turns it into a bool: only Yes gives true, and any other result counts
// as a refusal. A caller can therefore make the step that needs consent depend on true alone.
bool AskMaskQuestion(const std::string& english, const std::string& german)
{
    return BilingualMessageDlg(english, german, "", core::DialogType::Error,
                               {core::DialogButton::No, core::DialogButton::Yes}) == core::DialogButton::Yes;
}

// Both texts must be complete when they arrive, with path or list already appended, since nothing
// is added here. OK is the only button, so the dialog's result carries no decision and is dropped.
void ShowMaskError(const std::string& english, const std::string& german)
{
    BilingualMessageDlg(english, german, "", core::DialogType::Error, {core::DialogButton::OK});
}

}  // namespace entry
