#pragma once
// KorvaneEntry's handler of the image browser's operations: moves, copies,
// renames and deletes go to the row keeping (entry/images/row_keeper.h) on
// the workbook the program holds open, read with the browser's layout (20
// type levels) and never as a second copy; new folders to the plain file
// operations. The image-path index is built again before every operation,
// so rows the input mask changed meanwhile are found under their paths.

#include "entry/images/form_image_rows.h"
#include "entry/images/image_index.h"
#include "entry/images/row_keeper.h"
#include "platform/shell/operation_handler.h"

#include <cstdint>
#include <functional>
#include <memory>

namespace entry {

struct EnterKorvaneDefs;
class TXLSForm;

class RowKeepingHandler : public platform::shell::OperationHandler {
public:
    // files: does what has no rows (new folders); not owned.
    RowKeepingHandler(EnterKorvaneDefs& defs, TXLSForm& form, Trash& trash,
                      platform::shell::OperationHandler& files);

    platform::shell::OperationOutcome Perform(const platform::shell::OperationRequest& request) override;
    // Rows that must not be rewritten now (RowKeeper::SetBusyRows).
    void SetBusyRows(std::function<bool(std::uint32_t row)> busy) { busy_ = std::move(busy); }

    // Builds the index over the open workbook's rows; false when a row could
    // not be read.
    bool ReadRows();

private:
    EnterKorvaneDefs& defs_;
    TXLSForm& form_;
    Trash& trash_;
    platform::shell::OperationHandler& files_;
    FormImageRows rows_;
    std::unique_ptr<ImageIndex> index_;
    std::function<bool(std::uint32_t row)> busy_;
};

}  // namespace entry
