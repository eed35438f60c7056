#pragma once
// The desktop's trash, where a picture goes when it leaves the image tree.
// It answers the place a file took in the trash, so that a step of an
// operation that fails later can put the file back.

#include <functional>
#include <string>
#include <system_error>

namespace entry {

class Trash {
public:
    virtual ~Trash() = default;
    // Moves the file at path to the trash and answers its place there; ""
    // with error set when the trash refuses (the file stays where it was).
    virtual std::string MoveToTrash(const std::string& path, std::error_code& error) = 0;
    // Moves the file from its place in the trash back to path, never
    // replacing a file there.
    virtual std::error_code Restore(const std::string& place, const std::string& path) = 0;
};

// The freedesktop.org trash of the user (~/.local/share/Trash for files of
// the home's file system, a trash at the top of other file systems), through
// the core's trash primitive (core/desktop_trash.h): an entry's info is
// written whole before the file moves.
class DesktopTrash : public Trash {
public:
    std::string MoveToTrash(const std::string& path, std::error_code& error) override;
    // Also removes the file's entry in the trash's info folder.
    std::error_code Restore(const std::string& place, const std::string& path) override;
};

// At a program's start, before any move to the trash: what moves that a
// kill cut short left in the trash (an info without its file) goes
// (core::RemoveTrashMovesCutShort), each file removed written to `log` as a
// line of the picture log, and so is each note or info left as it is (too
// large, or naming a trash the programs do not use for its picture); from
// then on every move to the trash is noted in `dataFolder`'s "trash-moves"
// while it runs. Nothing is noted when `dataFolder` is "". Nothing the
// tidying finds on the disk stops the start: a failure ends the tidying
// with a line in the log.
void StartDesktopTrash(const std::string& dataFolder, const std::function<void(const std::string&)>& log);

}  // namespace entry
