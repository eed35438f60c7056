/*
 * Turns an error code into readable text by using the code's number as an index into a table of
 * messages. Two compile-time checks tie the table to the enum, so an entry out of order or missing
 * stops the build instead of giving users the wrong message. XlsError joins the message and the
 * detail once, when it is constructed, and keeps the code beside the text so that handlers can
 * branch on it without parsing what().
 */
#include "platform/xls/xls_error.h"

#include <array>
#include <cstddef>

namespace platform::xls {

namespace {

// `code` is there for the compile-time check; looking up a message goes by position and does not
// read it.
struct ErrorText {
    XlsErrc code;
    const char* message;
};

// One line per code, in the order of the enum.
constexpr std::array kMessages{
    ErrorText{XlsErrc::NotCompoundDocument, "The file is not an Excel workbook (no OLE2 compound document)"},
    ErrorText{XlsErrc::NoWorkbookStream, "The file holds no Excel 97 workbook stream"},
    ErrorText{XlsErrc::OldFormat,
              "The workbook is in an older Excel format (Excel 95 or earlier); save it as Excel 97-2003 first"},
    ErrorText{XlsErrc::Encrypted, "The workbook is protected by a password (encrypted) and cannot be read"},
    ErrorText{XlsErrc::Truncated, "The workbook is damaged: a record ends too early"},
    ErrorText{XlsErrc::MissingBof, "The workbook is damaged: a sheet does not start with a BOF record"},
    ErrorText{XlsErrc::MissingEof, "The workbook is damaged: a sheet or the workbook globals have no EOF record"},
    ErrorText{XlsErrc::BadRecord, "The workbook is damaged: a record holds impossible values"},
    ErrorText{XlsErrc::BadSheetPosition, "The workbook is damaged: a sheet position is wrong"},
    ErrorText{XlsErrc::BadSharedString, "The workbook is damaged: a text cell refers to a missing shared string"},
    ErrorText{XlsErrc::TooManyStreams, "The workbook file is damaged: its streams are larger than the file"},
    ErrorText{XlsErrc::RowOutOfRange, "Row number outside the 65,536 rows of an Excel 97 sheet"},
    ErrorText{XlsErrc::ColumnOutOfRange, "Column number outside the 256 columns of an Excel 97 sheet"},
    ErrorText{XlsErrc::TextTooLong, "Cell text longer than the 32,767 characters an Excel 97 cell can hold"},
    ErrorText{XlsErrc::SheetNameInvalid,
              "Sheet name is empty, longer than 31 characters or contains one of : \\ / ? * [ ]"},
    ErrorText{XlsErrc::SheetFull, "The sheet is full: rows with values would be pushed beyond row 65,536"},
    ErrorText{XlsErrc::NoSheets, "A workbook needs at least one worksheet"},
    ErrorText{XlsErrc::NoSuchSheet, "There is no sheet with this index"},
    ErrorText{XlsErrc::NumberOutOfRange, "Integer too large to be stored exactly in a workbook cell"},
    ErrorText{XlsErrc::WriteFailed, "The workbook could not be written"},
    ErrorText{XlsErrc::RowsCannotMove, "The rows were not inserted or deleted; nothing was changed"},
    ErrorText{XlsErrc::CutShort, "The workbook file is damaged or cut short"},
};

// Compares each entry's code with its position. Two swapped lines would otherwise compile and
// quietly exchange their messages.
constexpr bool TableInEnumOrder()
{
    for (std::size_t i = 0; i < kMessages.size(); ++i) {
        if (static_cast<std::size_t>(kMessages[i].code) != i)
            return false;
    }
    return true;
}
static_assert(TableInEnumOrder(), "kMessages must list every code in enum order");
// The order check alone would pass a table that lacks its last entries. CutShort has the value 21,
// so 22 entries are required. A code added after CutShort must take its place here, or a missing
// message for it goes unnoticed.
static_assert(kMessages.size() == static_cast<std::size_t>(XlsErrc::CutShort) + 1);

// WriteFailed with the detail "a.xls" gives "The workbook could not be written: a.xls"; an empty
// detail adds no colon.
std::string Compose(XlsErrc code, const std::string& detail)
{
    std::string text = XlsErrorMessage(code);
    if (!detail.empty())
        text.append(": ").append(detail);
    return text;
}

}  // namespace

const char* XlsErrorMessage(XlsErrc code)
{
    const auto index = static_cast<std::size_t>(code);
    // A value outside the enum, such as one cast from a number, gets the general text instead of
    // reading past the table. The pointers returned are to string literals, so they stay valid for
    // the whole run and must not be freed.
    return index < kMessages.size() ? kMessages[index].message : "Unknown workbook error";
}

// The base class is constructed before code_, so the full text is worked out from the parameters
// by a free function, not from members.
XlsError::XlsError(XlsErrc code, const std::string& detail)
    : core::KorvaneError(Compose(code, detail)), code_(code)
{
}

}  // namespace platform::xls
