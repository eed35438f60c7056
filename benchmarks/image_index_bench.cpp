// Benchmark of the image-path index over N rows made on demand (default
// 500,000, more than a sheet holds): building the index (reading every row
// and composing its picture path), looking up the path of every row, and
// 10,000 pictures moved to another find-unit folder (the rows planned,
// rewritten and the index following). The moves' paths are given below the
// images folder; resolving their full paths through the file system is timed
// on its own. Prints the best of three rounds, each on fresh rows, and the
// peak memory; fails only when a lookup or a move finds the wrong row, never
// on a timing.
//
//   image_index_bench [rows]

#include "benchmarks/generated_image_rows.h"
#include "entry/images/image_index.h"
#include "entry/images/image_rescan.h"

#include <algorithm>
#include <charconv>
#include <cstring>
#include <vector>

namespace {

using image_bench::Padded;

const char* const kCultures[] = {"Awaren", "Keszthely", "Slavs", "Merowinger"};
const char* const kTypes[] = {"Gefäß", "Scherbe", "Beil", "Klinge", "Nadel", "Fibel", "Perle", "Spinnwirtel"};
constexpr std::uint32_t kPerFindUnit = 50;
constexpr int kRounds = 3;

// The texts of a find unit, made once: the rows are made many times.
struct FindUnitTexts {
    std::string site, field, number, letter, quotation, coWorker, batch;
};

class RowMaker {
public:
    explicit RowMaker(std::uint32_t rows)
    {
        for (std::uint32_t n = 0; n < 1000; ++n)
            numbers_.push_back(Padded(n, 2));
        for (std::uint32_t unit = 0; unit <= (rows - 1) / kPerFindUnit; ++unit) {
            const std::uint32_t site = unit / 10;
            units_.push_back({"Fundort " + std::to_string(site), "Flur " + std::to_string(site % 400),
                              Padded(unit + 1, 4), std::string(1, static_cast<char>('a' + unit % 6)),
                              "Autor " + std::to_string(unit % 500) + " " + std::to_string(1950 + unit % 70),
                              "Bearbeiter " + std::to_string(unit % 20), Padded(10 + unit % 90, 2)});
        }
    }

