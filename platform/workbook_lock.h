#pragma once
// One writer per job workbook. A program that writes a workbook holds an
// exclusive lock on the companion file "<workbook>.lock" from the open to the
// end of its work; a second program (another login, another user of a shared
// base folder) is refused and told who holds it. The lock is a non-blocking
// flock on the companion file, not on the workbook, which every save
// replaces. The file names the holder (program, process, user, host) and
// stays; the system frees the lock when the holder ends, however it ends.
//
// flock belongs to the open file description: two locks of one process on
// two descriptors of the same file refuse each other as two processes do.
// The descriptor is closed on exec, so a program started by the holder (the
// graphics program) never keeps the lock alive.

#include <string>
#include <system_error>

namespace platform {

// Who holds a workbook's lock, as its companion file names it.
struct WorkbookLockHolder {
    std::string program;
    std::string process;  // the process id as text
    std::string user;
    std::string host;
};

enum class WorkbookLockResult {
    Locked,  // this object holds the lock now
    InUse,   // another holds it; see the holder
    Failed,  // the companion file could not be opened or locked; see the error
};

// The companion file of a workbook: "<workbook>.lock", beside the file the
// workbook's path leads to (through symbolic links), so every spelling of
// one workbook shares one lock.
std::string WorkbookLockPath(const std::string& workbook);

class WorkbookLock {
public:
    WorkbookLock() = default;
    // Releases the lock.
    ~WorkbookLock();
    WorkbookLock(const WorkbookLock&) = delete;
    WorkbookLock& operator=(const WorkbookLock&) = delete;

    // Takes the lock of the workbook without waiting; program names the
    // holder in the companion file. A lock held on another workbook is
    // released first; the lock already held on this one is kept (Locked).
    WorkbookLockResult Acquire(const std::string& workbook, const std::string& program);
    void Release();

    // Whether this object holds the lock of the workbook.
    bool Holds(const std::string& workbook) const;

    // After InUse: the holder named by the companion file (empty fields when
    // it could not be read).
    const WorkbookLockHolder& Holder() const { return holder_; }
    // After Failed: why.
    std::error_code Error() const { return error_; }

private:
    int fd_ = -1;
    std::string lockPath_;
    WorkbookLockHolder holder_;
    std::error_code error_;
};

}  // namespace platform
