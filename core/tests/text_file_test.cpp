// The bounded read of a file read from the disk as input.

#include "core/text_file.h"

#include "core/tests/test_support.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>

namespace {

namespace fs = std::filesystem;
using testing_support::WriteFile;

constexpr std::size_t kMost = 16;

struct BoundedCase {
    const char* name;
    // Lays out `path`.
    void (*make)(const std::string& path);
    std::errc error;  // std::errc() for a read
    const char* bytes;
};

void PrintTo(const BoundedCase& c, std::ostream* out) { *out << c.name; }

class ReadFileAtMostTest : public testing::TestWithParam<BoundedCase> {};

// A file is held only when it is a regular file within the bound: a larger
// one is refused at once, however large it says it is, and a link, pipe or
// folder is refused without being waited for.
TEST_P(ReadFileAtMostTest, HoldsOnlyARegularFileWithinTheBound)
{
    const BoundedCase& c = GetParam();
    testing_support::TempDir dir;
    const std::string path = dir / "file";
    c.make(path);
    std::string bytes = "before";
    const std::error_code error = core::ReadFileAtMost(path, kMost, bytes);
    if (c.error == std::errc()) {
        EXPECT_FALSE(error) << error.message();
    } else {
        EXPECT_EQ(error, c.error) << error.message();
    }
    EXPECT_EQ(bytes, c.bytes);
}

INSTANTIATE_TEST_SUITE_P(
    Files, ReadFileAtMostTest,
    testing::Values(
        BoundedCase{"Small", [](const std::string& p) { WriteFile(p, "[Trash Info]\n"); }, std::errc(),
                    "[Trash Info]\n"},
        BoundedCase{"AtTheBound", [](const std::string& p) { WriteFile(p, std::string(kMost, 'a')); }, std::errc(),
                    "aaaaaaaaaaaaaaaa"},
        BoundedCase{"OneByteOver", [](const std::string& p) { WriteFile(p, std::string(kMost + 1, 'a')); },
                    std::errc::file_too_large, ""},
        BoundedCase{"GigabytesOfHole",
                    [](const std::string& p) {
                        const int fd = ::open(p.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
                        EXPECT_EQ(::ftruncate(fd, std::int64_t{4} << 30), 0);
                        ::close(fd);
                    },
                    std::errc::file_too_large, ""},
        BoundedCase{"LinkToAFile",
                    [](const std::string& p) {
                        WriteFile(p + ".target", "text");
                        fs::create_symlink(p + ".target", p);
                    },
                    std::errc::too_many_symbolic_link_levels, ""},
        BoundedCase{"Pipe", [](const std::string& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0600), 0); },
                    std::errc::invalid_argument, ""},
        BoundedCase{"Folder", [](const std::string& p) { fs::create_directory(p); }, std::errc::invalid_argument,
                    ""},
        BoundedCase{"Missing", [](const std::string&) {}, std::errc::no_such_file_or_directory, ""}),
    [](const testing::TestParamInfo<BoundedCase>& param) { return std::string(param.param.name); });

}  // namespace
