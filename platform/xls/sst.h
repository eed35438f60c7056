#pragma once
// The shared string table: SST with its CONTINUE records, and EXTSST.

#include "platform/xls/model.h"
#include "platform/xls/record_stream.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace platform::xls {

// Reads the strings of an SST record (the reader's first segment) and its
// CONTINUE records (further segments) into the pool, in table order; at most
// `bytes` bytes of table data come (they bound the room the texts get at
// once). Answers how many strings were read; a table that claims more
// strings than its data holds is read as far as the data goes.
std::uint32_t ReadSharedStrings(ContinuedReader& reader, std::size_t bytes, StringPool& pool);

inline constexpr std::uint32_t kNotShared = 0xFFFFFFFF;

// Which pool strings the written table holds, in order of first use, equal
// texts merged; `poolToShared` gives each used pool string's table index.
struct SharedStringPlan {
    std::vector<std::uint32_t> order;
    std::vector<std::uint32_t> poolToShared;
    std::uint32_t references = 0;  // text cells that refer to the table
};

SharedStringPlan PlanSharedStrings(const WorkbookData& book);

// Appends SST, its CONTINUE records and EXTSST to `stream`, whose size is
// the stream position of the SST record. Strings never split between their
// header and first character, nor inside a surrogate pair.
void WriteSharedStrings(const SharedStringPlan& plan, const StringPool& pool, std::string& stream);

}  // namespace platform::xls
