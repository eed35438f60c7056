#pragma once
// The field mapping: for each of the 83 columns of the first sheet its name,
// the mask slot that edits it, and how its value is checked and typed. Read
// from "KorvaneEntry.Fields_Mappings.CSV" in the base folder's "Params".

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace entry {

inline constexpr int MappedColumns = 83;
inline constexpr const char* FieldMappingFileName = "KorvaneEntry.Fields_Mappings.CSV";

// Cell types of the mapping. Data words, compared with the file's text and
// never translated.
inline constexpr std::string_view NumberCellType = "#";     // integer cell, not negative
inline constexpr std::string_view IntegerCellType = "Int";  // integer cell

// Eight parallel arrays indexed by column 1..83 (index 0 is not used).
struct FieldMapping {
    template <typename T>
    using Columns = std::array<T, MappedColumns + 1>;

    Columns<std::string> FieldName{};      // line 3: quoted in the check messages
    Columns<std::uint32_t> MapSlot{};      // line 4: mask slot, 0 = not on the mask
    Columns<std::string> Necessary{};      // line 5: "y", or "y/n" at burial site types only
    Columns<std::string> CellType{};       // line 6: "#" number, "Int" integer, else text
    Columns<std::uint32_t> MaxLength{};    // line 7: 0 = no limit
    Columns<std::string> IllegalCheck{};   // line 8: "y" = illegal characters are removed
    Columns<std::string> Remark{};         // line 9: kept, not used
    Columns<std::string> KeyFlag{};        // line 10: first character "y" = duplicate key column
};

// Reads parameterFiles + "KorvaneEntry.Fields_Mappings.CSV" (parameterFiles is
// the base folder's "Params/" folder). Lines 1 and 2 are ignored; each of
// lines 3 to 10 is a label cell followed by 83 cells, each ended by ";". A
// number cell is taken only when a ";" follows it (0 otherwise); missing text
// cells read as empty. A file that cannot be read, or that ends before line
// 10, is reported with its name and the reason, the mapping is left empty and
// the answer is false.
bool ReadFieldMapping(const std::string& parameterFiles, FieldMapping& mapping);

}  // namespace entry
