#pragma once
// The choice tables of one culture (one thesaurus): typology entries, the
// thesaurus lists, the sex table with its hash index, and the two frequency
// blocks. The tables grow as needed; nothing is dropped for lack of room.

#include "core/huge_arrays.h"

#include <cstdint>
#include <string>
#include <vector>

namespace entry {

struct TypologyEntry {
    std::string MainType;
    std::string SubType;
    std::string Material;
    bool operator==(const TypologyEntry&) const = default;
};

struct SexTableRow {
    std::string Type;
    std::string SubType;
    std::string ArchSex;
    bool operator==(const SexTableRow&) const = default;
};

struct FrequencyRow {
    std::string MainType;
    std::string SubType;
    std::string Material;
    std::uint32_t Count = 0;
    bool operator==(const FrequencyRow&) const = default;
};

struct CultureTables {
    // Thesaurus section "Typologie".
    std::vector<TypologyEntry> Typology;
    // Thesaurus sections "ArchSex", "AnthSex", "Prefix", "SiteType".
    std::vector<std::string> ArchSex;
    std::vector<std::string> AnthSex;
    std::vector<std::string> Prefix;
    std::vector<std::string> SiteType;

    // The sex table (a table of its own, separate from the ArchSex list):
    // rows, their keys type + ";" + subtype at positions 1..n of
    // "ArchSexString", and the hash index "HashPointer2ArchSex" over them.
    std::vector<SexTableRow> SexTable;
    core::HugeStringArray ArchSexString;
    core::HugeCardArray HashPointer2ArchSex;

    // Frequency blocks 1 and 2.
    std::vector<FrequencyRow> FrequencyBlock1;
    std::vector<FrequencyRow> FrequencyBlock2;
};

}  // namespace entry
