// Benchmark of the workbook reader and writer: writes a workbook of realistic record
// rows (83 columns, short texts and numbers, about one million distinct
// texts at 65,536 rows), reads it back, and times xlrd on the same file
// when /usr/bin/python3 has it. Each phase runs in its own child process,
// so that its peak memory is its own; the reads (ours and xlrd's) run
// `rounds` times each, taking turns, and the best of each counts, so that
// a moment of heavy load on the machine weighs on neither alone. Prints
// figures; fails only when the file read back differs from what was written.
//
//   workbook_bench [--rows N] [--rounds N, default 3] [--file PATH]

#include "bench_folder.h"
#include "platform/workbook.h"

#include <charconv>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <optional>
#include <spawn.h>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <unordered_set>
#include <vector>

// POSIX leaves it to the program to declare this; TimeXlrd passes it on so that Python runs in the
// same environment.
extern char** environ;

namespace {

constexpr std::uint32_t kColumns = 83;

// A linear congruential generator: the state wraps modulo 2^64, and the same seed gives the same
// sequence again. Next takes the upper 31 bits, because the low bits of such a state repeat after
// short periods, and returns 0 to bound - 1. The bound must not be 0, as it is a divisor.
class Random {
public:
    explicit Random(std::uint64_t seed) : state_(seed) {}
    std::uint32_t Next(std::uint32_t bound)
    {
        state_ = state_ * 6364136223846793005ULL + 1442695040888963407ULL;
        return static_cast<std::uint32_t>((state_ >> 33) % bound);
    }

private:
    std::uint64_t state_;
};

const char* const kCultures[] = {"Bandkeramik", "Rössen", "Michelsberg", "Schnurkeramik", "Glockenbecher",
                                 "Aunjetitz",   "Hallstatt", "Latène",    "Römisch",       "Merowingisch"};
const char* const kCountries[] = {"Deutschland", "Österreich", "Schweiz", "Frankreich", "Tschechien"};
const char* const kSiteTypes[] = {"Siedlung", "Gräberfeld", "Einzelgrab", "Hort", "Höhle", "Befestigung"};
const char* const kTypes[] = {"Gefäß", "Scherbe", "Beil", "Klinge", "Nadel", "Fibel", "Perle", "Spinnwirtel"};
const char* const kMaterials[] = {"Keramik", "Feuerstein", "Bronze", "Eisen", "Knochen", "Bernstein", "Glas"};

// Fills up with zeros on the left and never cuts: Pad(7, 4) is "0007", Pad(123, 2) stays "123".
// The length is compared as int, so that a text longer than the width cannot wrap around.
std::string Pad(std::uint32_t value, int width)
{
    std::string text = std::to_string(value);
    if (static_cast<int>(text.size()) < width)
        text.insert(0, static_cast<std::size_t>(width - static_cast<int>(text.size())), '0');
    return text;
}

// The value of one cell: a text, an integer, a number or nothing. The same
// function produces the expected values when the file is checked.
struct Value {
    enum Kind { None, Text, Integer, Number } kind = None;
    std::string text;
    std::int64_t integer = 0;
    double number = 0;
};

// Depends on row and column only. The writing child, the reading child and the count of distinct
// texts therefore get equal values without passing any data between processes. A change here
// alters the written file and the expected values together.
Value CellValue(std::uint32_t row, std::uint32_t col)
{
    // Each cell has a seed of its own: two cells could share one only if their columns were a
    // multiple of 131 apart, and there are just 83. Row 1, column 2 gives 131 + 15,838 + 17 =
    // 15,986.
    Random random(row * 131 + col * 7919 + 17);
    Value v;
    auto text = [&](std::string t) {
        v.kind = Value::Text;
        v.text = std::move(t);
    };
    auto integer = [&](std::int64_t i) {
        v.kind = Value::Integer;
        v.integer = i;
    };
    if (row == 0) {
        text("Feld " + std::to_string(col + 1));
        return v;
    }
    // Drawn for each cell below the header, though only columns 25 and 26 use it. Those two have
    // different seeds, so the Kreis of a row does not follow from its Fundort.
    const std::uint32_t site = random.Next(3000);
    switch (col) {
    case 0: text(kCultures[random.Next(10)]); break;
    case 1: text(kCountries[random.Next(5)]); break;
    case 2: text("Region " + std::to_string(random.Next(60))); break;
    case 3: text(kTypes[random.Next(8)]); break;
    case 4: text(kSiteTypes[random.Next(6)]); break;
    case 25: text("Fundort " + std::to_string(site)); break;
    case 26: text("Kreis " + std::to_string(site / 10)); break;
    case 27: text("Flur " + std::to_string(random.Next(400))); break;
    case 28: text(Pad(random.Next(200), 4)); break;
    case 29: text(std::string(1, static_cast<char>('a' + random.Next(6)))); break;
    case 34: integer(row); break;
    case 35: integer(1 + random.Next(5)); break;
    case 36: integer(1 + random.Next(300)); break;
    // About one cell in four gets a letter from a to c; the others are set as an empty text, which
    // is not the same as kind None, where nothing is written.
    case 37: text(random.Next(4) == 0 ? std::string(1, static_cast<char>('a' + random.Next(3))) : ""); break;
    case 39: integer(1 + random.Next(40)); break;
    case 52: text("Autor " + std::to_string(random.Next(500)) + " " + std::to_string(1950 + random.Next(70))); break;
    case 53: text("Bearbeiter " + std::to_string(random.Next(20))); break;
    case 54: text(Pad(random.Next(100), 2)); break;
    case 55:
        text(Pad(1 + random.Next(28), 2) + "." + Pad(1 + random.Next(12), 2) + "." + std::to_string(1995 + random.Next(30)));
        break;
    case 56: text(Pad(random.Next(24), 2) + ":" + Pad(random.Next(60), 2) + ":" + Pad(random.Next(60), 2)); break;
    // Eighths, up to 99,999 / 8 = 12,499.875, are exact in a double, so ReadPhase can compare them
    // with != and no tolerance.
    case 57: v.kind = Value::Number; v.number = random.Next(100000) / 8.0; break;
    // Runs from -500,000 to 499,999, so that negative integers are covered too.
    case 58: integer(static_cast<std::int64_t>(random.Next(1000000)) - 500000); break;
    default:
        if (col >= 5 && col < 25) {  // type levels: filled near the top, empty below
            // The limit is 2 to 7 and is drawn anew for each cell. Columns 5 and 6 are thus always
            // filled, 7 to 11 less and less often, and 12 to 24 stay empty; a row may have gaps
            // between its levels.
            if (col - 5 < 2 + random.Next(6))
                text(std::string(kMaterials[random.Next(7)]) + " " + std::to_string(random.Next(90)));
        } else if (col >= 60 && col < 76) {
            // Per-row remarks and paths: the distinct texts.
            text("Bemerkung " + std::to_string(col) + "/" + std::to_string(row) + " Taf. " +
                 std::to_string(random.Next(300)) + "," + std::to_string(random.Next(20)));
        } else if (random.Next(3) != 0) {
            text("Wert " + std::to_string(random.Next(1000)));
        }
        break;
    }
    return v;
}

double Seconds(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Sends one line, "fill write", through the pipe; main picks the figures by position, so their
// order must stay. The filling time includes making up the values in CellValue.
void WritePhase(std::uint32_t rows, const std::string& path, int out)
{
    const auto start = std::chrono::steady_clock::now();
    platform::Workbook book;
    auto sheet = book.AddSheet("Daten");
    for (std::uint32_t r = 0; r < rows; ++r) {
        for (std::uint32_t c = 0; c < kColumns; ++c) {
            const Value v = CellValue(r, c);
            if (v.kind == Value::Text)
                sheet.SetText(c, r, v.text);
            else if (v.kind == Value::Integer)
                sheet.SetInteger(c, r, v.integer);
            else if (v.kind == Value::Number)
                sheet.SetNumber(c, r, v.number);
        }
    }
    book.AddSheet("Sortierungen");
    book.AddSheet("Bilder");
    const double fill = Seconds(start);
    const auto writeStart = std::chrono::steady_clock::now();
    book.Write(path);
    const double write = Seconds(writeStart);
    const std::string line = std::to_string(fill) + " " + std::to_string(write) + "\n";
    if (::write(out, line.data(), line.size()) < 0)
        std::_Exit(3);
}

// clock() counts the processor time of the whole process, all threads together, so this can exceed
// the wall-clock time.
double ProcessorSeconds(std::clock_t start) { return static_cast<double>(std::clock() - start) / CLOCKS_PER_SEC; }

// Sends "read bad processor" as its line. Both clocks are stopped before the check, so that
// comparing the cells does not count as reading. Differences do not make the child fail; main
// judges them by the number sent.
void ReadPhase(std::uint32_t rows, const std::string& path, int out)
{
    const auto start = std::chrono::steady_clock::now();
    const std::clock_t processorStart = std::clock();
    platform::Workbook book;
    book.Read(path);
    const double read = Seconds(start);
    const double processor = ProcessorSeconds(processorStart);
    // Check every cell against what was written.
    const auto sheet = book.Sheet(0);
    int bad = 0;
    if (sheet.LastRow() != rows - 1)
        ++bad;
    // The limit of 10 is looked at between rows only: a row that has begun is checked to its end
    // and may add up to 83 more.
    for (std::uint32_t r = 0; r < rows && bad < 10; ++r) {
        for (std::uint32_t c = 0; c < kColumns; ++c) {
            const Value v = CellValue(r, c);
            // Stays empty for kind None: a cell that was never set has to read back as an empty
            // text.
            std::string expected;
            if (v.kind == Value::Text)
                expected = v.text;
            else if (v.kind == Value::Integer)
                expected = std::to_string(v.integer);
            // Numbers are compared as doubles, all else as text, so an integer has to come back in
            // plain digits, such as "-500000".
            if (v.kind == Value::Number ? sheet.NumberAt(c, r) != v.number : sheet.CellText(c, r) != expected) {
                std::fprintf(stderr, "row %u column %u differs\n", r, c);
                ++bad;
            }
        }
    }
    const std::string line = std::to_string(read) + " " + std::to_string(bad) + " " + std::to_string(processor) + "\n";
    if (::write(out, line.data(), line.size()) < 0)
        std::_Exit(3);
}

struct ChildResult {
    bool ok = false;
    std::string output;
    // On Linux ru_maxrss is given in KiB.
    long peakKiB = 0;
};

// Forks, runs the phase with the writing end of a pipe, and collects what it sends. The parent
// closes its own writing end, as read would otherwise never see the end of the data, and it reads
// before it waits, so that a child facing a full pipe cannot block both.
template <typename Phase>
ChildResult RunInChild(Phase phase)
{
    ChildResult result;
    int fds[2];
    if (::pipe(fds) != 0)
        return result;
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::close(fds[0]);
        // An exception must not leave this block, or the child would go on through the parent's
        // code. It becomes exit code 2, which the parent sees as not ok.
        try {
            phase(fds[1]);
        } catch (const std::exception& e) {
            std::fprintf(stderr, "%s\n", e.what());
            std::_Exit(2);
        }
        // _Exit does not flush stdio. The child holds a copy of whatever the parent has printed
        // but not yet flushed, and a normal exit would print it a second time.
        std::_Exit(0);
    }
    ::close(fds[1]);
    char buf[256];
    ssize_t n;
    while ((n = ::read(fds[0], buf, sizeof buf)) > 0)
        result.output.append(buf, static_cast<std::size_t>(n));
    ::close(fds[0]);
    int status = 0;
    // wait4 gives the usage of this one child, not a figure over all children so far.
    rusage usage{};
    ::wait4(pid, &status, 0, &usage);
    result.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    result.peakKiB = usage.ru_maxrss;
    return result;
}

// Returns the number in the given field, counted from 0, of a line with single spaces: field 1 of
// "0.5 1.25" starts at position 4 and gives 1.25. The text needs at least that many spaces.
// from_chars skips no blanks, so the position must be exact; without a number there the result is
// 0.
double FirstNumber(const std::string& text, std::size_t field = 0)
{
    std::size_t pos = 0;
    for (std::size_t i = 0; i < field; ++i)
        pos = text.find(' ', pos) + 1;
    double value = 0;
    std::from_chars(text.data() + pos, text.data() + text.size(), value);
    return value;
}

struct XlrdTime {
    double seconds = -1;  // negative when xlrd is not there
    double processor = -1;
};

// Wall-clock and processor seconds xlrd needs to open the file.
XlrdTime TimeXlrd(const std::string& path)
{
    // The clocks start after the import, so neither the start of Python nor loading xlrd is
    // counted. Without xlrd the script prints -1 twice and still ends with 0.
    const char* script =
        "import sys, time\n"
        "try:\n    import xlrd\nexcept ImportError:\n    print(-1, -1); sys.exit(0)\n"
        "t = time.perf_counter(); p = time.process_time(); xlrd.open_workbook(sys.argv[1])\n"
        "print(time.perf_counter() - t, time.process_time() - p)\n";
    XlrdTime result;
    int fds[2];
    if (::pipe(fds) != 0)
        return result;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // Python's standard output becomes the pipe. The parent closes its own writing end after the
    // spawn, so that reading ends when Python does.
    posix_spawn_file_actions_adddup2(&actions, fds[1], 1);
    posix_spawn_file_actions_addclose(&actions, fds[0]);
    std::vector<std::string> args{"/usr/bin/python3", "-c", script, path};
    // The pointers lead into args, which must not change from here until the spawn.
    std::vector<char*> argv;
    for (std::string& a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t pid = 0;
    const int rc = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(fds[1]);
    std::string output;
    char buf[128];
    ssize_t n;
    while (rc == 0 && (n = ::read(fds[0], buf, sizeof buf)) > 0)
        output.append(buf, static_cast<std::size_t>(n));
    ::close(fds[0]);
    if (rc != 0)
        return result;
    int status = 0;
    ::waitpid(pid, &status, 0);
    // Any failure leaves both times at -1, which main reports as not available and does not treat
    // as an error.
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0 || output.empty())
        return result;
    result.seconds = FirstNumber(output);
    result.processor = FirstNumber(output, 1);
    return result;
}

}  // namespace

