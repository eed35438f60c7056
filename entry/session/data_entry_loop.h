#pragma once
// The data-entry loop of the main window: the job's workbook is opened, the
// input mask is shown again and again, and the mask's result code decides
// what follows when it closes: 102 ends data entry, 100 starts a fresh record
// after the last row, any other code shows the mask again as it is.

namespace entry {

// The mask's result codes that the loop acts on.
inline constexpr int MaskShowNextRecord = 100;
inline constexpr int MaskEndDataEntry = 102;

// What the loop needs of the input mask, the workbook form and the Temp-folder
// watcher. The program connects the real forms; tests a fake.
class DataEntryPort {
public:
    virtual ~DataEntryPort() = default;

    // The mask in input mode with its editing-state flags cleared.
    virtual void EnterInputMode() = 0;
    // Opens the current job's workbook, creating it from the header template
    // when it does not exist, and shows its last row in the mask as the
    // template of the first record (with the next figure number); false when
    // it could not (already reported).
    virtual bool OpenWorkbook() = 0;
    virtual void SetWatcherExitFlag(bool exit) = 0;
    // The last row as the template of a new record: running number rows + 1,
    // the next figure, count "1", the controls refreshed, the picture cleared.
    virtual void PrepareNextRecord() = 0;
    virtual void StartWatcher() = 0;
    virtual bool MaskInEditMode() = 0;
    // Shows the mask modally and answers its result code.
    virtual int ShowMask() = 0;
    // Data entry has ended: the workbook opened by OpenWorkbook is let go
    // (its lock released).
    virtual void CloseWorkbook() = 0;
};

// The loop (OpenExcel). Returns when data entry ends, with the workbook let
// go, or when the workbook could not be opened.
void OpenExcel(DataEntryPort& port);

}  // namespace entry
