#pragma once
// The programs the user chooses under Configuration in KorvaneEntry's main
// window (graphics program, editor, spreadsheet program): whether one is set,
// and the start of the graphics program. The user is told, in German when
// the interface language is German or the Language setting is "Deutsch",
// which program is missing or why it did not start.

#include <string>

namespace entry {

// Where the user chooses the graphics program, the editor and the
// spreadsheet program, told when one of them does not start.
std::string ProgramChoiceHint();

// The programs the user chooses under Configuration.
enum class ChosenProgram { Graphics, Editor, Spreadsheet };

// Whether a program is set for that use (its path not empty); when none is,
// the user is told which program is missing and where to choose it.
bool ProgramIsSet(const std::string& path, ChosenProgram program);

// The graphics program started with the file and waited for: its exit
// code, or -1 when it is not set or did not start (the user told why).
int RunGraphicsProgram(const std::string& path, const std::string& file);

}  // namespace entry
