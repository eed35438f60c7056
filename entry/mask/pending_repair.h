#pragma once
// Finishing or taking back, when a job is opened, the operations that the
// workbook's journal (pending_journal.h) records as not finished: a crash,
// a kill or a failed save came between an operation's first picture step
// and the save of its rows.
//
// The journal lies in a shared job folder and is read as input. Its paths
// below the base folder it was written under are read below the job's base
// folder now (a job folder copied, moved or reached by another mount path).
// It is applied only when every step names a file in the places its
// operation can touch (the image tree, the Temp folder, the hidden name
// beside a picture set aside; the trash is never named) and the steps follow
// each other as an operation writes them. Any other journal, and one whose
// workbook file cannot be told saved since from copied (a journal of the
// first format, which has no fingerprint of the workbook's bytes), is not
// applied: it is kept aside as "<workbook>.pending.refused", the user learns
// why and which pictures its operations concern and where they are, and the
// open goes on.
//
// An operation that the mark of the journal says has ended (the program
// took it back or finished it, but could not write the journal without it)
// is removed without a word: the user was told when it ended.
//
// The workbook file decides next: a file replaced since the journal began
// (another identity and other bytes) was saved with every operation in it; only pictures set aside for deletion
// may still wait to be deleted. Otherwise each operation's pictures are
// looked for where its steps put them, and the one state the disk shows (no
// step done, the first k, all of them) tells how far it got:
//  - all steps done, or only moves left: it is finished (the moves done, its
//    rows written as planned);
//  - stopped before a picture left the tree (trash, set aside): it is taken
//    back, every picture put back where it was;
//  - no step done: nothing to do.
// A move cut short across file systems ("." + name + ".moving-…") is
// completed when its source is gone and removed when the source is still
// there. Then the workbook is saved, pictures set aside for deletion are
// deleted, the journal is removed, and one message tells the user what was
// repaired, each operation's part ending as a sentence; a folder that had
// not begun to move is named with the pictures in it. Every picture step is
// logged.
//
// When the disk fits no state of an operation, or a row is not the one the
// journal names, nothing at all is changed: the journal stays, the open
// fails, and the message names every picture and row out of step.

#include "entry/images/picture_steps.h"
#include "entry/params/enter_korvane_defs.h"

namespace entry {

class TXLSForm;

// The repair of the form's journal, run by TXLSForm::OpenExcelFile on the
// workbook it has just read (SetOpenRepair). True when there was nothing to
// do or everything was repaired; false when the open must fail.
bool RepairPendingOperations(EnterKorvaneDefs& defs, TXLSForm& form, const StepLog& log);

}  // namespace entry
