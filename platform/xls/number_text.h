#pragma once
// Number cells as text, independent of the locale: whole numbers below 1e15
// as decimal integers ("7", "-12"), other numbers in general format with up
// to 15 significant digits and "." as the decimal point ("1.5", "0.0001"),
// scientific from 1e15 up and below 1e-4 ("1E15", "1.5E-7").

#include <string>

namespace platform::xls {

std::string FormatGeneralNumber(double value);

// The texts of the BOOLERR error codes ("#DIV/0!" …); "#N/A" for unknown codes.
const char* ErrorCodeText(unsigned code);

}  // namespace platform::xls
