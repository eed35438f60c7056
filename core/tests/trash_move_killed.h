#pragma once
// A move to the trash cut short as a kill leaves it, for the tests of the
// tidying that follows.

#include "core/desktop_trash.h"
#include "core/safe_files.h"

#include <cstdlib>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <utility>
#include <vector>

namespace testing_support {

// Moves `picture` to the trash in a child process that notes its moves in
// `notes`, as the programs do, with `environment` set, and ends the child
// right before the picture itself moves: the info is written, the note
// stays and the picture is still in place. True when the child ended there.
inline bool TrashMoveKilledAfterItsInfo(const std::string& picture, const std::string& notes,
                                        const std::vector<std::pair<std::string, std::string>>& environment = {})
{
    const pid_t child = ::fork();
    if (child < 0)
        return false;
    if (child == 0) {
        for (const auto& [name, value] : environment)
            ::setenv(name.c_str(), value.c_str(), 1);
        core::NoteTrashMovesIn(notes);
        core::SetFileStepHook([&](const core::FileStep& step) {
            if (!step.after && step.name == "rename" && step.path == picture)
                ::_exit(0);
            return 0;
        });
        std::string place;
        core::MoveToTrash(picture, place);
        ::_exit(1);
    }
    int status = 0;
    return ::waitpid(child, &status, 0) == child && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

}  // namespace testing_support
