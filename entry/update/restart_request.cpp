#include "entry/update/restart_request.h"

namespace entry::update {
namespace {

std::optional<std::string>& Pending()
{
    static std::optional<std::string> program;
    return program;
}

}  // namespace

void SetPendingRestart(std::string program)
{
    Pending() = std::move(program);
}

const std::optional<std::string>& PendingRestart()
{
    return Pending();
}

void ClearPendingRestart()
{
    Pending().reset();
}

}  // namespace entry::update
