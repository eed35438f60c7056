// Reading a workbook file: the file is neither mapped nor open once it is
// read, a save over the file it was read from is read back the same,
// streams whose sectors are not in order or whose sheets lie out of order
// read correctly, streams many times the size of the window they are read
// through read as from memory, and a file another program changes in the
// middle of the read gives an error naming it, while a change of its status
// alone (a link, its permissions) is none.

#include "core/errors.h"
#include "core/tests/test_support.h"
#include "platform/tests/xls_test_support.h"
#include "platform/workbook.h"
#include "platform/xls/ole_container.h"
#include "platform/xls/xls_error.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <ctime>
#include <dirent.h>
#include <fcntl.h>
#include <fstream>
#include <functional>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

using platform::Workbook;
using platform::xls::StreamReadHook;
using testing_support::TempDir;
using namespace xls_test;

// A workbook of `rows` rows of texts and numbers, large enough for its
// stream to lie in the document's big sectors.
void WriteSample(const std::string& path, std::uint32_t rows)
{
    Workbook book;
    auto sheet = book.AddSheet("Daten");
    for (std::uint32_t r = 0; r < rows; ++r) {
        sheet.SetText(0, r, "Zeile " + std::to_string(r));
        sheet.SetInteger(1, r, static_cast<std::int64_t>(r) * 3);
        sheet.SetText(5, r, r % 2 == 0 ? "gerade" : "ungerade");
    }
    book.AddSheet("Zweite").SetText(2, 1, "zwei");
    book.Write(path);
}

// Every cell of every sheet as text, one line each.
std::string AllCells(const Workbook& book)
{
    std::string cells;
    for (int s = 0; s < book.SheetCount(); ++s) {
        const auto sheet = book.Sheet(s);
        const std::uint32_t lastRow = sheet.LastRow();
        const std::uint32_t lastCol = sheet.LastCol();
        for (std::uint32_t r = 0; r <= lastRow; ++r) {
            for (std::uint32_t c = 0; c <= lastCol; ++c)
                cells += std::to_string(s) + " " + std::to_string(r) + " " + std::to_string(c) + " " +
                         sheet.CellText(c, r) + "\n";
        }
    }
    return cells;
}

bool MappedByThisProcess(const std::string& path)
{
    std::ifstream maps("/proc/self/maps");
    std::string line;
    while (std::getline(maps, line)) {
        if (line.size() >= path.size() && line.compare(line.size() - path.size(), path.size(), path) == 0)
            return true;
    }
    return false;
}

bool OpenInThisProcess(const std::string& path)
{
    DIR* fds = ::opendir("/proc/self/fd");
    if (fds == nullptr)
        return false;
    bool open = false;
    while (const dirent* entry = ::readdir(fds)) {
        char target[4096];
        const std::string link = std::string("/proc/self/fd/") + entry->d_name;
        const ssize_t n = ::readlink(link.c_str(), target, sizeof target - 1);
        if (n > 0 && std::string(target, static_cast<std::size_t>(n)) == path)
            open = true;
    }
    ::closedir(fds);
    return open;
}

std::uint32_t LoadU32(const std::string& bytes, std::size_t at)
{
    std::uint32_t v = 0;
    std::memcpy(&v, bytes.data() + at, 4);
    return v;
}

void StoreU32(std::string& bytes, std::size_t at, std::uint32_t v) { std::memcpy(bytes.data() + at, &v, 4); }

// Puts the first two sectors of the document's "Workbook" stream in the
// other order on disk, changing its chain to match: the stream holds the
// same bytes, no longer one after another.
std::string ScatterWorkbookStream(std::string file)
{
    const std::size_t sectorSize = std::size_t{1} << (static_cast<unsigned char>(file[0x1E]) |
                                                       (static_cast<unsigned char>(file[0x1F]) << 8));
    const auto offsetOf = [&](std::uint32_t sector) { return (sector + 1) * sectorSize; };
    const std::size_t perFatSector = sectorSize / 4;
    const auto fatEntry = [&](std::uint32_t sector) {
        return offsetOf(LoadU32(file, 0x4C + 4 * (sector / perFatSector))) + 4 * (sector % perFatSector);
    };
    // The directory's entries, 128 bytes each, along its chain.
    for (std::uint32_t dir = LoadU32(file, 0x30); dir < 0xFFFFFFFA; dir = LoadU32(file, fatEntry(dir))) {
        for (std::size_t e = offsetOf(dir); e < offsetOf(dir) + sectorSize; e += 128) {
            const std::string name(file.data() + e, 16);
            if (name != std::string("W\0o\0r\0k\0b\0o\0o\0k\0", 16))
                continue;
            const std::uint32_t first = LoadU32(file, e + 0x74);
            const std::uint32_t second = LoadU32(file, fatEntry(first));
            const std::uint32_t third = LoadU32(file, fatEntry(second));
            std::string held = file.substr(offsetOf(first), sectorSize);
            file.replace(offsetOf(first), sectorSize, file, offsetOf(second), sectorSize);
            file.replace(offsetOf(second), sectorSize, held);
            StoreU32(file, e + 0x74, second);
            StoreU32(file, fatEntry(second), first);
            StoreU32(file, fatEntry(first), third);
            return file;
        }
    }
    ADD_FAILURE() << "no Workbook stream";
    return file;
}

