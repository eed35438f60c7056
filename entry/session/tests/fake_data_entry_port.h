#pragma once
// A data-entry port that records what the loop asks of it and answers the
// mask's result codes from a script.

#include "entry/session/data_entry_loop.h"

#include <deque>
#include <string>
#include <vector>

namespace entry_testing {

class FakeDataEntryPort : public entry::DataEntryPort {
public:
    std::vector<std::string> events;
    std::deque<int> results;  // one per showing of the mask
    bool opens = true;
    bool editMode = false;

    void EnterInputMode() override { events.push_back("input mode"); }
    bool OpenWorkbook() override
    {
        events.push_back("open");
        return opens;
    }
    void SetWatcherExitFlag(bool exit) override { events.push_back(exit ? "watcher exit" : "watcher go"); }
    void PrepareNextRecord() override { events.push_back("next record"); }
    void StartWatcher() override { events.push_back("watcher"); }
    bool MaskInEditMode() override { return editMode; }
    int ShowMask() override
    {
        events.push_back("show");
        if (results.empty())
            return entry::MaskEndDataEntry;  // a script that ran out ends the loop
        const int code = results.front();
        results.pop_front();
        return code;
    }
    void CloseWorkbook() override { events.push_back("close"); }
};

}  // namespace entry_testing
