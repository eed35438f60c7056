#include "renamer/date_sort.h"

#include "core/sort_driver.h"

#include <filesystem>
#include <optional>

namespace renamer {
namespace fs = std::filesystem;

namespace {

// The sort key of one entry: its modification time, or nothing when it cannot
// be read.
using DateKey = std::optional<fs::file_time_type>;

DateKey ReadDateKey(const std::string& path)
{
    if (path.empty())
        return std::nullopt;
    std::error_code ec;
    const auto time = fs::last_write_time(path, ec);
    if (ec)
        return std::nullopt;
    return time;
}

}  // namespace

std::vector<std::string> SortPathsByDate(const std::vector<std::string>& paths)
{
    // Items 1..n as the sort driver numbers them; item 0 stays unused.
    const std::uint32_t n = static_cast<std::uint32_t>(paths.size());
    std::vector<std::string> SortPaths(n + 1);
    std::vector<DateKey> SortKeys(n + 1);
    for (std::uint32_t i = 1; i <= n; ++i) {
        SortPaths[i] = paths[i - 1];
        SortKeys[i] = ReadDateKey(SortPaths[i]);
    }

    // Known times first, oldest first; then by path.
    auto CompareDateKeys = [&](std::uint32_t i, std::uint32_t j, bool orEqual) {
        const DateKey& a = SortKeys[i];
        const DateKey& b = SortKeys[j];
        if (a.has_value() != b.has_value())
            return a.has_value();
        if (a && *a != *b)
            return *a < *b;
        const int order = SortPaths[i].compare(SortPaths[j]);
        return order < 0 || (orEqual && order == 0);
    };
    auto SwapDateRows = [&](std::uint32_t i, std::uint32_t j) {
        std::swap(SortPaths[i], SortPaths[j]);
        std::swap(SortKeys[i], SortKeys[j]);
    };
    core::HeapSort(n, CompareDateKeys, SwapDateRows);

    return {SortPaths.begin() + 1, SortPaths.end()};
}

}  // namespace renamer
