#pragma once
// Finishing or taking back, when a job is opened, the operations that the
// workbook's journal (pending_journal.h) records as not finished: a crash,
// a kill or a failed save came between an operation's first picture step
// and the save of its rows.
//
// An operation that the mark of the journal says has ended (the program
// took it back or finished it, but could not write the journal without it)
// is removed without a word: the user was told when it ended.
//
// The workbook file decides next: a file replaced since the journal began
// was saved with every operation in it; only pictures set aside for deletion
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
