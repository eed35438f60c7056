#pragma once
// The file steps of the data-safe primitives as their implementations do
// them: each announced to the file-step hook (safe_files.h) before and after.
// For the files of the core library that implement primitives only.

#include "core/safe_files.h"

#include <cerrno>
#include <string_view>
#include <system_error>

namespace core::detail {

// The system's error `e`, and the one errno holds now, as error codes.
inline std::error_code Errno(int e)
{
    return {e, std::generic_category()};
}

inline std::error_code LastErrno()
{
    return Errno(errno);
}

// The hook set now (empty when none is).
FileStepHook CurrentFileStepHook();

// Does one file step: announces it to the hook, lets the hook fail it, runs
// `op` (a system call answering -1 with errno set on failure) and announces
// that it succeeded. Answers what `op` answered, or -1 with the hook's errno.
template <typename Op>
int Step(std::string_view name, std::string_view path, std::string_view to, Op op)
{
    const FileStepHook hook = CurrentFileStepHook();
    if (hook) {
        if (const int refused = hook(FileStep{name, path, to, false})) {
            errno = refused;
            return -1;
        }
    }
    const int result = op();
    if (result >= 0 && hook) {
        const int saved = errno;
        hook(FileStep{name, path, to, true});
        errno = saved;
    }
    return result;
}

template <typename Op>
int Step(std::string_view name, std::string_view path, Op op)
{
    return Step(name, path, {}, op);
}

}  // namespace core::detail
