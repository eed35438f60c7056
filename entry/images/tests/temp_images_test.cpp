/*
 * Checks how GIF files in a temporary folder are listed, counted and dated. The listing takes its
 * creation times from a function passed in, which lets a test choose the order; the real time
 * source is tested separately against the file system.
 */
#include "entry/images/temp_images.h"

#include "core/tests/test_support.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <filesystem>
#include <map>
#include <sys/stat.h>

namespace entry {
namespace {

using testing_support::TempDir;
using testing_support::WriteFile;

TEST(ListTempImages, OrdersByCreationTimeThenNameAndMatchesAnyCase)
{
    TempDir dir;
    for (const char* name : {"b.gif", "a.GIF", "c.Gif", "notes.txt", "d.gif.bak"})
        WriteFile(dir / name, "x");
    std::filesystem::create_directory(dir / "folder.gif");
    std::filesystem::create_symlink(dir / "b.gif", dir / "link.gif");

    // Birth times cannot be set, so the test gives them.
    const std::map<std::string, std::int64_t> created = {
        {dir / "b.gif", 100}, {dir / "a.GIF", 300}, {dir / "c.Gif", 100}};
    // The lookup throws for a path outside the map, so times may be asked only for the three real
    // GIF files. b and c tie at 100 and go by name; a follows with 300.
    const auto images = ListTempImages(dir.path(), [&](const std::string& path) { return created.at(path); });

    ASSERT_EQ(images.size(), 3u);
    EXPECT_EQ(images[0].path, dir / "b.gif");
    EXPECT_EQ(images[1].path, dir / "c.Gif");
    EXPECT_EQ(images[2].path, dir / "a.GIF");
    EXPECT_EQ(CountTempImages(dir.path()), 3);
}

TEST(ListTempImages, AMissingFolderListsNothing)
{
    TempDir dir;
    EXPECT_TRUE(ListTempImages(dir / "missing").empty());
    EXPECT_EQ(CountTempImages(dir / "missing"), 0);
}

TEST(FileCreationTime, IsTheBirthTimeOrWhereNoneIsKeptTheModificationTime)
{
    TempDir dir;
    WriteFile(dir / "a.gif", "x");
    // A modification time long before the file was made tells the two apart.
    constexpr std::int64_t kModified = 1'000'000'000LL * 1'000'000'000 + 123'456'789;
    // Sets access and modification time alike, both equal to kModified.
    const timespec times[2] = {{1'000'000'000, 123'456'789}, {1'000'000'000, 123'456'789}};
    ASSERT_EQ(::utimensat(AT_FDCWD, (dir / "a.gif").c_str(), times, 0), 0);

    struct statx sx {};
    ASSERT_EQ(::statx(AT_FDCWD, (dir / "a.gif").c_str(), 0, STATX_BTIME, &sx), 0);
    // Not every file system reports a birth time; the returned mask tells which of the two results
    // to expect here.
    if ((sx.stx_mask & STATX_BTIME) != 0) {
        const std::int64_t born = static_cast<std::int64_t>(sx.stx_btime.tv_sec) * 1'000'000'000 + sx.stx_btime.tv_nsec;
        EXPECT_GT(born, kModified);
        EXPECT_EQ(FileCreationTime(dir / "a.gif"), born);
    } else {
        EXPECT_EQ(FileCreationTime(dir / "a.gif"), kModified);
    }
    // A file that cannot be found has time 0 rather than raising an error.
    EXPECT_EQ(FileCreationTime(dir / "missing.gif"), 0);
}

}  // namespace
}  // namespace entry
