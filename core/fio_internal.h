#pragma once
// Shared between the reading and the writing half of the text-file layer:
// the open text behind a handle and the slot table. Not for other modules.

#include "core/fio.h"

#include <memory>
#include <string>

namespace core {

// The whole decoded text of a file opened for reading (LF line ends) and the
// read position, or the descriptor of a file opened for writing. Shared by
// all copies of a handle.
struct FioText {
    std::string path;     // the absolute name the file was opened under
    std::string content;  // UTF-8, every line end turned into "\n"
    std::size_t pos = 0;
    bool open = true;
    int fd = -1;          // >= 0 for a file opened for writing

    bool AtEnd() const { return pos >= content.size(); }
    bool AtLineEnd() const { return AtEnd() || content[pos] == '\n'; }
};

namespace fio_detail {

// Entry slot (0..1000) of the slot table.
FileM2& SlotEntry(std::int32_t slot);
// Stores a new handle for text under name in slot and answers it.
FileM2 StoreHandle(std::int32_t slot, std::shared_ptr<FioText> text, const std::string& name);
// Sets the input/output result that FioIOFailed reports.
void SetPendingIoResult(int error);

}  // namespace fio_detail
}  // namespace core