// Number cells in columns 0 and 1 of `rows` rows (36 bytes a row): base + r
// and base + r + 0.5.
std::string NumberRows(std::uint32_t rows, double base)
{
    std::string records;
    for (std::uint32_t r = 0; r < rows; ++r) {
        for (std::uint16_t c = 0; c < 2; ++c)
            records += Record(0x0203, U16(static_cast<std::uint16_t>(r)) + U16(c) + U16(15) + F64(base + r + c * 0.5));
    }
    return records;
}

// The stream with the sheet positions of its first two BOUNDSHEET records
// exchanged.
std::string SwapFirstTwoSheetPositions(std::string stream)
{
    std::vector<std::size_t> boundSheets;
    for (std::size_t pos = 0; pos + 4 <= stream.size() && boundSheets.size() < 2;) {
        const auto id = static_cast<std::uint16_t>(static_cast<unsigned char>(stream[pos]) |
                                                   (static_cast<unsigned char>(stream[pos + 1]) << 8));
        const std::size_t length = static_cast<unsigned char>(stream[pos + 2]) |
                                   (static_cast<unsigned char>(stream[pos + 3]) << 8);
        if (id == 0x0085)
            boundSheets.push_back(pos + 4);
        pos += 4 + length;
    }
    if (boundSheets.size() != 2) {
        ADD_FAILURE() << "fewer than two BOUNDSHEET records";
        return stream;
    }
    const std::uint32_t first = LoadU32(stream, boundSheets[0]);
    StoreU32(stream, boundSheets[0], LoadU32(stream, boundSheets[1]));
    StoreU32(stream, boundSheets[1], first);
    return stream;
}

struct ReleaseCase {
    const char* name;
    bool damaged;  // the workbook stream is cut short: the read fails
};

class XlsFileRead : public testing::TestWithParam<ReleaseCase> {};

TEST_P(XlsFileRead, TheFileIsNeitherMappedNorOpenOnceReadReturns)
{
    TempDir dir;
    const std::string path = dir / "Liste.xls";
    if (GetParam().damaged) {
        std::string stream = NumberRows(20000, 0);
        stream = BuildStream(MinimalGlobals(), {{"Daten", stream}});
        WriteXlsFile(path, stream.substr(0, stream.size() - 100));
    } else {
        WriteSample(path, 5000);
    }
    ASSERT_FALSE(MappedByThisProcess(path));
    Workbook book;
    if (GetParam().damaged)
        EXPECT_ANY_THROW(book.Read(path));
    else
        EXPECT_NO_THROW(book.Read(path));
    EXPECT_FALSE(MappedByThisProcess(path));
    EXPECT_FALSE(OpenInThisProcess(path));
}

INSTANTIATE_TEST_SUITE_P(Reads, XlsFileRead,
                         testing::Values(ReleaseCase{"Read", false}, ReleaseCase{"FailedRead", true}),
                         [](const testing::TestParamInfo<ReleaseCase>& p) { return std::string(p.param.name); });

TEST(XlsFileReadAndSave, SavingOverTheFileReadAndReadingAgainGivesTheSameCells)
{
    TempDir dir;
    const std::string path = dir / "Liste.xls";
    WriteSample(path, 5000);
    Workbook first;
    first.Read(path);
    const std::string before = AllCells(first);
    first.Sheet(0).SetText(3, 4000, "neu");
    first.Write(path);  // the atomic save replaces the file that was read
    Workbook second;
    second.Read(path);
    EXPECT_EQ(AllCells(second), AllCells(first));
    EXPECT_EQ(second.Sheet(0).CellText(3, 4000), "neu");
    EXPECT_EQ(second.Sheet(0).CellText(0, 4999), "Zeile 4999");
    second.Sheet(0).SetText(3, 4000, "");
    EXPECT_EQ(AllCells(second), before);
    // Saved again over the same file and read into the first workbook.
    second.Write(path);
    first.Read(path);
    EXPECT_EQ(AllCells(first), before);
}

