/*
 * Translates the sort and count modes to and from their words, reads a job count from text, and
 * keeps the job list. The list counts from 1 with the newest job in front, and JobCount tells how
 * many entries are in use.
 */
#include "entry/params/job_history.h"

#include <charconv>

namespace entry {
namespace {

struct ModeWord {
    std::string_view word;
    std::uint8_t value;
};

constexpr std::array<ModeWord, 4> SortWords{{
    {"ByComplex", ByComplex},
    {"ByDateTime", ByDateTime},
    {"ByQuote", ByQuote},
    {"Unsorted", Unsorted},
}};

constexpr std::array<ModeWord, 3> CountWords{{
    {"ComplexCount", ComplexCount},
    {"PlateCount", PlateCount},
    {"NormalCount", NormalCount},
}};

// The word must match exactly, including case; an unknown one gives no value, so the caller picks
// the default.
template <std::size_t N>
std::optional<std::uint8_t> FromWord(const std::array<ModeWord, N>& table, std::string_view word)
{
    for (const auto& entry : table)
        if (entry.word == word)
            return entry.value;
    return std::nullopt;
}

template <std::size_t N>
std::string_view ToWord(const std::array<ModeWord, N>& table, std::uint8_t value)
{
    for (const auto& entry : table)
        if (entry.value == value)
            return entry.word;
    return {};
}

}  // namespace

std::optional<std::uint8_t> SortModeFromWord(std::string_view word) { return FromWord(SortWords, word); }
std::optional<std::uint8_t> CountModeFromWord(std::string_view word) { return FromWord(CountWords, word); }
std::string_view SortModeWord(std::uint8_t mode) { return ToWord(SortWords, mode); }
std::string_view CountModeWord(std::uint8_t mode) { return ToWord(CountWords, mode); }

int JobCountFromText(std::string_view text)
{
    long long value = 0;
    const auto* end = text.data() + text.size();
    const auto [ptr, ec] = std::from_chars(text.data(), end, value);
    // Text after the digits makes the whole text invalid, so "12x" gives 0. A number too large for
    // long long passes this test and is capped below.
    if (text.empty() || ec == std::errc::invalid_argument || ptr != end || value < 0)
        return 0;
    if (ec == std::errc::result_out_of_range || value > MaxJobCount)
        return MaxJobCount;
    return static_cast<int>(value);
}

void JobHistoryTable::MakeJobCurrent(int i)
{
    if (i >= 1 && i <= JobTableSize)
        CurrentJob = JobList[static_cast<std::size_t>(i)];
}

void JobHistoryTable::PushCurrentJob()
{
    // Runs from the end so that no entry is overwritten before it has moved. In a full list the
    // oldest job moves to slot MaxJobCount + 1, outside the count, so JobList needs that extra
    // slot.
    for (int k = JobCount; k >= 1; --k)
        JobList[static_cast<std::size_t>(k + 1)] = JobList[static_cast<std::size_t>(k)];
    if (JobCount < MaxJobCount)
        ++JobCount;
    JobList[1] = CurrentJob;
}

void JobHistoryTable::RemoveJob(int i)
{
    if (i < 1 || i > JobCount)
        return;
    // Closes the gap from the front: removing 2 of 4 moves 3 to 2 and 4 to 3, then slot 4 is
    // blanked. CurrentJob is not touched.
    for (int k = i; k < JobCount; ++k)
        JobList[static_cast<std::size_t>(k)] = JobList[static_cast<std::size_t>(k + 1)];
    JobList[static_cast<std::size_t>(JobCount)] = JobHistory{};
    --JobCount;
}

}  // namespace entry
