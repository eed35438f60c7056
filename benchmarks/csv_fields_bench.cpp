// Times the field splitting of the parameter files on two long lines: one of
// N ";" and one of N mixed characters (letters, umlauts, blanks, "/" and
// runs of ";"). For each line: NormaliseLine, GetNthField of field 2 and of
// the last field, and ReplaceAll(" /", "/") as the file-name cleaning uses
// it. Prints milliseconds, the best of three rounds.
// Usage: csv_fields_bench [characters] (default 1000000)
// Fails only when a result is wrong, never on a timing.

#include "core/csv_fields.h"
#include "core/fio.h"

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <functional>
#include <string>

namespace {

using Clock = std::chrono::steady_clock;
constexpr int kRounds = 3;

// The best time of kRounds runs of work on a fresh copy of line, in ms.
double BestMilliseconds(const std::string& line, const std::function<void(std::string&)>& work)
{
    double best = 0;
    for (int round = 0; round < kRounds; ++round) {
        std::string copy = line;
        const auto start = Clock::now();
        work(copy);
        const double ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
        best = round == 0 ? ms : std::min(best, ms);
    }
    return best;
}

// count characters drawn from letters, umlauts, blanks, "/" and ";" (a
// quarter of them, so runs of ";" are common); fixed pseudo-random order.
std::string MixedLine(std::size_t count)
{
    static const char* const kPieces[] = {"a", "b", "k", "r", "e", "ä", "ö", "ü", "ß", "ő",
                                          " ", "/", "-", "1", "7", ";", ";", ";", ";", ";"};
    constexpr std::uint32_t kPieceCount = sizeof kPieces / sizeof kPieces[0];
    std::string line;
    line.reserve(count * 2);
    std::uint32_t state = 12345;
    for (std::size_t i = 0; i < count; ++i) {
        state = state * 1664525u + 1013904223u;
        line += kPieces[(state >> 16) % kPieceCount];
    }
    return line;
}

// The normalised form by its plain meaning: a blank between every two
// adjacent ";", and " ;" for a line that is only ";".
std::string ExpectedNormalised(const std::string& line)
{
    if (line == ";")
        return " ;";
    std::string out;
    out.reserve(line.size() * 2);
    for (std::size_t i = 0; i < line.size(); ++i) {
        out += line[i];
        if (line[i] == ';' && i + 1 < line.size() && line[i + 1] == ';')
            out += ' ';
    }
    return out;
}

int FieldCount(const std::string& normalised)
{
    // Fields separated by ";" after normalising; leading and trailing ";"
    // start and end no field of their own for GetNthField.
    int count = 0;
    bool inField = false;
    for (const char c : normalised) {
        if (c == ';') {
            inField = false;
        } else if (!inField) {
            inField = true;
            ++count;
        }
    }
    return count;
}

bool TimeLine(const char* name, const std::string& line)
{
    bool ok = true;
    const std::string expected = ExpectedNormalised(line);
    std::string normalised;
    const double normaliseMs = BestMilliseconds(line, [&](std::string& s) {
        core::NormaliseLine(s);
        normalised = s;
    });
    if (normalised != expected) {
        std::fprintf(stderr, "%s: NormaliseLine gave a wrong line\n", name);
        ok = false;
    }

    const int last = std::max(FieldCount(expected), 1);
    std::string field2;
    std::string lastField;
    const double field2Ms = BestMilliseconds(expected, [&](std::string& s) { core::GetNthField(field2, 2, s); });
    const double lastMs = BestMilliseconds(expected, [&](std::string& s) { core::GetNthField(lastField, last, s); });

    std::string cleaned;
    const double replaceMs = BestMilliseconds(line, [&](std::string& s) {
        core::ReplaceAll(s, " /", "/");
        cleaned = s;
    });
    if (cleaned.find(" /") != std::string::npos) {
        std::fprintf(stderr, "%s: ReplaceAll left a \" /\"\n", name);
        ok = false;
    }

    std::printf("%-22s %10zu bytes  NormaliseLine %8.1f ms  field 2 %6.1f ms  field %d %6.1f ms  "
                "ReplaceAll(\" /\") %6.1f ms\n",
                name, line.size(), normaliseMs, field2Ms, last, lastMs, replaceMs);
    return ok;
}

}  // namespace

int main(int argc, char** argv)
{
    std::size_t count = 1000000;
    if (argc > 1) {
        const char* end = argv[1] + std::strlen(argv[1]);
        if (std::from_chars(argv[1], end, count).ptr != end || count == 0) {
            std::fprintf(stderr, "usage: csv_fields_bench [characters]\n");
            return 2;
        }
    }
    bool ok = TimeLine("separators only", std::string(count, ';'));
    ok = TimeLine("mixed characters", MixedLine(count)) && ok;
    return ok ? 0 : 1;
}