TEST(XlsFileReadAndSave, AStreamWhoseSectorsAreNotInOrderReadsTheSame)
{
    TempDir dir;
    WriteSample(dir / "in-order.xls", 5000);
    testing_support::WriteFile(dir / "scattered.xls",
                               ScatterWorkbookStream(testing_support::ReadFile(dir / "in-order.xls")));
    Workbook inOrder;
    inOrder.Read(dir / "in-order.xls");
    Workbook scattered;
    scattered.Read(dir / "scattered.xls");
    EXPECT_EQ(AllCells(scattered), AllCells(inOrder));
    EXPECT_EQ(scattered.Sheet(0).CellText(0, 0), "Zeile 0");
}

TEST(XlsFileReadAndSave, SheetsStoredInTheOtherOrderThanListedReadCorrectly)
{
    // Each sheet is large enough that the reader is done with its first
    // megabytes before it reads the sheet that lies before them.
    constexpr std::uint32_t kRows = 40000;  // 1.4 MB
    const std::string stream = SwapFirstTwoSheetPositions(
        BuildStream(MinimalGlobals(), {{"Erste", NumberRows(kRows, 0)}, {"Zweite", NumberRows(kRows, 1e6)}}));
    TempDir dir;
    WriteXlsFile(dir / "t.xls", stream);
    Workbook book;
    book.Read(dir / "t.xls");
    const std::vector<std::pair<int, double>> sheets{{0, 1e6}, {1, 0}};
    for (const auto& [index, base] : sheets) {
        const auto sheet = book.Sheet(index);
        ASSERT_EQ(sheet.LastRow(), kRows - 1) << "sheet " << index;
        for (std::uint32_t r = 0; r < kRows; ++r) {
            ASSERT_EQ(sheet.NumberAt(0, r), base + r) << "sheet " << index << " row " << r;
            ASSERT_EQ(sheet.NumberAt(1, r), base + r + 0.5) << "sheet " << index << " row " << r;
        }
    }
}

// The names in a folder, sorted.
std::vector<std::string> FolderNames(const std::string& folder)
{
    std::vector<std::string> names;
    DIR* dir = ::opendir(folder.c_str());
    if (dir == nullptr)
        return names;
    while (const dirent* entry = ::readdir(dir)) {
        if (std::strcmp(entry->d_name, ".") != 0 && std::strcmp(entry->d_name, "..") != 0)
            names.emplace_back(entry->d_name);
    }
    ::closedir(dir);
    std::sort(names.begin(), names.end());
    return names;
}

class ScopedStreamReadHook {
public:
    explicit ScopedStreamReadHook(StreamReadHook hook) : previous_(platform::xls::SetStreamReadHook(std::move(hook))) {}
    ~ScopedStreamReadHook() { platform::xls::SetStreamReadHook(std::move(previous_)); }
    ScopedStreamReadHook(const ScopedStreamReadHook&) = delete;
    ScopedStreamReadHook& operator=(const ScopedStreamReadHook&) = delete;

private:
    StreamReadHook previous_;
};

void Truncate(const std::string& path, off_t size) { ASSERT_EQ(::truncate(path.c_str(), size), 0) << path; }

// Writes `bytes` over the start of the file, in place.
void WriteInPlace(const std::string& path, const std::string& bytes)
{
    const int fd = ::open(path.c_str(), O_WRONLY | O_CLOEXEC);
    ASSERT_GE(fd, 0) << path;
    EXPECT_EQ(::pwrite(fd, bytes.data(), bytes.size(), 0), static_cast<ssize_t>(bytes.size()));
    ::close(fd);
}

void Append(const std::string& path, const std::string& bytes)
{
    std::ofstream(path, std::ios::binary | std::ios::app) << bytes;
}

// The workbook's modification time when its read begins: long ago, so that
// a write during the read changes the time however fine the file system's
// clock.
constexpr timespec kLongAgo{1577836800, 0};

// Sets the modification time back to what it was before the change, as
// `cp -p`, `touch -r` and rsync do.
void PutTimeBack(const std::string& path)
{
    const timespec times[2] = {kLongAgo, kLongAgo};
    ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, 0), 0) << path;
}

// How another program changes the file while it is read; `at` is the count
// of the workbook stream's bytes read when it does (0: the directory and
// the other entries are read, the stream not yet).
struct ChangeCase {
    const char* name;
    std::size_t at;
    std::function<void(const std::string& path)> change;
    bool fails;
    // Size, modification time, device and inode stay: only the change time
    // tells the change.
    bool onlyTheChangeTimeTells = false;
};

constexpr std::size_t kFirstPiece = std::size_t{1} << 20;

