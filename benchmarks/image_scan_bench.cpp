// Benchmark of the image-folder scan after a folder move: N empty pictures
// (default 100,000) in 1,000 find-unit folders of one site, each named by one
// row of a row store made on demand. The site folder is moved to another
// culture and the moved tree scanned: every picture's row looked up by its
// old path and rewritten to its new one (the workbook is not saved); then
// back again, six moves in all. Prints the figures (the file system's cache
// is warm: the pictures were just made); fails only when a row does not
// follow its picture, never on a timing.
//
//   image_scan_bench [pictures]

#include "benchmarks/generated_image_rows.h"
#include "core/safe_files.h"
#include "entry/images/image_index.h"
#include "entry/images/image_names.h"
#include "entry/images/image_rescan.h"

#include <algorithm>
#include <charconv>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace {

using image_bench::Padded;

std::uint32_t gPerFolder = 100;

// Row p: find unit (p-1)/per-folder, ten field folders of 100 find units.
void MakeRow(std::uint32_t p, entry::IMAGEDATASET& rec)
{
    const std::uint32_t unit = (p - 1) / gPerFolder;
    rec = {};
    rec.Culture = "Awaren";
    rec.MainType = "Fibel";
    rec.SiteType = "Cemetery";
    rec.SitePath[1] = "Fundort 1";
    rec.SitePath[3] = "Flur " + std::to_string(unit / 100);
    rec.FindUnitNumber = Padded(unit + 1, 4);
    rec.Plate = Padded(1 + p % 300, 3);
    rec.Prefix = "P";
    rec.Figure[1] = Padded((p - 1) % gPerFolder + 1, 2);
    rec.Quotation = "Q1";
    rec.CoWorker = "W1";
    rec.Batch = "03";
    rec.RunningNumberText = std::to_string(p);
}

int Fail(const std::string& what)
{
    std::fprintf(stderr, "%s\n", what.c_str());
    return 1;
}

}  // namespace

int main(int argc, char** argv)
{
    std::uint32_t pictures = 100000;
    if (argc > 1)
        std::from_chars(argv[1], argv[1] + std::strlen(argv[1]), pictures);
    pictures = std::max<std::uint32_t>(pictures, 1);
    const std::uint32_t folders = std::min<std::uint32_t>(1000, pictures);
    gPerFolder = (pictures + folders - 1) / folders;

    image_bench::BenchFolder dir;
    const std::string images = dir / "Images";
    image_bench::GeneratedRows store(pictures, MakeRow);
    entry::ImageIndex index(store, images, 2);
    std::printf("image scan benchmark: %u pictures in %u find-unit folders\n", pictures, folders);

    {
        const image_bench::Timer make;
        entry::IMAGEDATASET rec;
        std::string lastFolder;
        for (std::uint32_t p = 1; p <= pictures; ++p) {
            MakeRow(p, rec);
            const std::string path = images + "/" + *index.KeyOf(rec);
            const std::string folder = path.substr(0, path.rfind('/'));
            if (folder != lastFolder) {
                std::filesystem::create_directories(folder);
                lastFolder = folder;
            }
            const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
            if (fd < 0)
                return Fail("cannot create " + path);
            ::close(fd);
        }
        std::printf("pictures made:         %s\n", make.Text().c_str());
    }

    const image_bench::Timer build;
    if (!index.Build())
        return Fail("a row could not be read");
    std::printf("index built:           %s\n", build.Text().c_str());

    // The site goes to another culture and back, three times: each move is
    // scanned, the best scan counts.
    std::filesystem::create_directories(images + "/W1/03/Q1/Slavs");
    double best = 0;
    for (int round = 0; round < 6; ++round) {
        const std::string culture = round % 2 == 0 ? "Slavs" : "Awaren";
        const std::string from = images + "/W1/03/Q1/" + (round % 2 == 0 ? "Awaren" : "Slavs") + "/Fundort 1";
        const std::string to = images + "/W1/03/Q1/" + culture + "/Fundort 1";
        if (core::MoveFileNoReplace(from, to))
            return Fail("the site folder could not be moved");

        const image_bench::Timer scan;
        const entry::RescanResult result = entry::RescanImageFolders(index, from, to);
        std::printf("scan of the moved site: %s: %u rows rewritten\n", scan.Text().c_str(), result.rowsRewritten);
        if (round == 0 || scan.Wall() < best)
            best = scan.Wall();
        if (!result.complete || result.rowsRewritten != pictures || result.picturesFound != pictures)
            return Fail("not every row followed its picture");
        entry::IMAGEDATASET rec;
        for (std::uint32_t p = 1; p <= pictures; p += std::max<std::uint32_t>(1, pictures / 97)) {
            store.FetchImageRow(p, rec);
            const auto key = index.KeyOf(rec);
            if (rec.Culture != culture || !key || !std::filesystem::exists(images + "/" + *key))
                return Fail("row " + std::to_string(p) + " does not name its moved picture");
        }
    }
    std::printf("best scan:              %.3f s\n", best);

    const std::string to = images + "/W1/03/Q1/Awaren/Fundort 1";
    const image_bench::Timer walk;
    const entry::PictureList list = entry::PicturesBelow(to);
    std::printf("the walk alone:        %s: %zu pictures\n", walk.Text().c_str(), list.pictures.size());
    std::printf("peak memory:           %ld MB\n", image_bench::PeakMegabytes());
    return 0;
}
