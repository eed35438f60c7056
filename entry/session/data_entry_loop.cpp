/*
 * Runs the input mask in a loop between opening and closing the workbook; the mask's last result
 * code and its mode decide each next step.
 */
#include "entry/session/data_entry_loop.h"

namespace entry {

namespace {

void RunDataEntry(DataEntryPort& port)
{
    port.SetWatcherExitFlag(false);
    port.StartWatcher();
    // Zero matches neither code, so the first pass in input mode only starts the watcher and shows
    // the mask.
    int code = 0;
    for (;;) {
        // Asked anew on each pass; in edit mode 100 prepares no record and the watcher is not
        // restarted.
        if (port.MaskInEditMode()) {
            if (code == MaskEndDataEntry)
                return;
        } else if (code == MaskShowNextRecord) {
            port.PrepareNextRecord();
            port.StartWatcher();
        } else if (code == MaskEndDataEntry) {
            return;
        } else {
            port.StartWatcher();
        }
        code = port.ShowMask();
    }
}

}  // namespace

void OpenExcel(DataEntryPort& port)
{
    if (!port.OpenWorkbook())
        return;
    RunDataEntry(port);
    port.CloseWorkbook();
}

}  // namespace entry
