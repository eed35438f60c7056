// Times the string hash index against std::unordered_map on image-path-like
// keys: filling the key list and building the index, then looking every key
// up, and prints the best of three rounds. Usage: hash_index_bench [key count]
// (default 500000)
// Prints the figures; fails only when a lookup gives a wrong answer, never on
// a timing.

#include "core/hashing.h"
#include "core/huge_arrays.h"

#include <charconv>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <unordered_map>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;
constexpr int kRounds = 3;

double SecondsSince(Clock::time_point start)
{
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// Paths shaped like those the image-path index holds, e.g.
// "Images/Mueller/B07/Z123/Kultur/Site/Level/12a/P001a.01a.Z123.gif"; all
// different, with the varying parts spread over the whole path.
std::vector<std::string> MakeImagePaths(std::uint32_t count)
{
    static const char* const kCoworkers[] = {"Mueller", "Schmidt", "Weber", "Fischer", "Hoffmann", "Becker"};
    static const char* const kCultures[] = {"Hallstatt", "Latene", "Urnfield", "Roman", "Bronze", "Neolithic", "Bell"};
    static const char* const kSites[] = {"Hallein", "Manching", "Heuneburg", "Kelheim", "Dornach", "Ehingen"};
    std::vector<std::string> paths;
    paths.reserve(count);
    for (std::uint32_t i = 0; i < count; ++i) {
        // Mixed radix: figure 1..40, plate 1..500, find unit, level; the rest
        // follows from i so that neighbouring keys differ in several places.
        const std::uint32_t figure = i % 40 + 1;
        const std::uint32_t plate = (i / 40) % 500 + 1;
        const std::uint32_t unit = i / 20000;
        const std::uint32_t quotation = 100 + (i / 40) % 37;
        char name[160];
        std::snprintf(name, sizeof name, "Images/%s/B%02u/Z%u/%s/%s/Level%u/%u%c/P%03u%c.%02u%c.Z%u.gif",
                      kCoworkers[i % 6], (i / 7) % 12 + 1, quotation, kCultures[(i / 3) % 7], kSites[unit % 6],
                      unit % 9 + 1, unit, 'a' + static_cast<char>(i % 3), plate, 'a' + static_cast<char>(i % 2),
                      figure, 'a' + static_cast<char>((i / 2) % 4), quotation);
        paths.emplace_back(name);
    }
    return paths;
}

struct Timing {
    double build = 0;
    double lookup = 0;
    double total() const { return build + lookup; }
};

bool TimeHashIndex(const std::vector<std::string>& paths, Timing& timing)
{
    const auto n = static_cast<std::uint32_t>(paths.size());
    core::HugeStringArray keys;
    core::HugeCardArray table;

    auto start = Clock::now();
    core::InitArray("ImagePath", keys, n, 544);
    for (std::uint32_t p = 1; p <= n; ++p)
        core::PutItem(keys, p, paths[p - 1]);
    core::HashInit("HashPointer2ImagePath", table, 30, n);
    core::HashBuildChecked(keys, table, 30, n, 5);
    timing.build = SecondsSince(start);

    start = Clock::now();
    std::uint64_t wrong = 0;
    for (std::uint32_t p = 1; p <= n; ++p) {
        std::uint32_t position = 0;
        if (!core::HashLookup(keys, table, paths[p - 1], position, 5) || position != p)
            ++wrong;
    }
    timing.lookup = SecondsSince(start);
    return wrong == 0;
}

bool TimeUnorderedMap(const std::vector<std::string>& paths, Timing& timing)
{
    const auto n = static_cast<std::uint32_t>(paths.size());
    std::unordered_map<std::string, std::uint32_t> map;

    auto start = Clock::now();
    for (std::uint32_t p = 1; p <= n; ++p)
        map.emplace(paths[p - 1], p);
    timing.build = SecondsSince(start);

    start = Clock::now();
    std::uint64_t wrong = 0;
    for (std::uint32_t p = 1; p <= n; ++p) {
        const auto it = map.find(paths[p - 1]);
        if (it == map.end() || it->second != p)
            ++wrong;
    }
    timing.lookup = SecondsSince(start);
    return wrong == 0;
}

void Print(const char* what, std::uint32_t n, const Timing& t)
{
    std::printf("%-28s build %8.1f ms  lookups %8.1f ms  total %8.1f ms  %12.0f keys/s\n", what, t.build * 1e3,
                t.lookup * 1e3, t.total() * 1e3, n / t.total());
}

}  // namespace

int main(int argc, char** argv)
{
    std::uint32_t n = 500000;
    if (argc > 1) {
        const char* end = argv[1] + std::strlen(argv[1]);
        if (std::from_chars(argv[1], end, n).ptr != end || n == 0) {
            std::fprintf(stderr, "usage: %s [key count > 0]\n", argv[0]);
            return 2;
        }
    }

    const auto paths = MakeImagePaths(n);
    std::printf("%u image-path keys, e.g. %s\n", n, paths[n / 2].c_str());

    // Best of a few alternating rounds, so that other work on the machine
    // disturbs the comparison less.
    Timing hash, map;
    bool hashOk = true, mapOk = true;
    for (int round = 0; round < kRounds; ++round) {
        Timing h, m;
        hashOk = TimeHashIndex(paths, h) && hashOk;
        mapOk = TimeUnorderedMap(paths, m) && mapOk;
        if (round == 0 || h.total() < hash.total())
            hash = h;
        if (round == 0 || m.total() < map.total())
            map = m;
    }
    std::printf("best of %d rounds:\n", kRounds);
    Print("hash index (factor 30, power 5)", n, hash);
    Print("std::unordered_map", n, map);
    std::printf("ratio hash index / unordered_map: build %.2f  lookups %.2f  total %.2f\n",
                hash.build / map.build, hash.lookup / map.lookup, hash.total() / map.total());

    if (!hashOk || !mapOk) {
        std::fprintf(stderr, "wrong lookup result\n");
        return 1;
    }
    return 0;
}
