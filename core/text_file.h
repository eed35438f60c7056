#pragma once
// Whole-file reading of the suite's text files.

#include <cstddef>
#include <string>
#include <system_error>

namespace core {

// The bytes of the file `name` (resolved against CurrentFolder()). Throws
// IoError ("Cannot open <name>" / "Cannot read <name>") with the errno value.
std::string ReadWholeFile(const std::string& name);

// The bytes of the regular file `name` (resolved against CurrentFolder(),
// never through a symbolic link) when it holds at most `most` bytes; a file
// read from the disk is input, whoever wrote it, so its size is bounded
// before it is held. Answers EFBIG for a larger file (at once, however large
// it is said to be), EINVAL for a folder, device, pipe or other special file
// and the system's error otherwise; `bytes` holds the file only when the
// answer is no error.
std::error_code ReadFileAtMost(const std::string& name, std::size_t most, std::string& bytes);

// The same for the regular file open as `fd`, read from where it stands.
std::error_code ReadFileAtMost(int fd, std::size_t most, std::string& bytes);

// ReadWholeFile decoded to UTF-8 (DecodeText: UTF-8 or Windows-1252, BOM skipped).
std::string ReadTextFile(const std::string& name);

}  // namespace core
