#pragma once
// The program to start once KorvaneEntry has ended: set when the user agreed
// to restart after an update. The main window then closes through its
// normal exit (settings, jobs and site names written) and, once the
// single-instance guard is released, the program starts it.

#include <optional>
#include <string>

namespace entry::update {

void SetPendingRestart(std::string program);
const std::optional<std::string>& PendingRestart();
void ClearPendingRestart();

}  // namespace entry::update
