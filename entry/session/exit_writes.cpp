/*
 * Builds lists of named write actions and runs them one after another. WritesAfterLoop and
 * WritesOnClose only decide what belongs in the list; nothing is written until RunExitWrites calls
 * each action. A failure becomes a message through Report and does not stop the actions behind it.
 */
#include "entry/session/exit_writes.h"

#include "core/messages.h"
#include "entry/params/bilingual_message.h"
#include "entry/params/settings_registry.h"

#include <exception>

namespace entry {
namespace {

ExitWrite ParamsWrite(EnterKorvaneDefs& defs, platform::Registry& registry)
{
    // The action holds references, so defs and registry must outlive the list, and it writes the
    // settings as they stand when it runs, not when the list was built.
    return {"The settings (Params)", [&defs, &registry] { WriteParamsRegistry(registry, defs.settings); },
            "Die Einstellungen (Params) konnten"};
}

ExitWrite ModesWrite(EnterKorvaneDefs& defs, platform::Registry& registry)
{
    return {"The settings (Modes)", [&defs, &registry] { WriteModesRegistry(registry, defs.settings); },
            "Die Einstellungen (Modes) konnten"};
}

ExitWrite JobsWrite(EnterKorvaneDefs& defs, platform::Registry& registry)
{
    return {"The job history", [&defs, &registry] { WriteJobsRegistry(registry, defs.jobs); },
            "Der Auftragsverlauf konnte"};
}

void Report(const ExitWrite& write, const std::string& reason)
{
    // The reason brings its own punctuation: what "The job history" with reason ": disk full"
    // gives "The job history could not be written: disk full".
    const std::string english = write.what + " could not be written" + reason;
    core::ShowMessage(OwnMessageText(english, write.german.empty() ? english
                                                                   : write.german + " nicht geschrieben werden" + reason));
}

}  // namespace

std::vector<ExitWrite> WritesAfterLoop(EnterKorvaneDefs& defs, platform::Registry& registry)
{
    std::vector<ExitWrite> writes{ParamsWrite(defs, registry), ModesWrite(defs, registry)};
    // The change flags are read here, while the list is built; a change made later adds no write.
    if (defs.SitesChanged)
        writes.push_back({"The site names", [&defs] { WriteSiteNames(defs); }, "Die Fundortnamen konnten"});
    if (defs.jobs.JobsChanged)
        writes.push_back(JobsWrite(defs, registry));
    return writes;
}

std::vector<ExitWrite> WritesOnClose(EnterKorvaneDefs& defs, platform::Registry& registry)
{
    // The job history is written here whether or not JobsChanged is set.
    return {ParamsWrite(defs, registry), ModesWrite(defs, registry), JobsWrite(defs, registry)};
}

bool RunExitWrites(const std::vector<ExitWrite>& writes)
{
    bool allWritten = true;
    for (const ExitWrite& write : writes) {
        // The try block sits inside the loop so that an exception ends only its own write.
        try {
            write.write();
        } catch (const std::exception& error) {
            allWritten = false;
            Report(write, std::string(": ") + error.what());
        } catch (...) {
            // Something thrown that is not a std::exception has no text to show, so the report
            // just ends with a full stop.
            allWritten = false;
            Report(write, ".");
        }
    }
    return allWritten;
}

}  // namespace entry
