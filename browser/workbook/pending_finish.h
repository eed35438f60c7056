#pragma once
// Operations that KorvaneEntry left unfinished in a workbook's journal are
// finished by KorvaneEntry's own repair before the browser reads the
// workbook: the workbook is opened as KorvaneEntry opens it (under the lock,
// the repair deciding from the disk, rows renumbered and saved) and let go.

#include "entry/images/picture_steps.h"
#include "entry/params/enter_korvane_defs.h"
#include "platform/registry.h"

#include <string>

namespace browser {

// With KorvaneEntry's settings and parameter tables in defs (a copy is
// used): the workbook opened and repaired as KorvaneEntry does. True when
// the journal is gone afterwards; the repair has told the user what it did
// or why it could not.
bool FinishPendingOperations(const entry::EnterKorvaneDefs& defs, const std::string& workbook,
                             const entry::StepLog& log);

// The same with KorvaneEntry's settings read from the settings store and its
// parameter tables loaded, as KorvaneEntry starts; the repair's picture
// steps go to KorvaneEntry's picture log. False, after a message, when the
// suite is not configured or a table cannot be read.
bool FinishPendingOperationsAsEntry(const std::string& workbook, platform::Registry& user,
                                    platform::Registry& machine);

}  // namespace browser
