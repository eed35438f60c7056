#pragma once
// How the workbook form reports what the workbook component refused: one
// error message (English or German by the Language setting) naming what
// failed and why; nothing is thrown to the caller.

#include <exception>
#include <string>

namespace entry::workbook_detail {

void ReportWorkbookError(const std::string& english, const std::string& german, const std::exception& error);

// Runs action; an exception is reported with the two texts and gives false.
template <typename Action>
bool Guarded(const std::string& english, const std::string& german, Action&& action)
{
    try {
        action();
        return true;
    } catch (const std::exception& error) {
        ReportWorkbookError(english, german, error);
        return false;
    }
}

}  // namespace entry::workbook_detail