    // Row p: find unit (p-1)/50 with figures 1..50, ten find units per site;
    // the folder fields follow from the find unit, the name fields from p.
    void operator()(std::uint32_t p, entry::IMAGEDATASET& rec) const
    {
        const std::uint32_t unit = (p - 1) / kPerFindUnit;
        const FindUnitTexts& texts = units_[unit];
        rec = {};
        rec.Culture = kCultures[unit % 4];
        rec.MainType = kTypes[p % 8];
        rec.PathLevel[1] = std::string(kTypes[(p / 8) % 8]) + " " + numbers_[p % 13];
        rec.SiteType = "Cemetery";
        rec.SitePath[1] = texts.site;
        rec.SitePath[3] = texts.field;
        rec.FindUnitNumber = texts.number;
        rec.FindUnitLetter = texts.letter;
        rec.RunningNumberText = std::to_string(p);
        rec.Count = "1";
        rec.Plate = Padded(1 + p % 300, 3);
        rec.Prefix = "P";
        rec.Figure[1] = numbers_[(p - 1) % kPerFindUnit + 1];
        rec.Material = p % 3 == 0 ? "Bronze" : "Eisen";
        rec.Quotation = texts.quotation;
        rec.CoWorker = texts.coWorker;
        rec.Batch = texts.batch;
        rec.EntryDate = numbers_[1 + p % 28] + "." + numbers_[1 + p % 12] + "." + std::to_string(1995 + p % 30);
        rec.EntryTime = numbers_[p % 24] + ":" + numbers_[p % 60] + ":00";
        rec.RunningNumber = p;
    }

private:
    std::vector<std::string> numbers_;  // "00".."999"
    std::vector<FindUnitTexts> units_;
};

struct Figures {
    double build = 0, lookups = 0, moves = 0, resolving = 0;
};

// One round on fresh rows; false (with the reason printed) when a row was
// not found where it should be.
bool Round(std::uint32_t rows, std::uint32_t moves, const RowMaker& make, const std::string& images, Figures& figures)
{
    image_bench::GeneratedRows store(rows, [&make](std::uint32_t p, entry::IMAGEDATASET& rec) { make(p, rec); });
    entry::ImageIndex index(store, images, 2);
    const auto fail = [](const std::string& what) {
        std::fprintf(stderr, "%s\n", what.c_str());
        return false;
    };

    const image_bench::Timer build;
    if (!index.Build())
        return fail("a row could not be read");
    figures.build = build.Wall();

    // The path of every row, as a file operation would name it, made in
    // chunks outside the timing (and outside the peak memory).
    constexpr std::uint32_t kChunk = 10000;
    std::vector<std::string> paths;
    entry::IMAGEDATASET rec;
    figures.lookups = 0;
    for (std::uint32_t first = 1; first <= rows; first += kChunk) {
        const std::uint32_t last = std::min(rows, first + kChunk - 1);
        paths.clear();
        for (std::uint32_t p = first; p <= last; ++p) {
            make(p, rec);
            paths.push_back(*index.KeyOf(rec));
        }
        const image_bench::Timer lookup;
        for (std::uint32_t p = first; p <= last; ++p) {
            const auto found = index.RowsOfPath(paths[p - first]);
            if (found.size() != 1 || found[0] != p)
                return fail("row " + std::to_string(p) + " not found by its path " + paths[p - first]);
        }
        figures.lookups += lookup.Wall();
    }

    // Each moved picture goes to a find-unit folder of its own letter "z",
    // which no row names yet.
    std::vector<std::pair<std::string, std::string>> planned;
    const std::uint32_t step = rows / moves;
    for (std::uint32_t i = 0; i < moves; ++i) {
        const std::uint32_t p = 1 + i * step;
        make(p, rec);
        std::string from = *index.KeyOf(rec);
        const std::string folder = from.substr(0, from.rfind('/'));
        std::string to = folder.substr(0, folder.rfind('/') + 1) + Padded((p - 1) / kPerFindUnit + 1, 4) + "z" +
                         from.substr(from.rfind('/'));
        planned.emplace_back(std::move(from), std::move(to));
    }
    const image_bench::Timer move;
    for (std::uint32_t i = 0; i < moves; ++i) {
        const std::uint32_t p = 1 + i * step;
        const auto& [from, to] = planned[i];
        const entry::PicturePlan plan = entry::PlanRelativeRows(index, from, to);
        if (plan.follow != entry::RowFollow::Follows || plan.rows.size() != 1 || plan.rows[0].position != p ||
            !entry::ApplyPicturePlan(index, plan))
            return fail("the move of row " + std::to_string(p) + " did not follow");
        if (index.RowsOfPath(to) != std::vector<std::uint32_t>{p} || !index.RowsOfPath(from).empty())
            return fail("row " + std::to_string(p) + " not found at its new path " + to);
    }
    figures.moves = move.Wall();

    // The same moves as a file operation names them: full paths, each
    // resolved through the file system to its path below the images folder.
    const image_bench::Timer resolve;
    for (const auto& [from, to] : planned) {
        if (index.RelativePath(images + "/" + from) != from || index.RelativePath(images + "/" + to) != to)
            return fail("the path " + from + " was not resolved below the images folder");
    }
    figures.resolving = resolve.Wall();
    return true;
}

}  // namespace

int main(int argc, char** argv)
{
    std::uint32_t rows = 500000;
    if (argc > 1)
        std::from_chars(argv[1], argv[1] + std::strlen(argv[1]), rows);
    rows = std::max<std::uint32_t>(rows, 2);
    const std::uint32_t moves = std::min<std::uint32_t>(10000, rows / 2);

    image_bench::BenchFolder dir;
    const std::string images = dir / "Images";
    std::filesystem::create_directory(images);
    const RowMaker make(rows);
    std::printf("image index benchmark: %u rows made on demand, %u moves, best of %d rounds\n", rows, moves, kRounds);

    Figures best;
    for (int round = 0; round < kRounds; ++round) {
        Figures figures;
        if (!Round(rows, moves, make, images, figures))
            return 1;
        if (round == 0 || figures.build + figures.lookups < best.build + best.lookups) {
            best.build = figures.build;
            best.lookups = figures.lookups;
        }
        if (round == 0 || figures.moves < best.moves)
            best.moves = figures.moves;
        if (round == 0 || figures.resolving < best.resolving)
            best.resolving = figures.resolving;
    }
    std::printf("build:                  %.3f s\n", best.build);
    std::printf("lookup of every path:   %.3f s\n", best.lookups);
    std::printf("build + lookups:        %.3f s\n", best.build + best.lookups);
    std::printf("%u row moves:        %.3f s\n", moves, best.moves);
    std::printf("%u full paths resolved: %.3f s\n", 2 * moves, best.resolving);
    std::printf("peak memory:            %ld MB\n", image_bench::PeakMegabytes());
    return 0;
}
