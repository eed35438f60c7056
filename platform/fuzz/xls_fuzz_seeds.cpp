// Writes the seed corpus of the workbook fuzz target into a folder: small
// workbooks of our own writer (as files and as bare workbook streams), the
// hand-made streams with most record kinds and with one very long row, and
// the files named on the command line (written by other programs) with
// their workbook streams.
//
//   korvane_xls_fuzz_seeds FOLDER [FILE.xls ...]

#include "platform/tests/xls_row_sample.h"
#include "platform/tests/xls_test_support.h"
#include "platform/workbook.h"
#include "platform/xls/ole_container.h"

#include <cstdio>
#include <exception>
#include <fstream>
#include <string>

namespace {

void Save(const std::string& path, const std::string& bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

std::string Load(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Row 1 names its cells in more records than the cell memory's first block
// holds cells: A1's value, then blanks over the whole row again and again.
std::string LongRowStream()
{
    using namespace xls_test;
    std::string sheet = Record(0x027E, U16(0) + U16(0) + U16(15) + U32((42u << 2) | 0x02));
    std::string blanks = U16(0) + U16(0);
    for (int c = 0; c < 255; ++c)
        blanks += U16(15);
    blanks += U16(254);
    for (int i = 0; i < 258; ++i)
        sheet += Record(0x00BE, blanks);
    return BuildStream(MinimalGlobals(), {{"Lang", sheet}});
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: korvane_xls_fuzz_seeds FOLDER [FILE.xls ...]\n");
        return 2;
    }
    const std::string folder = argv[1];
    try {
        platform::Workbook book;
        auto data = book.AddSheet("Daten");
        for (std::uint32_t r = 0; r < 40; ++r) {
            data.SetText(0, r, "Zeile " + std::to_string(r % 7) + (r % 3 == 0 ? " Ωmega" : ""));
            data.SetInteger(1, r, static_cast<std::int64_t>(r) * 1000 - 7);
            data.SetNumber(2, r, r / 3.0);
        }
        data.InsertRows(5, 1);
        book.AddSheet("Zwei").SetText(3, 2, std::string(300, 'x'));
        book.Write(folder + "/ours.xls");
        platform::xls::OleDocument others;
        Save(folder + "/ours.stream", std::string(platform::xls::ReadCompoundFile(folder + "/ours.xls", others).View()));
        Save(folder + "/kinds.stream", xls_test::RecordKindsSample());
        Save(folder + "/rows.stream", xls_test::RowsSample());
        Save(folder + "/longrow.stream", LongRowStream());
        for (int i = 2; i < argc; ++i) {
            const std::string name = folder + "/peer" + std::to_string(i - 1);
            Save(name + ".xls", Load(argv[i]));
            Save(name + ".stream", std::string(platform::xls::ReadCompoundFile(argv[i], others).View()));
        }
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    return 0;
}
