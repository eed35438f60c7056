/*
 * Turns text ids into the messages that edit mode shows, in English and German. A message starts
 * in EditMessageOf, which fetches both languages from the texts kept under "TMask" and fills in
 * placeholders; text that is the same in both languages is appended with += or +. Both languages
 * travel together in an EditMessage until one of the Show or Ask functions hands them to
 * OwnMessageText and opens a dialog. The longer reports about failed or refused operations are put
 * together here from several entries, so that callers pass only ids, row numbers, reasons and
 * picture lines.
 */
#include "entry/mask/edit_texts.h"

#include "entry/params/bilingual_message.h"
#include "platform/translation.h"

#include <initializer_list>
#include <utility>

namespace entry {

namespace {

// Each entry is an id, the English text and the German text. Names in braces must match the names
// the caller passes to EditMessageOf, in both languages, because a placeholder without a matching
// pair stays in the text as it is. Blanks and line breaks at the ends of the texts matter: entries
// such as "MoveRefused" end in ": " so that a path can follow directly, and "SharedPicture" ends
// in a line break for the same reason. The entries from "Delete" to "ChangeCulture" are names of
// operations; the message builders below look them up by id.
constexpr platform::FormText Texts[] = {
    {"IDS_64", "No new picture saved!!!!", ""},
    {"IDS_77", "No new image saved!!!", "Kein neues Bild gespeichert!!!"},
    {"IDS_104", "Quotation", "Zitat"},
    {"IDS_105", ">  Quotation forward", ">  Zitat vor"},
    {"IDS_106", "Quotation back  <", "Zitat zurück  <"},
    {"IDS_107", "Bearbeiter", "Bearbeiter"},
    {"IDS_108", "> Co-worker forward", "> Bearbeiter vor"},
    {"IDS_109", "Co-worker back <", "Bearbeiter zurück <"},
    {"IDS_114", "Complex", "Komplex"},
    {"IDS_115", "> Complex forward", "> Komplex vor"},
    {"IDS_116", "Complex back <", "Komplex zurück <"},
    {"IDS_122", "Error not found", "Fehler nicht gefunden"},
    {"IDS_123", "Errors found: ", "Gefundene Fehler: "},
    {"IDS_124", "before:", "vorher:"},
    {"IDS_125", "after: ", "nachher: "},
    {"IDS_129", "Date & Time", "Datum & Zeit"},
    {"IDS_130", "> Day forward", "> Tag vor"},
    {"IDS_131", "Day back <", "Tag zurück <"},
    {"IDS_145", "Error double", "Fehler doppelt"},
    {"IDS_146", "Doubles found: ", "Gefundene Doppelte: "},
    {"SearchFound", "No row matches the search values; the row shown before is shown again.",
     "Keine Zeile passt zu den Suchwerten; die vorher gezeigte Zeile wird wieder gezeigt."},
    {"NoFurtherError", "No further row without its picture in this direction; the shown row stays.",
     "Keine weitere Zeile ohne ihr Bild in dieser Richtung; die gezeigte Zeile bleibt."},
    {"UndoWaiting", "\"undo.gif\" already waits in the Temp folder; nothing was taken back.",
     "\"undo.gif\" liegt schon im Temp-Ordner; es wurde nichts zurückgenommen."},
    {"UndoMissing", "The picture of the last row is missing; nothing was taken back: ",
     "Das Bild der letzten Zeile fehlt; es wurde nichts zurückgenommen: "},
    {"UndoChosen", "Undo is not possible while Divide, Insert or Replace is chosen; nothing was taken back.",
     "Rückgängig ist nicht möglich, solange Teilen, Einfügen oder Ersetzen gewählt ist; es wurde nichts "
     "zurückgenommen."},
    {"TakenBackUnsaved",
     "The record taken back by Undo is not saved again; its picture waits in the Temp folder as \"undo.gif\" and "
     "its values are in the picture log. Leave it unsaved?",
     "Der mit Rückgängig zurückgenommene Datensatz ist nicht wieder gespeichert; sein Bild liegt als \"undo.gif\" "
     "im Temp-Ordner, seine Werte stehen im Bildprotokoll. Ungespeichert verlassen?"},
    {"TakenBackLeft",
     "KorvaneEntry is ending: the record taken back by Undo is not saved again. Its picture stays in the Temp "
     "folder as {picture}; its values are in the picture log {log}, in the line of the Undo of row {row}.",
     "KorvaneEntry wird beendet: der mit Rückgängig zurückgenommene Datensatz ist nicht wieder gespeichert. Sein "
     "Bild bleibt im Temp-Ordner als {picture}; seine Werte stehen im Bildprotokoll {log}, in der Zeile von "
     "Rückgängig für Zeile {row}."},
    {"CultureNone", "Change Culture: no row holds a new culture in column 62; nothing was changed.",
     "Kultur ändern: keine Zeile hat eine neue Kultur in Spalte 62; es wurde nichts geändert."},
    {"CultureRenamed", "Change Culture: {renamed} of {pending} rows took the culture of their column 62.",
     "Kultur ändern: {renamed} von {pending} Zeilen haben die Kultur ihrer Spalte 62 übernommen."},
    {"CultureSkipped", "These rows were skipped; their columns 1 and 62 are as before:",
     "Diese Zeilen wurden übersprungen; ihre Spalten 1 und 62 sind wie vorher:"},
    {"CultureRow", "row {row}: ", "Zeile {row}: "},
    {"CultureUnknown", "\"{culture}\" is no culture of the culture mapping",
     "\"{culture}\" ist keine Kultur der Kulturzuordnung"},
    {"CultureNoFolder", "\"{culture}\" cannot be a folder name", "\"{culture}\" kann kein Ordnername sein"},
    {"CultureOldPath", "the path of its picture is not allowed: ", "der Pfad seines Bildes ist nicht zulässig: "},
    {"CultureNewPath", "the new path of its picture is not allowed: ",
     "der neue Pfad seines Bildes ist nicht zulässig: "},
    {"CultureShared", "row {other} names the same picture: ", "Zeile {other} nennt dasselbe Bild: "},
    {"CultureTaken", "row {other} already names the new place of its picture: ",
     "Zeile {other} nennt schon den neuen Ort seines Bildes: "},
    {"CultureClash", "a picture is already at the new place of its picture: ",
     "am neuen Ort seines Bildes liegt schon ein Bild: "},
    {"CultureNotSaved",
     "Change Culture: the workbook could not be saved, so the {renamed} rows that had taken their culture were "
     "put back with their pictures.",
     "Kultur ändern: die Arbeitsmappe konnte nicht gespeichert werden, deshalb wurden die {renamed} Zeilen, die "
     "ihre Kultur übernommen hatten, mit ihren Bildern zurückgesetzt."},
    {"CultureKept",
     "The rows of these pictures keep their new culture in the open workbook; it is saved with the next save or at "
     "Exit, and otherwise they are finished when the job is opened again.",
     "Die Zeilen dieser Bilder behalten ihre neue Kultur in der geöffneten Arbeitsmappe; sie wird beim nächsten "
     "Speichern oder beim Beenden gespeichert, sonst werden sie beim nächsten Öffnen des Auftrags fertiggestellt."},
    {"CheckedNotSaved",
     "The change was not saved: row {row} keeps its old values, and its picture stays where it is. Correct the field "
     "and save again.",
     "Die Änderung wurde nicht gespeichert: Zeile {row} behält ihre bisherigen Werte, und ihr Bild bleibt, wo es ist. "
     "Bitte das Feld korrigieren und erneut speichern."},
    {"CheckedOpenOnly",
     "The change is only in the open workbook, not yet in its file, where row {row} keeps its old values; the next "
     "save, leaving edit mode or Exit saves it there. Correct the field and save again.",
     "Die Änderung steht nur in der geöffneten Arbeitsmappe, noch nicht in ihrer Datei, wo Zeile {row} ihre "
     "bisherigen Werte behält; das nächste Speichern, das Verlassen des Bearbeitungsmodus oder Beenden speichert sie "
     "dort. Bitte das Feld korrigieren und erneut speichern."},
    {"DivideCheckRefused",
     "Nothing was saved: the Divide still waits for this piece, which stays in the Temp folder. Correct the field and "
     "save again.",
     "Nichts wurde gespeichert: das Teilen wartet noch auf dieses Teilstück, das im Temp-Ordner bleibt. Bitte das "
     "Feld korrigieren und erneut speichern."},
    {"InsertCheckRefused",
     "Nothing was saved: the Insert still waits for this picture, which stays in the Temp folder. Correct the field "
     "and save again.",
     "Nichts wurde gespeichert: das Einfügen wartet noch auf dieses Bild, das im Temp-Ordner bleibt. Bitte das Feld "
     "korrigieren und erneut speichern."},
    {"ReplaceCheckRefused",
     "Nothing was saved: the picture of row {row} was not replaced, and the Replace still waits for its new picture, "
     "which stays in the Temp folder. Correct the field and save again.",
     "Nichts wurde gespeichert: das Bild der Zeile {row} wurde nicht ersetzt, und das Ersetzen wartet noch auf sein "
     "neues Bild, das im Temp-Ordner bleibt. Bitte das Feld korrigieren und erneut speichern."},
    {"TrashRefused",
     "The picture cannot be moved to the trash ({reason}). Delete it for good? (No: nothing is changed.)\n",
     "Das Bild kann nicht in den Papierkorb verschoben werden ({reason}). Endgültig löschen? (Nein: nichts wird "
     "geändert.)\n"},
    {"TrashKept", "The picture cannot be moved to the trash ({reason}) and was not deleted for good: ",
     "Das Bild kann nicht in den Papierkorb verschoben werden ({reason}) und wurde nicht endgültig gelöscht: "},
    {"AsideNotRecorded",
     "The picture cannot be moved to the trash ({reason}), and deleting it for good instead cannot be recorded in "
     "the journal {journal} ({error}): ",
     "Das Bild kann nicht in den Papierkorb verschoben werden ({reason}), und sein endgültiges Löschen kann nicht im "
     "Protokoll {journal} verzeichnet werden ({error}): "},
    {"JournalLeft",
     "Only the record of the operation stays in {journal}, which could not be written without it ({reason}); the "
     "next open of the job removes it.",
     "Nur die Aufzeichnung des Vorgangs bleibt in {journal}, das ohne sie nicht geschrieben werden konnte "
     "({reason}); das nächste Öffnen des Auftrags entfernt sie."},
    {"Failed", " failed for row ", " ist für Zeile "},
    {"FailedEnd", "", " fehlgeschlagen"},
    {"AllBack", "Everything is as it was before.", "Alles ist wie vorher."},
    {"NotBack", "These pictures could not be put back; each is named with the place where it is now:",
     "Diese Bilder konnten nicht zurückgelegt werden; jedes steht mit dem Ort, an dem es jetzt liegt:"},
    {"MoveRefused", "The picture could not be moved: ", "Das Bild konnte nicht verschoben werden: "},
    {"RowRefused", "The workbook refused the change of the row.", "Die Arbeitsmappe hat die Änderung der Zeile abgelehnt."},
    {"SaveRefused", "The workbook could not be saved.", "Die Arbeitsmappe konnte nicht gespeichert werden."},
    {"JournalRefused", "The journal of the operation could not be written beside the workbook: ",
     "Das Protokoll des Vorgangs konnte nicht neben der Arbeitsmappe geschrieben werden: "},
    {"ExitNotSaved",
     "The workbook could not be saved. Close the mask anyway? The rows of pictures stored since its last save are "
     "written at the next open of the job; other changes since then are lost.",
     "Die Arbeitsmappe konnte nicht gespeichert werden. Die Maske trotzdem schließen? Die Zeilen der seit dem "
     "letzten Speichern abgelegten Bilder werden beim nächsten Öffnen des Auftrags geschrieben; andere Änderungen "
     "seither gehen verloren."},
    {"SharedPicture",
     "{operation} refused for row {row}: row {other} names the same picture. Nothing was changed.\n",
     "{operation} für Zeile {row} abgelehnt: Zeile {other} nennt dasselbe Bild. Es wurde nichts geändert.\n"},
    {"Delete", "Delete", "Löschen"},
    {"Undo", "Undo", "Rückgängig"},
    {"Save", "Save", "Speichern"},
    {"Divide", "Divide", "Teilen"},
    {"Insert", "Insert", "Einfügen"},
    {"Replace", "Replace", "Ersetzen"},
    {"Move", "Move", "Verschieben"},
    {"Copy", "Copy", "Kopieren"},
    {"Rename", "Rename", "Umbenennen"},
    {"ChangeCulture", "Change Culture", "Kultur ändern"},
};
// Hands the table over under "TMask", the name that the lookups below pass. The checks of the
// mask's fields add a table of their own under the same name, so a new id here should not repeat
// one of theirs.
const platform::FormTextsAtStart TextsAtStart{"TMask", Texts};

// text with each "{name}" of the pairs replaced by its value.
std::string Filled(std::string text, std::initializer_list<std::pair<std::string_view, std::string>> values)
{
    // The pairs are applied one after the other, so a later pair also searches the text that an
    // earlier one put in. Names are given without braces: the pair {"row", "7"} turns "row {row}:
    // " into "row 7: ".
    for (const auto& [name, value] : values) {
        const std::string field = "{" + std::string(name) + "}";
        // The search goes on behind the inserted value. A value that itself contains the
        // placeholder is therefore not expanded again, which would otherwise never end.
        for (auto at = text.find(field); at != std::string::npos; at = text.find(field, at + value.size()))
            text.replace(at, field.size(), value);
    }
    return text;
}

// The text ended as a sentence: trailing blanks and line breaks dropped and
// a full stop added unless it ends with one, or with "!" or "?".
std::string AsSentence(std::string text)
{
    // Blanks and line breaks go first, so that the test below sees the last visible character. A
    // text of nothing but blanks becomes empty.
    while (!text.empty() && (text.back() == ' ' || text.back() == '\n'))
        text.pop_back();
    // An empty text stays empty rather than becoming a lone full stop. "Not saved! \n" becomes
    // "Not saved!", while a reason ending in a file name, such as "... moved: a.gif", gets its
    // full stop.
    if (!text.empty() && text.back() != '.' && text.back() != '!' && text.back() != '?')
        text += '.';
    return text;
}

void Register()
{
}

}  // namespace

// Gives one language only, for text that is used directly in the interface. Messages for the
// dialogs below need both languages and come from EditMessageOf instead.
std::string EditText(std::string_view id)
{
    Register();
    return platform::Tr("TMask", id);
}

// Meant for text that needs no translation, such as a path or a finished line with a picture's
// name. A translated text added this way would appear in the wrong language in one of the two
// halves.
EditMessage& EditMessage::operator+=(const std::string& both)
{
    english += both;
    german += both;
    return *this;
}

// The message is taken by value, so the caller's own message stays unchanged and a temporary such
// as EditMessageOf("MoveRefused") can be extended in the same expression.
EditMessage operator+(EditMessage message, const std::string& both)
{
    message += both;
    return message;
}

// Asks for each language by name instead of the active one, because the choice is made only when
// the message is shown.
EditMessage EditMessageOf(std::string_view id)
{
    Register();
    return {platform::TrIn(platform::kEnglish, "TMask", id), platform::TrIn(platform::kGerman, "TMask", id)};
}

// The same values go into both languages, which suits numbers, paths and system error texts. A
// value that has to be translated itself, such as the name of an operation, can't be passed here;
// SharedPictureMessage shows how that is done.
EditMessage EditMessageOf(std::string_view id,
                          std::initializer_list<std::pair<std::string_view, std::string>> values)
{
    const EditMessage message = EditMessageOf(id);
    return {Filled(message.english, values), Filled(message.german, values)};
}

// Only OK is offered and nothing is returned, so the caller carries on in the same way once the
// dialog has ended.
void ShowEditError(const EditMessage& message)
{
    core::ShowMessageDialog(OwnMessageText(message.english, message.german), core::DialogType::Error,
                            {core::DialogButton::OK});
}

// Differs from ShowEditError only in the dialog type, for results that are not failures, such as a
// count of changed rows.
void ShowEditInformation(const EditMessage& message)
{
    core::ShowMessageDialog(OwnMessageText(message.english, message.german), core::DialogType::Information,
                            {core::DialogButton::OK});
}

// Returns true only for Yes. Every other result of the dialog counts as No, so callers should word
// the question so that Yes is the step that needs consent, as "Close the mask anyway?" does.
bool AskEditQuestion(const EditMessage& message)
{
    return core::ShowMessageDialog(OwnMessageText(message.english, message.german), core::DialogType::Confirmation,
                                   {core::DialogButton::No, core::DialogButton::Yes}) == core::DialogButton::Yes;
}

// `operation` is the id of a table entry such as "Delete", not a translated name. With row 12, the
// reason "RowRefused" and an empty notBack, the English text is "Delete failed for row 12: The
// workbook refused the change of the row.", then on the next line "Everything is as it was
// before."
EditMessage FailureMessage(const std::string& operation, std::uint32_t row, const EditMessage& reason,
                           const std::vector<std::string>& notBack, const EditMessage& left)
{
    const EditMessage name = EditMessageOf(operation);
    const EditMessage failed = EditMessageOf("Failed");
    // German puts its verb behind the row number, "Löschen ist für Zeile 12 fehlgeschlagen", so
    // the sentence needs a part after the number. That part is empty in English.
    const EditMessage end = EditMessageOf("FailedEnd");
    // The texts bring their own blanks around the row number. AsSentence closes the reason,
    // whether it is a full sentence or ends in an appended path, and drops any line break of its
    // own, so exactly one separates it from the next sentence.
    EditMessage message{name.english + failed.english + std::to_string(row) + end.english + ": " +
                            AsSentence(reason.english) + "\n",
                        name.german + failed.german + std::to_string(row) + end.german + ": " +
                            AsSentence(reason.german) + "\n"};
    // An empty notBack is taken as proof that everything was restored. A caller must therefore
    // list each picture that it failed to put back, or the user is told that all is as before.
    const EditMessage tail = EditMessageOf(notBack.empty() ? "AllBack" : "NotBack");
    message.english += tail.english;
    message.german += tail.german;
    // The lines are the same in both languages and each starts on a new line below the "NotBack"
    // heading. They are used as given, so each must already name the picture and its present
    // place.
    for (const std::string& line : notBack)
        message += "\n" + line;
    // The English half alone decides whether anything is left, so `left` must have both halves
    // filled or both empty. The text follows on the same line, behind the closing sentence or the
    // last picture line.
    if (!left.english.empty()) {
        message.english += " " + left.english;
        message.german += " " + left.german;
    }
    return message;
}

// The result is made to be passed straight on as `left` of FailureMessage, whether or not there
// was an error.
EditMessage JournalLeftMessage(const std::string& journal, const std::error_code& error)
{
    // An error code of zero means success. The empty message then makes FailureMessage leave this
    // part out.
    if (!error)
        return {};
    // The reason is the system's own wording, so it reads the same in the English and the German
    // message.
    return EditMessageOf("JournalLeft", {{"journal", journal}, {"reason", error.message()}});
}

// As in FailureMessage, `operation` is an id of the table. For "Move", row 5 and row 9 the English
// text begins "Move refused for row 5: row 9 names the same picture.", and the picture stands on a
// line of its own.
EditMessage SharedPictureMessage(const std::string& operation, std::uint32_t row, std::uint32_t other,
                                 const std::string& picture)
{
    const EditMessage name = EditMessageOf(operation);
    const EditMessage text = EditMessageOf("SharedPicture");
    // Filled is called once for each language because the operation's name differs between them,
    // while the row numbers are the same. The picture is appended after the filling, so braces in
    // its path are never taken for placeholders.
    const auto fill = [&](const std::string& message, const std::string& operationName) {
        return Filled(message, {{"operation", operationName}, {"row", std::to_string(row)},
                                {"other", std::to_string(other)}}) +
               picture;
    };
    return {fill(text.english, name.english), fill(text.german, name.german)};
}

}  // namespace entry
