#pragma once
// The job history of KorvaneEntry: at most 99 jobs in a table of 100, the
// current job first. A job names a workbook, the folder of the scanned plates
// and their extension, with a sort mode and a count mode.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace entry {

// Sort modes of a job (0 = none chosen).
inline constexpr std::uint8_t ByComplex = 1;
inline constexpr std::uint8_t ByDateTime = 2;
inline constexpr std::uint8_t ByQuote = 3;
inline constexpr std::uint8_t Unsorted = 4;

// Count modes of a job.
inline constexpr std::uint8_t ComplexCount = 0;
inline constexpr std::uint8_t PlateCount = 1;
inline constexpr std::uint8_t NormalCount = 2;

struct JobHistory {
    std::string ExcelFileName;
    std::string ScansDirectory;
    std::string ScansExtension;  // with its dot
    std::uint8_t SortMode = 0;
    std::uint8_t CountMode = 0;

    bool operator==(const JobHistory&) const = default;
};

// The stored words of the two modes. A word is matched exactly (case-sensitive).
std::optional<std::uint8_t> SortModeFromWord(std::string_view word);
std::optional<std::uint8_t> CountModeFromWord(std::string_view word);
// The word of a mode; empty for a value outside the table.
std::string_view SortModeWord(std::uint8_t mode);
std::string_view CountModeWord(std::uint8_t mode);

inline constexpr int JobTableSize = 100;
inline constexpr int MaxJobCount = 99;

// JobsNumber as stored: decimal text; not a number (or negative) gives 0, more
// than MaxJobCount gives MaxJobCount, so the table is never read past its end.
int JobCountFromText(std::string_view text);

struct JobHistoryTable {
    // JobList[1..100]; entry 0 is not used.
    std::array<JobHistory, JobTableSize + 1> JobList{};
    // Number of valid entries, 0..99.
    int JobCount = 0;
    // The job being worked on; written as entry 1.
    JobHistory CurrentJob;
    // The history must be written once more at program end.
    bool JobsChanged = false;

    // CurrentJob := entry i (1..100); any other i changes nothing.
    void MakeJobCurrent(int i);
    // Entries 1..JobCount move one place down, JobCount grows while below 99,
    // entry 1 := CurrentJob.
    void PushCurrentJob();
    // Removes entry i (1..JobCount): the entries after it move one place up.
    // Any other i changes nothing.
    void RemoveJob(int i);
};

}  // namespace entry
