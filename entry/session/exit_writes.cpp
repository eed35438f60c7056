#include "entry/session/exit_writes.h"

#include "core/messages.h"
#include "entry/params/settings_registry.h"

#include <exception>

namespace entry {
namespace {

ExitWrite ParamsWrite(EnterKorvaneDefs& defs, platform::Registry& registry)
{
    return {"The settings (Params)", [&defs, &registry] { WriteParamsRegistry(registry, defs.settings); }};
}

ExitWrite ModesWrite(EnterKorvaneDefs& defs, platform::Registry& registry)
{
    return {"The settings (Modes)", [&defs, &registry] { WriteModesRegistry(registry, defs.settings); }};
}

ExitWrite JobsWrite(EnterKorvaneDefs& defs, platform::Registry& registry)
{
    return {"The job history", [&defs, &registry] { WriteJobsRegistry(registry, defs.jobs); }};
}

}  // namespace

std::vector<ExitWrite> WritesAfterLoop(EnterKorvaneDefs& defs, platform::Registry& registry)
{
    std::vector<ExitWrite> writes{ParamsWrite(defs, registry), ModesWrite(defs, registry)};
    if (defs.SitesChanged)
        writes.push_back({"The site names", [&defs] { WriteSiteNames(defs); }});
    if (defs.jobs.JobsChanged)
        writes.push_back(JobsWrite(defs, registry));
    return writes;
}

std::vector<ExitWrite> WritesOnClose(EnterKorvaneDefs& defs, platform::Registry& registry)
{
    return {ParamsWrite(defs, registry), ModesWrite(defs, registry), JobsWrite(defs, registry)};
}

bool RunExitWrites(const std::vector<ExitWrite>& writes)
{
    bool allWritten = true;
    for (const ExitWrite& write : writes) {
        try {
            write.write();
        } catch (const std::exception& error) {
            allWritten = false;
            core::ShowMessage(write.what + " could not be written: " + error.what());
        } catch (...) {
            allWritten = false;
            core::ShowMessage(write.what + " could not be written.");
        }
    }
    return allWritten;
}

}  // namespace entry
