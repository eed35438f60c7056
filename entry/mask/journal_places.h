#pragma once
// Where the paths of a journal beside a workbook lie, before the repair at
// the next open acts on them: a journal is input like any file read from
// disk (the job folder may have been copied, moved, or written by another
// hand), so it is applied only where each step names a file in the places
// its kind of step can touch and the steps follow each other as an
// operation writes them; paths written under the job's base folder as it
// was are read under the base folder it has now.

#include "entry/workbook/pending_journal.h"

#include <optional>
#include <string>
#include <vector>

namespace entry {

// A path as text without "." and ".." parts, doubled or trailing separators.
std::string LexicalPath(const std::string& path);

// The base folder the journal's paths were written under: the one it
// names, else the one all its paths show (a journal of the first format);
// nothing when that cannot be told. `current` is the job's base folder now,
// as LexicalPath gives it.
std::optional<std::string> JournalWrittenBase(const PendingJournalContents& contents, const std::string& current);

// The journal's paths below the base folder `from` read below `to`, where
// the job is now.
void RelocateJournal(std::vector<PendingOperation>& operations, const std::string& from, const std::string& to);

// The path of a step that lies outside the places its kind of step can
// touch (`images`: the job's image tree, `temp`: its Temp folder); nothing
// when every path of the step lies in them.
std::optional<std::string> OutsideItsPlaces(const PendingStep& step, const std::string& images,
                                            const std::string& temp);

// Whether the steps follow each other as an operation writes them.
bool StepsAsWritten(const std::vector<PendingStep>& steps);

}  // namespace entry
