#pragma once
// A workbook with one of everything that belongs to rows besides cells
// (formulas of every kind the row moves handle, comments with their drawing
// objects, hyperlinks, a data validation, a conditional format, names, an
// autofilter with its drop-down button), built record by record, and the
// record builders the row tests use.

#include <cstdint>
#include <optional>
#include <string>

namespace xls_test {

std::string Number(std::uint16_t row, std::uint16_t col, double value);
// A FORMULA record with a number result (or, without one, an empty result).
std::string Formula(std::uint16_t row, std::uint16_t col, const std::string& tokens, std::optional<double> value,
                    std::uint16_t flags = 0);
// Formula tokens: a cell reference (value class), a tExp pointing to the
// first cell of an array or shared formula.
std::string Ref(std::uint16_t row, std::uint16_t col);
std::string Exp(std::uint16_t row, std::uint16_t col);
// A NOTE record: the comment of a cell, with drawing object `id`.
std::string Note(std::uint16_t row, std::uint16_t col, std::uint16_t id);

// Lengths of a comment's shape (with its text box) and of a drop-down
// button's shape in the drawing, without their container headers.
inline constexpr std::uint32_t kCommentShapeLength = 16 + 26 + 8 + 8;  // body and text box
inline constexpr std::uint32_t kDropDownLength = 16 + 26 + 8;


// Daten: A1:B8 records ("Fund 0".."Fund 7", 0..70); formulas: C2 =$B$6,
// C3 =SUM($B$2:$B$7), D2:D4 =B+1 (shared), E2 {=B2*2}, F2 =$B$3, G7
// {=B7*2}, H1 =$A$1 (empty result); comments on A3 and A5; links on A4
// (with a tool tip) and B6; a validation of B2:B7; a conditional format of
// A7:B8 comparing with $B$8; an autofilter over A1:B8 with a drop-down
// button; names "Funde" (A2:C6), the filter range and "Zweite" (on the
// second sheet "Zweite").
std::string RowsSample();

}  // namespace xls_test
