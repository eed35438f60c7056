#pragma once
// What KorvaneEntry writes back when it ends: the settings groups Params and
// Modes, the current project's site list when sites were added, and the job
// history when it changed. Each write is done on its own: one that fails is
// reported and the others still happen.

#include "entry/params/enter_korvane_defs.h"
#include "platform/registry.h"

#include <functional>
#include <string>
#include <vector>

namespace entry {

struct ExitWrite {
    std::string what;  // named in the report of a failure
    std::function<void()> write;
    // The German report's subject with its verb ("Der Auftragsverlauf
    // konnte"); empty: the report is English in every language.
    std::string german = {};
};

// The writes after the message loop, in their order: Params, Modes, the site
// names when SitesChanged, the job history when JobsChanged.
std::vector<ExitWrite> WritesAfterLoop(EnterKorvaneDefs& defs, platform::Registry& registry);

// The writes when the main window closes: Params, Modes and the job history.
std::vector<ExitWrite> WritesOnClose(EnterKorvaneDefs& defs, platform::Registry& registry);

// Runs every write; an exception of one is shown through core::ShowMessage
// ("<what> could not be written: <reason>", in German where OwnMessageText
// chooses it) and the next write follows.
// Answers whether all writes ran without an exception.
bool RunExitWrites(const std::vector<ExitWrite>& writes);

}  // namespace entry