class XlsFileChangedWhileRead : public testing::TestWithParam<ChangeCase> {};

TEST_P(XlsFileChangedWhileRead, GivesAnErrorNamingTheFileAndKeepsTheWorkbook)
{
    // A stream of about 1.4 MB: more than one piece of the read.
    TempDir dir;
    const std::string path = dir / "Liste.xls";
    WriteXlsFile(path, BuildStream(MinimalGlobals(), {{"Daten", NumberRows(40000, 0)}}));
    PutTimeBack(path);
    struct stat written {};
    ASSERT_EQ(::stat(path.c_str(), &written), 0);
    if (GetParam().onlyTheChangeTimeTells) {
        // Where change times come from a clock that moves a tick at a time,
        // the change comes a tick after the writing.
        timespec tick{};
        ASSERT_EQ(::clock_getres(CLOCK_REALTIME_COARSE, &tick), 0);
        ::nanosleep(&tick, nullptr);
    }

    Workbook book;
    book.AddSheet("Alt").SetText(0, 0, "bleibt");
    int changes = 0;
    std::vector<std::string> namesAfterChange;
    struct stat changed {};
    bool raisedIoError = false;
    std::string error;  // what the read raised
    {
        ScopedStreamReadHook hook([&](std::size_t read) {
            if (read == GetParam().at && changes++ == 0) {
                GetParam().change(path);
                namesAfterChange = FolderNames(dir.path());
                ::stat(path.c_str(), &changed);
            }
        });
        try {
            book.Read(path);
        } catch (const core::IoError& e) {
            raisedIoError = true;
            error = e.what();
        } catch (const std::exception& e) {
            error = e.what();
        }
    }
    EXPECT_EQ(changes, 1);
    if (GetParam().onlyTheChangeTimeTells && changed.st_ctim.tv_sec == written.st_ctim.tv_sec &&
        changed.st_ctim.tv_nsec == written.st_ctim.tv_nsec)
        GTEST_SKIP() << "the file system gave the change the change time of the writing before it";
    if (GetParam().fails) {
        EXPECT_TRUE(raisedIoError) << (error.empty() ? "the read succeeded" : error);
        EXPECT_NE(error.find("\"" + path + "\""), std::string::npos) << error;
        EXPECT_NE(error.find("changed while it was read"), std::string::npos) << error;
    } else {
        EXPECT_EQ(error, "");
    }
    if (GetParam().fails) {
        EXPECT_EQ(book.SheetNames(), std::vector<std::string>{"Alt"});
        EXPECT_EQ(book.Sheet(0).CellText(0, 0), "bleibt");
    } else {
        ASSERT_EQ(book.SheetNames(), std::vector<std::string>{"Daten"});
        EXPECT_EQ(book.Sheet(0).NumberAt(1, 39999), 39999.5);
    }
    EXPECT_FALSE(OpenInThisProcess(path));
    EXPECT_EQ(FolderNames(dir.path()), namesAfterChange);  // the read wrote nothing
}

INSTANTIATE_TEST_SUITE_P(
    Changes, XlsFileChangedWhileRead,
    testing::Values(
        ChangeCase{"Untouched", kFirstPiece, [](const std::string&) {}, false},
        ChangeCase{"CutTo4KiBBeforeTheStream", 0, [](const std::string& p) { Truncate(p, 4096); }, true},
        ChangeCase{"CutTo4KiBInTheStream", kFirstPiece, [](const std::string& p) { Truncate(p, 4096); }, true},
        ChangeCase{"EmptiedInTheStream", kFirstPiece, [](const std::string& p) { Truncate(p, 0); }, true},
        ChangeCase{"RewrittenWithOtherBytesOfTheSameSize", kFirstPiece,
                   [](const std::string& p) { WriteInPlace(p, std::string(testing_support::ReadFile(p).size(), 'x')); },
                   true},
        ChangeCase{"Grown", kFirstPiece, [](const std::string& p) { Append(p, std::string(4096, '\0')); }, true},
        ChangeCase{"CutShortWithItsTimePutBack", kFirstPiece,
                   [](const std::string& p) {
                       Truncate(p, 1 << 20);
                       PutTimeBack(p);
                   },
                   true},
        ChangeCase{"GrownWithItsTimePutBack", kFirstPiece,
                   [](const std::string& p) {
                       Append(p, std::string(4096, '\0'));
                       PutTimeBack(p);
                   },
                   true},
        ChangeCase{"RewrittenAtTheSameSizeWithItsTimePutBack", kFirstPiece,
                   [](const std::string& p) {
                       WriteInPlace(p, std::string(testing_support::ReadFile(p).size(), 'x'));
                       PutTimeBack(p);
                   },
                   true, true},
        ChangeCase{"ReplacedByAnotherFile", kFirstPiece,
                   [](const std::string& p) {
                       // Another program saves over the workbook as editors do.
                       testing_support::WriteFile(p + ".neu", testing_support::ReadFile(p));
                       ASSERT_EQ(::rename((p + ".neu").c_str(), p.c_str()), 0);
                   },
                   true},
        ChangeCase{"Removed", kFirstPiece, [](const std::string& p) { ASSERT_EQ(::unlink(p.c_str()), 0); }, true},
        // Only the file's status changes, as backup programs that hard-link,
        // sync clients and virus scanners change it: its bytes are the same.
        ChangeCase{"LinkedBeforeTheStream", 0,
                   [](const std::string& p) { ASSERT_EQ(::link(p.c_str(), (p + ".link").c_str()), 0); }, false},
        ChangeCase{"LinkedInTheStream", kFirstPiece,
                   [](const std::string& p) { ASSERT_EQ(::link(p.c_str(), (p + ".link").c_str()), 0); }, false},
        ChangeCase{"PermissionsChangedInTheStream", kFirstPiece,
                   [](const std::string& p) { ASSERT_EQ(::chmod(p.c_str(), 0600), 0); }, false}),
    [](const testing::TestParamInfo<ChangeCase>& p) { return std::string(p.param.name); });

