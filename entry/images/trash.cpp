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

void StartDesktopTrash(const std::string& dataFolder, const std::function<void(const std::string&)>& log)
{
    core::NoteTrashMovesIn(dataFolder.empty() ? std::string() : dataFolder + "/trash-moves");
    for (const std::string& removed : core::RemoveTrashMovesCutShort()) {
        if (log)
            log("Trash; entry cut short removed; " + removed + "; ; no row");
    }
}

}  // namespace entry
