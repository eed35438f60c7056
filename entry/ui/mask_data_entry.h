#pragma once
// The data-entry loop's connection to the real input mask and workbook form,
// and the mask's Error Log button, which writes a crash report on request.

#include "entry/session/data_entry_loop.h"

namespace entry {

struct EnterKorvaneDefs;
class TMask;
class TXLSForm;

class MaskDataEntry : public DataEntryPort {
public:
    // tablesLoaded: whether the parameter tables were read; when not, opening
    // the workbook reads them first and refuses data entry until they are.
    MaskDataEntry(EnterKorvaneDefs& defs, TXLSForm& form, TMask& mask, bool tablesLoaded);

    void EnterInputMode() override;
    bool OpenWorkbook() override;
    void SetWatcherExitFlag(bool exit) override;
    void PrepareNextRecord() override;
    void StartWatcher() override;
    bool MaskInEditMode() override;
    int ShowMask() override;
    void CloseWorkbook() override;

private:
    EnterKorvaneDefs& defs_;
    TXLSForm& form_;
    TMask& mask_;
    bool tablesLoaded_;
};

}  // namespace entry