// The comparison after the read, one field at a time: what it must notice
// even where the file system cannot show it alone (a size changed while
// both times stay, as where the change time follows the modification time),
// and a change time that moved alone, after which the bytes are compared.
using platform::xls::FileChange;

struct StatCase {
    const char* name;
    std::function<void(struct stat& throughFile, struct stat& atPath)> change;
    FileChange expected;
};

class XlsFileChangeCheck : public testing::TestWithParam<StatCase> {};

TEST_P(XlsFileChangeCheck, TellsAChangedFileFromAnUnchangedOne)
{
    struct stat opened {};
    opened.st_dev = 0x803;
    opened.st_ino = 4711;
    opened.st_mode = S_IFREG | 0644;
    opened.st_nlink = 1;
    opened.st_size = 1422336;
    opened.st_atim = {1700000000, 1};
    opened.st_mtim = {1577836800, 250};
    opened.st_ctim = {1700000000, 500};
    struct stat throughFile = opened;
    struct stat atPath = opened;
    GetParam().change(throughFile, atPath);
    EXPECT_EQ(platform::xls::ChangeSinceOpened(opened, throughFile, atPath), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Fields, XlsFileChangeCheck,
    testing::Values(
        StatCase{"Untouched", [](struct stat&, struct stat&) {}, FileChange::None},
        StatCase{"OnlyReadSince",
                 [](struct stat& f, struct stat& p) { f.st_atim.tv_sec = p.st_atim.tv_sec = 1800000000; },
                 FileChange::None},
        StatCase{"CutShort", [](struct stat& f, struct stat& p) { f.st_size = p.st_size = 4096; }, FileChange::Changed},
        StatCase{"Grown", [](struct stat& f, struct stat& p) { f.st_size = p.st_size = 1426432; }, FileChange::Changed},
        StatCase{"ModifiedInTheSameSecond",
                 [](struct stat& f, struct stat& p) { f.st_mtim.tv_nsec = p.st_mtim.tv_nsec = 251; },
                 FileChange::Changed},
        StatCase{"ModifiedLater",
                 [](struct stat& f, struct stat& p) { f.st_mtim.tv_sec = p.st_mtim.tv_sec = 1700000001; },
                 FileChange::Changed},
        StatCase{"StatusChangedInTheSameSecond",
                 [](struct stat& f, struct stat& p) { f.st_ctim.tv_nsec = p.st_ctim.tv_nsec = 501; },
                 FileChange::StatusOnly},
        StatCase{"StatusChangedLater",
                 [](struct stat& f, struct stat& p) {
                     f.st_ctim.tv_sec = p.st_ctim.tv_sec = 1700000001;
                     f.st_nlink = p.st_nlink = 2;
                     f.st_mode = p.st_mode = S_IFREG | 0600;
                 },
                 FileChange::StatusOnly},
        StatCase{"AnotherFileAtThePath", [](struct stat&, struct stat& p) { p.st_ino = 4712; }, FileChange::Changed},
        StatCase{"AnotherFileSystemAtThePath", [](struct stat&, struct stat& p) { p.st_dev = 0x804; },
                 FileChange::Changed}),
    [](const testing::TestParamInfo<StatCase>& p) { return std::string(p.param.name); });

// A compound document laid out as some other programs write it: the
// allocation table in the first sector, the directory in the second, then
// the workbook stream (`wrongSize`: the directory gives the stream twice
// its size, more than its chain holds).
std::string TableFirstDocument(const std::string& stream, bool wrongSize = false)
{
    constexpr std::uint32_t kEnd = 0xFFFFFFFE;
    constexpr std::uint32_t kNone = 0xFFFFFFFF;
    const std::uint32_t sectors = static_cast<std::uint32_t>((stream.size() + 511) / 512);
    EXPECT_LE(sectors + 2, 128u) << "one sector of the allocation table";
    std::string header = std::string("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8) + std::string(16, '\0') + U16(0x3E) +
                         U16(3) + U16(0xFFFE) + U16(9) + U16(6) + std::string(10, '\0') + U32(1) + U32(1) + U32(0) +
                         U32(4096) + U32(kEnd) + U32(0) + U32(kEnd) + U32(0) + U32(0);
    while (header.size() < 512)
        header += U32(kNone);
    std::string table = U32(0xFFFFFFFD) + U32(kEnd);
    for (std::uint32_t s = 0; s < sectors; ++s)
        table += U32(s + 1 < sectors ? s + 3 : kEnd);
    while (table.size() < 512)
        table += U32(kNone);
    const auto entry = [](const std::string& name, std::uint8_t type, std::uint32_t child, std::uint32_t start,
                          std::uint32_t size) {
        std::string utf16;
        for (const char c : name)
            utf16 += std::string(1, c) + std::string(1, '\0');
        std::string e = utf16 + std::string(64 - utf16.size(), '\0') +
                        U16(name.empty() ? 0 : static_cast<std::uint16_t>(utf16.size() + 2)) + U8(type) + U8(1) +
                        U32(kNone) + U32(kNone) + U32(child) + std::string(36, '\0') + U32(start) + U32(size) + U32(0);
        return e;
    };
    const std::uint32_t size = static_cast<std::uint32_t>(stream.size()) * (wrongSize ? 2 : 1);
    const std::string directory = entry("Root Entry", 5, 1, kEnd, 0) + entry("Workbook", 2, kNone, 2, size) +
                                  entry("", 0, kNone, kNone, 0) + entry("", 0, kNone, kNone, 0);
    return header + table + directory + stream + std::string(sectors * 512 - stream.size(), '\0');
}

std::string OurDocument(const std::string& stream)
{
    TempDir dir;
    WriteXlsFile(dir / "t.xls", stream);
    return testing_support::ReadFile(dir / "t.xls");
}

// A workbook file cut short (a copy that stopped halfway) or damaged: the
// read says so and names the file, and nothing of the libraries' own goes
// to standard error.
struct CutCase {
    const char* name;
    std::function<std::string()> bytes;
    bool cutShort;  // else damaged in another way
};

std::string CutTo(const std::string& bytes, double part)
{
    return bytes.substr(0, static_cast<std::size_t>(static_cast<double>(bytes.size()) * part));
}

std::string SampleStream() { return BuildStream(MinimalGlobals(), {{"Daten", NumberRows(600, 0)}}); }

class XlsCutShortFile : public testing::TestWithParam<CutCase> {};

TEST_P(XlsCutShortFile, IsReportedAsDamagedOrCutShortNamingTheFile)
{
    TempDir dir;
    const std::string path = dir / "Liste.xls";
    const std::string bytes = GetParam().bytes();
    testing_support::WriteFile(path, bytes);
    for (const bool fromFile : {true, false}) {
        SCOPED_TRACE(fromFile ? "from the file" : "from memory");
        Workbook book;
        std::string error;
        platform::xls::XlsErrc code{};
        testing::internal::CaptureStderr();
        try {
            if (fromFile)
                book.Read(path);
            else
                book.ReadBytes(bytes);
        } catch (const platform::xls::XlsError& e) {
            error = e.what();
            code = e.code();
        }
        EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
        ASSERT_FALSE(error.empty()) << "the read succeeded";
        EXPECT_EQ(code == platform::xls::XlsErrc::CutShort, GetParam().cutShort) << error;
        if (fromFile) {
            EXPECT_NE(error.find("\"" + path + "\""), std::string::npos) << error;
        }
        if (GetParam().cutShort) {
            EXPECT_TRUE(error.starts_with("The workbook file is damaged or cut short")) << error;
            EXPECT_NE(error.find("the file holds " + std::to_string(bytes.size()) + " bytes"), std::string::npos)
                << error;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    Files, XlsCutShortFile,
    testing::Values(
        CutCase{"OursCutToHalf", [] { return CutTo(OurDocument(SampleStream()), 0.5); }, true},
        CutCase{"OursCutToNineTenths", [] { return CutTo(OurDocument(SampleStream()), 0.9); }, true},
        CutCase{"OursCutInItsLastSector", [] { return CutTo(OurDocument(SampleStream()), 0.999); }, true},
        CutCase{"CutInsideTheHeader", [] { return OurDocument(SampleStream()).substr(0, 300); }, true},
        CutCase{"TableFirstCutToHalf", [] { return CutTo(TableFirstDocument(SampleStream()), 0.5); }, true},
        CutCase{"TableFirstCutToNineTenths", [] { return CutTo(TableFirstDocument(SampleStream()), 0.9); }, true},
        CutCase{"TableFirstWithAStreamLargerThanItsChain", [] { return TableFirstDocument(SampleStream(), true); },
                false},
        CutCase{"TableFirstWithAWrongSmallStreamLimit",
                [] {
                    // Every stream below the limit is taken to lie in small
                    // blocks, which the document does not have.
                    return TableFirstDocument(SampleStream()).replace(0x38, 4, U32(0x7F000000));
                },
                false},
        CutCase{"NoCompoundDocument", [] { return std::string(4096, 'x'); }, false}),
    [](const testing::TestParamInfo<CutCase>& p) { return std::string(p.param.name); });

TEST(XlsCutShortFile, TheWholeTableFirstDocumentReads)
{
    Workbook book;
    book.ReadBytes(TableFirstDocument(SampleStream()));
    ASSERT_EQ(book.SheetNames(), std::vector<std::string>{"Daten"});
    EXPECT_EQ(book.Sheet(0).NumberAt(1, 599), 599.5);
}

// Streams many times the size of the window a file's stream is read
// through (a few megabytes): whatever the window holds when it moves on or
// grows, the file reads as the same bytes read from memory do.
std::string TextOf(std::uint32_t row, std::uint32_t col)
{
    // Some in 16-bit characters; all distinct, of several lengths.
    return col % 2 == 0 ? "Zeile " + std::to_string(row) + " Spalte " + std::to_string(col) + " \xC3\xA4\xC3\xB6"
                        : "\xCE\xA9 " + std::to_string(row * 7 + col) + std::string(row % 13, '-');
}

void WriteManyTexts(const std::string& path)
{
    Workbook book;
    auto sheet = book.AddSheet("Texte");
    for (std::uint32_t r = 0; r < 45000; ++r) {
        for (std::uint32_t c = 0; c < 4; ++c)
            sheet.SetText(c, r, TextOf(r, c));
    }
    book.Write(path);
}

// The text of the formula cell at (row, col).
std::string FormulaText(std::uint32_t row, std::uint16_t col)
{
    return "Formel " + std::to_string(row) + "/" + std::to_string(col) + std::string(20 + row % 61, '+');
}

// Formula cells whose texts go on in a CONTINUE record after their STRING,
// most of their characters there: where the window moves on between the
// two, the STRING record's bytes are no longer where they were.
void WriteContinuedFormulaTexts(const std::string& path)
{
    std::string records;
    for (std::uint32_t r = 0; r < 28000; ++r) {
        for (std::uint16_t c = 0; c < 3; ++c) {
            const std::string text = FormulaText(r, c);
            const std::size_t half = 2;
            records += Record(0x0006, U16(static_cast<std::uint16_t>(r)) + U16(c) + U16(15) + U8(0) +
                                          std::string(5, '\0') + U16(0xFFFF) + U16(0) + U32(0) + U16(3) + U8(0x1E) +
                                          U16(7));
            records += Record(0x0207, U16(static_cast<std::uint16_t>(text.size())) + U8(0) + text.substr(0, half));
            records += Record(0x003C, U8(0) + text.substr(half));
        }
    }
    WriteXlsFile(path, BuildStream(MinimalGlobals(), {{"Formeln", records}}));
}

// Globals whose kept records alone are larger than the window, before the
// sheet.
void WriteLargeGlobals(const std::string& path)
{
    std::string globals = MinimalGlobals();
    for (std::uint32_t i = 0; i < 900; ++i)
        globals += Record(0x00EB, std::string(8000, static_cast<char>('a' + i % 26)));
    WriteXlsFile(path, BuildStream(globals, {{"Daten", NumberRows(40000, 0)}}));
}

// A chart sheet larger than the window after a worksheet: kept whole, it is
// read without the reader reporting where it is done.
void WriteLargeChartAfterASheet(const std::string& path)
{
    std::string chart;
    for (std::uint32_t i = 0; i < 800; ++i)
        chart += Record(0x1066, std::string(8000, static_cast<char>('A' + i % 26)));
    WriteXlsFile(path, BuildStream(MinimalGlobals(), {{"Daten", NumberRows(60000, 0)},
                                                      {"Diagramm", chart, 2, 0x0020},
                                                      {"Danach", NumberRows(1000, 7)}}));
}

void WriteManySheets(const std::string& path)
{
    std::vector<SheetRecords> sheets;
    for (int s = 0; s < 4; ++s)
        sheets.push_back({"Blatt " + std::to_string(s), NumberRows(60000, s * 1e5)});
    WriteXlsFile(path, BuildStream(MinimalGlobals(), sheets));
}

struct LargeCase {
    const char* name;
    void (*write)(const std::string& path);
    std::function<void(Workbook& book)> check;
    bool keptRecords = false;  // records other than cells that the read keeps
};

class XlsLargeFileRead : public testing::TestWithParam<LargeCase> {};

TEST_P(XlsLargeFileRead, ReadsAsTheSameBytesReadFromMemory)
{
    TempDir dir;
    const std::string path = dir / "Gross.xls";
    GetParam().write(path);
    const std::string bytes = testing_support::ReadFile(path);
    ASSERT_GT(bytes.size(), std::size_t{8} << 20);
    Workbook fromFile;
    fromFile.Read(path);
    Workbook fromMemory;
    fromMemory.ReadBytes(bytes);
    GetParam().check(fromFile);
    EXPECT_TRUE(AllCells(fromFile) == AllCells(fromMemory));
    if (GetParam().keptRecords) {
        // The records kept as they were read are written back the same.
        fromFile.Write(dir / "aus-datei.xls");
        fromMemory.Write(dir / "aus-speicher.xls");
        EXPECT_TRUE(testing_support::ReadFile(dir / "aus-datei.xls") ==
                    testing_support::ReadFile(dir / "aus-speicher.xls"));
    }
}

INSTANTIATE_TEST_SUITE_P(
    Streams, XlsLargeFileRead,
    testing::Values(LargeCase{"ManySharedTexts", WriteManyTexts,
                              [](Workbook& book) {
                                  const auto sheet = book.Sheet(0);
                                  for (std::uint32_t r : {0u, 30011u, 44999u}) {
                                      for (std::uint32_t c = 0; c < 4; ++c)
                                          EXPECT_EQ(sheet.CellText(c, r), TextOf(r, c)) << r << " " << c;
                                  }
                              }},
                    LargeCase{"FormulaTextsInContinueRecords", WriteContinuedFormulaTexts,
                              [](Workbook& book) {
                                  for (std::uint32_t r : {0u, 14011u, 27999u}) {
                                      for (std::uint16_t c = 0; c < 3; ++c)
                                          EXPECT_EQ(book.Sheet(0).CellText(c, r), FormulaText(r, c)) << r << " " << c;
                                  }
                              }},
                    LargeCase{"GlobalsLargerThanTheWindow", WriteLargeGlobals,
                              [](Workbook& book) { EXPECT_EQ(book.Sheet(0).NumberAt(1, 39999), 39999.5); }, true},
                    LargeCase{"ChartSheetLargerThanTheWindow", WriteLargeChartAfterASheet,
                              [](Workbook& book) {
                                  ASSERT_EQ(book.SheetCount(), 2);
                                  EXPECT_EQ(book.Sheet(1).NumberAt(1, 999), 7 + 999.5);
                              },
                              true},
                    LargeCase{"ManySheets", WriteManySheets,
                              [](Workbook& book) {
                                  ASSERT_EQ(book.SheetCount(), 4);
                                  EXPECT_EQ(book.Sheet(3).NumberAt(1, 59999), 3e5 + 59999.5);
                              }}),
    [](const testing::TestParamInfo<LargeCase>& p) { return std::string(p.param.name); });

TEST(XlsLargeFileRead, AFileCutShortAfterTheWindowMovedOnGivesAnErrorNamingIt)
{
    TempDir dir;
    const std::string path = dir / "Gross.xls";
    WriteManySheets(path);
    int changes = 0;
    ScopedStreamReadHook hook([&](std::size_t read) {
        if (read >= (std::size_t{7} << 20) && changes++ == 0)
            Truncate(path, 4096);
    });
    Workbook book;
    try {
        book.Read(path);
        ADD_FAILURE() << "the read succeeded";
    } catch (const core::IoError& e) {
        EXPECT_NE(std::string(e.what()).find("\"" + path + "\""), std::string::npos) << e.what();
        EXPECT_NE(std::string(e.what()).find("changed while it was read"), std::string::npos) << e.what();
    }
    EXPECT_EQ(changes, 1);
    EXPECT_FALSE(OpenInThisProcess(path));
}

}  // namespace
