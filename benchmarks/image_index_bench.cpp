// Benchmark of the image-path index over N rows made on demand (default
// 500,000, more than a sheet holds): building the index (reading every row
// and composing its picture path), looking up the path of every row, and
// 10,000 pictures moved to another find-unit folder (the rows planned,
// rewritten and the index following). Prints the figures and the peak
// memory; fails only when a lookup or a move finds the wrong row.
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

// Row p: find unit (p-1)/50 with figures 1..50, ten find units per site; the
// folder fields follow from the find unit, the name fields from p.
void MakeRow(std::uint32_t p, entry::IMAGEDATASET& rec)
{
    const std::uint32_t unit = (p - 1) / kPerFindUnit;
    const std::uint32_t site = unit / 10;
    rec = {};
    rec.Culture = kCultures[unit % 4];
    rec.MainType = kTypes[p % 8];
    rec.PathLevel[1] = std::string(kTypes[(p / 8) % 8]) + " " + std::to_string(p % 13);
    rec.SiteType = "Cemetery";
    rec.SitePath[1] = "Fundort " + std::to_string(site);
    rec.SitePath[3] = "Flur " + std::to_string(site % 400);
    rec.FindUnitNumber = Padded(unit + 1, 4);
    rec.FindUnitLetter = std::string(1, static_cast<char>('a' + unit % 6));
    rec.RunningNumberText = std::to_string(p);
    rec.Count = "1";
    rec.Plate = Padded(1 + p % 300, 3);
    rec.Prefix = "P";
    rec.Figure[1] = Padded((p - 1) % kPerFindUnit + 1, 2);
    rec.Material = p % 3 == 0 ? "Bronze" : "Eisen";
    rec.Quotation = "Autor " + std::to_string(unit % 500) + " " + std::to_string(1950 + unit % 70);
    rec.CoWorker = "Bearbeiter " + std::to_string(unit % 20);
    rec.Batch = Padded(10 + unit % 90, 2);
    rec.EntryDate = Padded(1 + p % 28, 2) + "." + Padded(1 + p % 12, 2) + "." + std::to_string(1995 + p % 30);
    rec.EntryTime = Padded(p % 24, 2) + ":" + Padded(p % 60, 2) + ":00";
    rec.RunningNumber = p;
}

int Fail(const std::string& what)
{
    std::fprintf(stderr, "%s\n", what.c_str());
    return 1;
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
    image_bench::GeneratedRows store(rows, MakeRow);
    entry::ImageIndex index(store, images, 2);
    std::printf("image index benchmark: %u rows made on demand, %u moves\n", rows, moves);

    // The path of every row, as a file operation would name it.
    std::vector<std::string> paths(rows + 1);
    {
        entry::IMAGEDATASET rec;
        for (std::uint32_t p = 1; p <= rows; ++p) {
            MakeRow(p, rec);
            paths[p] = *index.KeyOf(rec);
        }
    }

    const image_bench::Timer build;
    if (!index.Build())
        return Fail("a row could not be read");
    const double buildTime = build.Wall();
    std::printf("build:                 %s\n", build.Text().c_str());

    const image_bench::Timer lookup;
    for (std::uint32_t p = 1; p <= rows; ++p) {
        const auto found = index.RowsOfPath(paths[p]);
        if (found.size() != 1 || found[0] != p)
            return Fail("row " + std::to_string(p) + " not found by its path " + paths[p]);
    }
    const double lookupTime = lookup.Wall();
    std::printf("lookup of every path:  %s\n", lookup.Text().c_str());
    std::printf("build + lookups:       %.3f s\n", buildTime + lookupTime);

    // Each moved picture goes to a find-unit folder of its own letter "z",
    // which no row names yet.
    const image_bench::Timer move;
    const std::uint32_t step = rows / moves;
    for (std::uint32_t i = 0; i < moves; ++i) {
        const std::uint32_t p = 1 + i * step;
        const std::string& from = paths[p];
        const std::string folder = from.substr(0, from.rfind('/'));
        const std::string to = folder.substr(0, folder.rfind('/') + 1) + Padded((p - 1) / kPerFindUnit + 1, 4) + "z" +
                               from.substr(from.rfind('/'));
        const entry::PicturePlan plan = entry::PlanPictureRows(index, images + "/" + from, images + "/" + to);
        if (plan.follow != entry::RowFollow::Follows || plan.rows.size() != 1 || plan.rows[0].position != p ||
            !entry::ApplyPicturePlan(index, plan))
            return Fail("the move of row " + std::to_string(p) + " did not follow");
        if (index.RowsOfPath(to) != std::vector<std::uint32_t>{p} || !index.RowsOfPath(from).empty())
            return Fail("row " + std::to_string(p) + " not found at its new path " + to);
    }
    std::printf("%u moves:           %s\n", moves, move.Text().c_str());
    std::printf("peak memory:           %ld MB\n", image_bench::PeakMegabytes());
    return 0;
}
