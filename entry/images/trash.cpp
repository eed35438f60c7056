#include "entry/images/trash.h"

#include "core/desktop_trash.h"

namespace entry {

std::string DesktopTrash::MoveToTrash(const std::string& path, std::error_code& error)
{
    std::string place;
    error = core::MoveToTrash(path, place);
    return error ? std::string() : place;
}

std::error_code DesktopTrash::Restore(const std::string& place, const std::string& path)
{
    return core::RestoreFromTrash(place, path);
}

}  // namespace entry
