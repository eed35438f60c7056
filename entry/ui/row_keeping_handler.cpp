/*
 * Carries out an operation request by translating it into the row keeper's terms and its outcome
 * back into the shell's, item by item. A new folder touches no rows and goes straight to the plain
 * file handler. For the other operations Perform first rebuilds the path index with ReadRows, then
 * lets a keeper made for this one request work on that index, with the trash, the form's journal
 * and the busy-row test set last.
 */
#include "entry/ui/row_keeping_handler.h"

#include "entry/images/picture_steps.h"
#include "entry/params/enter_korvane_defs.h"
#include "entry/workbook/xls_form.h"
#include "platform/crash_report.h"

namespace entry {

using platform::shell::ItemOutcome;
using platform::shell::ItemResult;
using platform::shell::Operation;
using platform::shell::OperationOutcome;
using platform::shell::OperationRequest;

namespace {

// TakenBack comes out as Failed, so the caller cannot tell an item that was put back from one that
// failed outright, except by the error text handed over beside the result.
ItemResult ShellResult(KeptResult result)
{
    switch (result) {
    case KeptResult::Done:
        return ItemResult::Done;
    case KeptResult::Skipped:
        return ItemResult::Skipped;
    case KeptResult::NotDone:
        return ItemResult::NotDone;
    case KeptResult::Failed:
    case KeptResult::TakenBack:  // put back as it was
        break;
    }
    return ItemResult::Failed;
}

// NewFolder would come out as Delete here, so it must be sorted out before the call, as Perform
// does.
KeepOperation KeepOperationOf(Operation operation)
{
    switch (operation) {
    case Operation::Copy:
        return KeepOperation::Copy;
    case Operation::Move:
        return KeepOperation::Move;
    case Operation::Rename:
        return KeepOperation::Rename;
    case Operation::Delete:
    case Operation::NewFolder:
        break;
    }
    return KeepOperation::Delete;
}

}  // namespace

RowKeepingHandler::RowKeepingHandler(EnterKorvaneDefs& defs, TXLSForm& form, Trash& trash,
                                     platform::shell::OperationHandler& files)
    : defs_(defs), form_(form), trash_(trash), files_(files), rows_(form)
{
}

bool RowKeepingHandler::ReadRows()
{
    index_ = std::make_unique<ImageIndex>(rows_, defs_.folders.ImagesFolder, defs_.SitePathMode);
    return index_->Build();
}

OperationOutcome RowKeepingHandler::Perform(const OperationRequest& request)
{
    if (request.operation == Operation::NewFolder)
        return files_.Perform(request);
    // The rows as the workbook holds them now.
    ReadRows();
    // The keeper takes the index by reference, so ReadRows has to come first: index_ is null until
    // its first run.
    RowKeeper keeper(*index_, trash_, form_.Journal(), PictureLog(),
                     [](const std::string& line) { platform::WriteCrashReport(line); });
    keeper.SetBusyRows(busy_);
    const KeepOutcome kept = keeper.Perform({KeepOperationOf(request.operation), request.sources, request.destination});
    OperationOutcome outcome;
    outcome.cancelled = kept.cancelled;
    for (const KeptItem& item : kept.items)
        outcome.items.push_back(ItemOutcome{item.source, item.target, ShellResult(item.result), item.error});
    return outcome;
}

}  // namespace entry
