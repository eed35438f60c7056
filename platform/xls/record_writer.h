#pragma once
// Appending BIFF records to a byte buffer.

#include "platform/xls/byte_order.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace platform::xls {

inline void AppendRecord(std::string& out, std::uint16_t id, std::string_view payload)
{
    PutU16(out, id);
    PutU16(out, static_cast<std::uint16_t>(payload.size()));
    out.append(payload);
}

// Record header followed by the payload written in place by the caller.
inline std::size_t BeginRecord(std::string& out, std::uint16_t id)
{
    PutU16(out, id);
    PutU16(out, 0);
    return out.size();
}

inline void EndRecord(std::string& out, std::size_t payloadStart)
{
    StoreU16(out, payloadStart - 2, static_cast<std::uint16_t>(out.size() - payloadStart));
}

}  // namespace platform::xls
