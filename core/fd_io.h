#pragma once
// Small loops over POSIX file descriptors that the file modules share.

#include <cstddef>

namespace core {

// Writes all of data, retrying after interruptions; false (errno set) on failure.
bool WriteAll(int fd, const char* data, std::size_t size);

// Copies everything readable from `in` to `out`. Answers 0 or the errno value
// of the first failure.
int CopyAll(int in, int out);

}  // namespace core
