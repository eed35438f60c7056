#pragma once
// Errors of the Excel 97 workbook reader and writer. Each code has one
// message in the table of xls_error.cpp; an XlsError carries the code, the
// message and a detail (file name, record position) for the user.

#include "core/errors.h"

#include <cstdint>
#include <string>

namespace platform::xls {

enum class XlsErrc : std::uint8_t {
    NotCompoundDocument,
    NoWorkbookStream,
    OldFormat,
    Encrypted,
    Truncated,
    MissingBof,
    MissingEof,
    BadRecord,
    BadSheetPosition,
    BadSharedString,
    TooManyStreams,
    RowOutOfRange,
    ColumnOutOfRange,
    TextTooLong,
    SheetNameInvalid,
    SheetFull,
    NoSheets,
    NoSuchSheet,
    NumberOutOfRange,
    WriteFailed,
    RowsCannotMove,
    CutShort,
};

// The message of a code ("The file is encrypted" …); never empty.
const char* XlsErrorMessage(XlsErrc code);

class XlsError : public core::KorvaneError {
public:
    // what() is the code's message, followed by ": detail" when there is one.
    XlsError(XlsErrc code, const std::string& detail = {});
    XlsErrc code() const noexcept { return code_; }

private:
    XlsErrc code_;
};

}  // namespace platform::xls