int main(int argc, char** argv)
{
    std::uint32_t rows = 65536;
    std::string path;
    int rounds = 3;
    // Options come in pairs; an unknown name is passed over together with its value.
    for (int i = 1; i + 1 < argc; i += 2) {
        if (std::strcmp(argv[i], "--rounds") == 0) {
            std::from_chars(argv[i + 1], argv[i + 1] + std::strlen(argv[i + 1]), rounds);
            rounds = std::max(rounds, 1);
        } else if (std::strcmp(argv[i], "--rows") == 0) {
            std::from_chars(argv[i + 1], argv[i + 1] + std::strlen(argv[i + 1]), rows);
            // Two rows are the header and one record; 65,536 is the most an .xls sheet can hold.
            // The lower bound also keeps rows - 1 in ReadPhase from wrapping.
            rows = std::min<std::uint32_t>(std::max<std::uint32_t>(rows, 2), 65536);
        } else if (std::strcmp(argv[i], "--file") == 0) {
            path = argv[i + 1];
        }
    }
    // Without --file the workbook lives in a folder of its own, removed as
    // the program ends.
    std::optional<bench::BenchFolder> folder;
    if (path.empty()) {
        folder.emplace("korvane-benchmark");
        path = *folder / "bench.xls";
    }

    std::printf("workbook benchmark: %u rows x %u columns\n", rows, kColumns);
    const ChildResult written = RunInChild([&](int out) { WritePhase(rows, path, out); });
    if (!written.ok) {
        std::fprintf(stderr, "writing failed\n");
        return 1;
    }
    std::error_code ec;
    const auto size = std::filesystem::file_size(path, ec);
    std::printf("write: %.3f s (filling the cells before: %.3f s), peak memory %.1f MB, file %.1f MB\n",
                FirstNumber(written.output, 1), FirstNumber(written.output), written.peakKiB / 1024.0,
                static_cast<double>(size) / (1024.0 * 1024.0));

    // Our read and xlrd's in turns; the best of each.
    double readSeconds = 0;
    double readProcessor = 0;
    long peakKiB = 0;
    int differences = 0;
    XlrdTime xlrd;
    std::string eachRead;
    std::string eachXlrd;
    for (int round = 0; round < rounds; ++round) {
        const ChildResult read = RunInChild([&](int out) { ReadPhase(rows, path, out); });
        if (!read.ok) {
            std::fprintf(stderr, "reading failed\n");
            return 1;
        }
        const double seconds = FirstNumber(read.output);
        eachRead += " " + std::to_string(seconds).substr(0, 5);
        // The first round is always taken, since no time could beat the initial 0. The processor
        // time comes from the same round as the best wall-clock time and need not be the lowest
        // itself.
        if (round == 0 || seconds < readSeconds) {
            readSeconds = seconds;
            readProcessor = FirstNumber(read.output, 2);
        }
        // Memory and differences keep the worst round, not the best, so one bad read is enough to
        // fail the run.
        peakKiB = std::max(peakKiB, read.peakKiB);
        differences = std::max(differences, static_cast<int>(FirstNumber(read.output, 1)));
        const XlrdTime x = TimeXlrd(path);
        if (x.seconds >= 0)
            eachXlrd += " " + std::to_string(x.seconds).substr(0, 5);
        // A negative time means that no round has counted yet.
        if (x.seconds >= 0 && (xlrd.seconds < 0 || x.seconds < xlrd.seconds))
            xlrd = x;
    }
    const double peakBytes = peakKiB * 1024.0;
    std::printf("each round, in seconds: read%s; xlrd%s\n", eachRead.c_str(), eachXlrd.empty() ? " -" : eachXlrd.c_str());
    std::printf("read:  %.3f s, peak memory %.1f MB (%.2f × the file); processor time %.3f s; best of %d\n",
                readSeconds, peakKiB / 1024.0, peakBytes / static_cast<double>(size), readProcessor, rounds);

    // Built only after the last child has run: a forked child starts with the parent's pages, and
    // these texts would count in its peak. Columns 60 to 75 alone give 16 x 65,535 = 1,048,560 of
    // them at full size.
    std::unordered_set<std::string> distinct;
    for (std::uint32_t r = 0; r < rows; ++r) {
        for (std::uint32_t c = 0; c < kColumns; ++c) {
            Value v = CellValue(r, c);
            if (v.kind == Value::Text)
                distinct.insert(std::move(v.text));
        }
    }
    std::printf("texts: %zu distinct\n", distinct.size());

    if (xlrd.seconds >= 0)
        std::printf("xlrd:  %.3f s to open the same file (processor time %.3f s; best of %d): our read is %.1f× "
                    "faster (%.1f× in processor time)\n",
                    xlrd.seconds, xlrd.processor, rounds, xlrd.seconds / readSeconds, xlrd.processor / readProcessor);
    else
        std::printf("xlrd:  not available for /usr/bin/python3\n");
    // Judged last, so that the figures are printed even when the check failed.
    if (differences != 0) {
        std::fprintf(stderr, "the file read back differs from what was written\n");
        return 1;
    }
    return 0;
}
