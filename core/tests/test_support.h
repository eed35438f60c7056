#pragma once
// Helpers shared by the core tests: a temporary folder that is removed again,
// whole-file read and write, and a recorder for the message sink.

#include "core/messages.h"

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace testing_support {

class TempDir {
public:
    TempDir();
    // A temporary folder inside `parent` instead of the system's temporary
    // folder.
    explicit TempDir(const std::string& parent);
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::string& path() const { return path_; }
    // path() + "/" + name
    std::string operator/(const std::string& name) const { return path_ + "/" + name; }

private:
    std::string path_;
};

// A folder on another file system than the system's temporary folder
// (/dev/shm on most machines), for a TempDir of moves across file systems;
// "" when the machine has none. A test that needs one skips without it:
//   const std::string other = SecondFileSystem();
//   if (other.empty())
//       GTEST_SKIP() << kNoSecondFileSystem;
std::string SecondFileSystem();
inline constexpr const char* kNoSecondFileSystem = "no second file system for the test";

// A file system of its own (a small tmpfs) mounted on a new temporary
// folder in a mount namespace of the calling thread's own, so that nothing
// outside the test sees it; unmounted and removed at the end. Mounting needs
// the right to (root, as in CI): without it path() is "" and reason() says
// why, for the test's skip:
//   const TemporaryMount mount;
//   if (mount.path().empty())
//       GTEST_SKIP() << mount.reason();
class TemporaryMount {
public:
    TemporaryMount();
    ~TemporaryMount();
    TemporaryMount(const TemporaryMount&) = delete;
    TemporaryMount& operator=(const TemporaryMount&) = delete;

    // The mount point, the top of the file system.
    const std::string& path() const { return path_; }
    const std::string& reason() const { return reason_; }

private:
    std::unique_ptr<TempDir> folder_;
    std::string path_;
    std::string reason_;
};

void WriteFile(const std::string& path, const std::string& contents);
std::string ReadFile(const std::string& path);
bool Exists(const std::string& path);

// Records every message shown while it lives.
class MessageRecorder {
public:
    MessageRecorder();
    const std::vector<std::string>& messages() const { return *messages_; }

private:
    std::shared_ptr<std::vector<std::string>> messages_;
    core::ScopedMessageSink scope_;
};

}  // namespace testing_support
