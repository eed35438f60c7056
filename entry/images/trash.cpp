/*
 * Hands moves to and from the trash over to the core's functions, and at the program's start
 * tidies up what earlier moves left behind. StartDesktopTrash sets the notes path before it tidies
 * and reports each result as a log line.
 */
#include "entry/images/trash.h"

#include "core/desktop_trash.h"

#include <exception>
#include <vector>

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
    const std::string notes = dataFolder.empty() ? std::string() : dataFolder + "/trash-moves";
    core::NoteTrashMovesIn(notes);
    // An empty log must be skipped here: calling an empty std::function throws
    // std::bad_function_call, and the handler below, which writes too, would then throw out of
    // this function.
    const auto write = [&log](const std::string& line) {
        if (log)
            log(line);
    };
    // What the disk holds is input: whatever it is, the program goes on.
    try {
        std::vector<core::TrashFileLeft> left;
        for (const std::string& removed : core::RemoveTrashMovesCutShort(&left))
            write("Trash; entry cut short removed; " + removed + "; ; no row");
        for (const core::TrashFileLeft& file : left)
            write("Trash; left as it is (" + file.reason + "); " + file.file + "; ; no row");
    } catch (const std::exception& error) {
        write("Trash; tidying stopped (" + std::string(error.what()) + "); " + notes + "; ; no row");
    }
}

}  // namespace entry
