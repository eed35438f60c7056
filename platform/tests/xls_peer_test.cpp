// Real peers as oracles: xlrd must read every value we write, we must read
// every value xlwt writes, and a formatted template must keep its fonts,
// formats and column widths through our read/write round trip.

#include "core/tests/test_support.h"
#include "platform/tests/xls_test_support.h"
#include "platform/workbook.h"

#include <gtest/gtest.h>

#include <charconv>
#include <cstring>
#include <set>
#include <sstream>

namespace {

using platform::CellType;
using platform::Workbook;
using testing_support::TempDir;
using namespace xls_test;

// from_chars ignores the locale and gives the nearest double, which the bit for bit comparison
// below relies on. Text that is no number fails the test and yields 0.
double ParseDouble(const std::string& text)
{
    double value = 0;
    const auto result = std::from_chars(text.data(), text.data() + text.size(), value);
    EXPECT_EQ(result.ec, std::errc()) << text;
    return value;
}

class PeerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A fatal failure here keeps the test body from running, so missing peers fail the test
        // instead of skipping it.
        ASSERT_TRUE(PeersAvailable()) << "/usr/bin/python3 needs python3-xlrd and python3-xlwt (scripts/deps)";
    }
    TempDir dir;
};

// The script writes its dump to a file of its own rather than to standard output; the temporary
// directory goes away on return, after the text has been read. With formatting set, the dump also
// has the lines that FormattingLines picks out.
std::string Dump(const std::string& file, bool formatting = false)
{
    TempDir out;
    std::vector<std::string> args{"dump", file, out / "dump.txt"};
    if (formatting)
        args.push_back("--formatting");
    RunPeer(args);
    return testing_support::ReadFile(out / "dump.txt");
}

std::vector<std::string> SheetLines(const std::vector<std::string>& other)
{
    std::vector<std::string> sheets;
    for (const std::string& line : other) {
        // The position 0 makes rfind test for a prefix only. The line "sheet", 0, "Daten" becomes
        // the number and the name, joined by a tab.
        if (line.rfind("sheet\t", 0) == 0) {
            const auto f = SplitTabs(line);
            sheets.push_back(f[1] + "\t" + Unescape(f[2]));
        }
    }
    return sheets;
}

// A workbook with the kinds of content the programs write, and edge cases
// of the format: both character widths, a character outside the BMP, a
// string table far larger than one record, integers at the RK limits.
Workbook BuildSample()
{
    Workbook book;
    auto data = book.AddSheet("Daten");
    const std::vector<std::string> texts{"Kultur",    "Grübchen",  "Ελληνικά", "日本語", "emoji 😀 outside the BMP",
                                         "tab\there", "line\nbreak", "",        " ",     "ÿ and Ā mixed"};
    for (std::uint32_t c = 0; c < texts.size(); ++c)
        data.SetText(c, 0, texts[c]);
    // The integers start at -49963 in row 1 and change sign between rows 1351 (-13) and 1352 (24).
    // Column 82 is filled only in every seventh row, which leaves wide gaps within the rows.
    for (std::uint32_t r = 1; r <= 3000; ++r) {
        data.SetText(0, r, "Fundstelle " + std::to_string(r) + " mit längerem Text, damit die Tabelle wächst");
        data.SetInteger(1, r, static_cast<std::int64_t>(r) * 37 - 50000);
        data.SetNumber(2, r, r / 16.0 + 0.01);
        if (r % 7 == 0)
            data.SetText(82, r, "Ω" + std::to_string(r));
    }
    // RK integers have 30 bits with sign: 536870911 and -536870912 are the last that fit, and the
    // two numbers after them just miss. The list fills rows 3001 to 3014.
    const std::vector<double> numbers{0, -0.0, 1, -1, 536870911, -536870912, 536870912, -536870913,
                                      9007199254740992.0, 0.1, 1e-7, 1e300, -2.5, 123456.789};
    for (std::uint32_t i = 0; i < numbers.size(); ++i)
        data.SetNumber(3, 3001 + i, numbers[i]);
    // 32767 characters is the most a cell can hold. Both this text and the next, with 40000 bytes
    // in UTF-16, are longer than one record may be and have to be continued in others.
    data.SetText(4, 3100, std::string(32767, 'L'));
    std::string wide;
    for (int i = 0; i < 20000; ++i)
        wide += "Ж";
    data.SetText(5, 3100, wide);

    // Texts of 16-bit characters with surrogate pairs, long enough that the
    // string table's record boundaries fall at every possible place.
    for (std::uint32_t i = 0; i < 400; ++i) {
        // The leading number keeps the texts distinct, so the string table cannot merge them. Text
        // 5 is the digit, two emoji and three Ω, which makes 1 + 4 + 3 = 8 units of 16 bits.
        std::string text = std::to_string(i);
        for (std::uint32_t k = 0; k < i; ++k)
            text += (k % 3 == 0) ? "😀" : "Ω";
        data.SetText(6, 3200 + i, text);
    }

    auto orders = book.AddSheet("Sortierungen");
    for (std::uint32_t r = 0; r < 500; ++r)
        orders.SetInteger(0, r, 500 - r);
    // A sheet without cells must still appear in the list of sheets.
    book.AddSheet("Leer");
    return book;
}

// Looks up each cell we hold in the dump and then compares the counts, so that neither a lost cell
// nor an extra one goes unnoticed.
TEST_F(PeerTest, XlrdReadsEveryValueWeWrite)
{
    const Workbook book = BuildSample();
    book.Write(dir / "ours.xls");
    std::vector<std::string> other;
    const auto cells = ParseCells(Dump(dir / "ours.xls"), &other);
    EXPECT_EQ(SheetLines(other), (std::vector<std::string>{"0\tDaten", "1\tSortierungen", "2\tLeer"}));

    std::size_t expectedCount = 0;
    for (int s = 0; s < book.SheetCount(); ++s) {
        const auto sheet = book.Sheet(s);
        const std::uint32_t lastRow = sheet.LastRow();
        const std::uint32_t lastCol = sheet.LastCol();
        for (std::uint32_t r = 0; r <= lastRow; ++r) {
            for (std::uint32_t c = 0; c <= lastCol; ++c) {
                const CellType type = sheet.TypeOf(c, r);
                if (type == CellType::Empty)
                    continue;
                ++expectedCount;
                const auto it = cells.find(CellKey{s, static_cast<int>(r), static_cast<int>(c)});
                // Must be fatal, as the iterator is dereferenced next.
                ASSERT_NE(it, cells.end()) << "sheet " << s << " row " << r << " col " << c;
                if (type == CellType::Text) {
                    // The type numbers are those of xlrd: 1 is text and 2 is a number.
                    EXPECT_EQ(it->second.type, 1);
                    EXPECT_EQ(it->second.value, sheet.CellText(c, r)) << "row " << r << " col " << c;
                } else {
                    EXPECT_EQ(it->second.type, 2);
                    // Bit for bit: -0.0 must not come back as 0.0.
                    const double read = ParseDouble(it->second.value);
                    const double held = sheet.NumberAt(c, r);
                    EXPECT_EQ(std::memcmp(&read, &held, sizeof read), 0)
                        << "row " << r << " col " << c << ": " << it->second.value;
                }
            }
        }
    }
    // Each held cell was found under its own key, so equal counts mean the dump has no others.
    EXPECT_EQ(cells.size(), expectedCount);
}

// The script writes the workbook together with a list of what it put in, in the same line format
// as a dump. The cells are checked in both directions: first that each listed one is read
// correctly, then that nothing unlisted turns up.
TEST_F(PeerTest, WeReadEveryValueXlwtWrites)
{
    RunPeer({"make-values", dir / "xlwt.xls", dir / "expected.txt"});
    std::vector<std::string> other;
    const auto expected = ParseCells(testing_support::ReadFile(dir / "expected.txt"), &other);
    Workbook book;
    book.Read(dir / "xlwt.xls");

    std::vector<std::string> names;
    // The lines that are not cells are all taken as sheets here, with the name in the third field.
    for (const std::string& line : other) {
        const auto f = SplitTabs(line);
        names.push_back(Unescape(f[2]));
    }
    EXPECT_EQ(book.SheetNames(), names);

    std::set<CellKey> seen;
    for (const auto& [key, cell] : expected) {
        const auto sheet = book.Sheet(key.sheet);
        const auto col = static_cast<std::uint32_t>(key.col);
        const auto row = static_cast<std::uint32_t>(key.row);
        // Blank cells are noted too, though the check below only asks about cells that are not
        // empty.
        seen.insert(key);
        switch (cell.type) {
        case 1:
            EXPECT_EQ(sheet.TypeOf(col, row), CellType::Text);
            EXPECT_EQ(sheet.CellText(col, row), cell.value) << key.sheet << "/" << row << "/" << col;
            break;
        case 2:
            EXPECT_EQ(sheet.TypeOf(col, row), CellType::Number);
            EXPECT_EQ(sheet.NumberAt(col, row), ParseDouble(cell.value)) << key.sheet << "/" << row << "/" << col;
            break;
        // A blank cell has a format but no value, and we report it as empty.
        case 6:
            EXPECT_EQ(sheet.TypeOf(col, row), CellType::Empty);
            break;
        case 4:
            EXPECT_EQ(sheet.TypeOf(col, row), CellType::Boolean);
            // WAHR and FALSCH are the texts of a workbook on which SetBooleanTexts was not called.
            EXPECT_EQ(sheet.CellText(col, row), cell.value == "1" ? "WAHR" : "FALSCH");
            break;
        default:
            ADD_FAILURE() << "unexpected type " << cell.type;
        }
    }
    // Nothing more than what xlwt wrote.
    for (int s = 0; s < book.SheetCount(); ++s) {
        const auto sheet = book.Sheet(s);
        const std::uint32_t lastRow = sheet.LastRow();
        const std::uint32_t lastCol = sheet.LastCol();
        for (std::uint32_t r = 0; r <= lastRow; ++r) {
            for (std::uint32_t c = 0; c <= lastCol; ++c) {
                if (sheet.TypeOf(c, r) != CellType::Empty) {
                    EXPECT_TRUE(seen.count(CellKey{s, static_cast<int>(r), static_cast<int>(c)}))
                        << s << "/" << r << "/" << c;
                }
            }
        }
    }
    // The loop above passes over empty cells, so it would not notice a last row that is too large.
    EXPECT_EQ(book.Sheet(3).LastRow(), 0u);
}

// xlrd judges both files, so a mistake that our reader and writer share cannot hide itself. The
// dumps are compared as whole texts, which makes the order of their lines count as well.
TEST_F(PeerTest, XlwtWorkbookWrittenBackByUsReadsTheSameInXlrd)
{
    RunPeer({"make-values", dir / "xlwt.xls", dir / "expected.txt"});
    Workbook book;
    book.Read(dir / "xlwt.xls");
    book.Write(dir / "ours.xls");
    EXPECT_EQ(Dump(dir / "ours.xls"), Dump(dir / "xlwt.xls"));
}

TEST_F(PeerTest, BooleansUseTheWorkbooksTexts)
{
    RunPeer({"make-values", dir / "xlwt.xls", dir / "expected.txt"});
    Workbook book;
    // Set before the read, so this also shows that reading keeps the chosen texts.
    book.SetBooleanTexts("TRUE", "FALSE");
    book.Read(dir / "xlwt.xls");
    EXPECT_EQ(book.Sheet(0).CellText(5, 2), "TRUE");
    EXPECT_EQ(book.Sheet(0).CellText(5, 1), "FALSE");
}

// Lines of a formatting dump, without the cells themselves.
std::vector<std::string> FormattingLines(const std::string& dump, const std::set<std::string>& kinds)
{
    std::vector<std::string> lines;
    std::istringstream in(dump);
    std::string line;
    while (std::getline(in, line)) {
        // The kind is the text before the first tab. In a line without a tab, find gives npos and
        // substr takes the whole line.
        if (kinds.count(line.substr(0, line.find('\t'))))
            lines.push_back(line);
    }
    return lines;
}

TEST_F(PeerTest, TemplateFormattingSurvivesOurRoundTrip)
{
    RunPeer({"make-template", dir / "template.xls"});
    Workbook book;
    book.Read(dir / "template.xls");
    // What a new job does with the template: fill a row, renumber, save.
    auto data = book.Sheet(0);
    // Fills columns 0 to 82 of row 4. The integer set afterwards replaces the text "Wert 3".
    for (std::uint32_t c = 0; c < 83; ++c)
        data.SetText(c, 4, "Wert " + std::to_string(c));
    data.SetInteger(3, 4, 35);
    book.Write(dir / "job.xls");

    const std::string before = Dump(dir / "template.xls", true);
    const std::string after = Dump(dir / "job.xls", true);
    for (const std::set<std::string>& kinds :
         {std::set<std::string>{"font"}, {"format"}, {"xf"}, {"colinfo"}, {"merged"}, {"freeze"}}) {
        // Two empty lists would compare equal, so the template must have lines of each kind for
        // the comparison to prove anything. Going kind by kind lets a failure name the one that
        // changed.
        ASSERT_FALSE(FormattingLines(before, kinds).empty()) << *kinds.begin();
        EXPECT_EQ(FormattingLines(after, kinds), FormattingLines(before, kinds)) << *kinds.begin();
    }
    // The template's cells keep their formats and row heights.
    for (const std::string& line : FormattingLines(before, {"cellxf", "cell"})) {
        // The new file has more cells than the template, so each old line is searched for instead
        // of comparing the lists. The newline keeps a value of 7 from matching a line that ends in
        // 75.
        EXPECT_NE(after.find(line + "\n"), std::string::npos) << line;
    }
    // The fields are sheet, row, column, type and value; this is the last cell filled above.
    EXPECT_NE(after.find("cell\t0\t4\t82\t1\tWert 82\n"), std::string::npos);
    for (const std::string& line : FormattingLines(before, {"rowinfo"}))
        EXPECT_NE(after.find(line + "\n"), std::string::npos) << line;
}

TEST_F(PeerTest, InsertedAndDeletedRowsMoveMergedAreas)
{
    RunPeer({"make-template", dir / "template.xls"});
    Workbook book;
    book.Read(dir / "template.xls");
    book.Sheet(0).InsertRows(1, 2);  // the merged area A4:C4 moves to A6:C6
    book.Write(dir / "inserted.xls");
    // The dump gives the end of the rows and columns as one past the last: rows 5 to 6 and columns
    // 0 to 3 are A6:C6.
    EXPECT_NE(Dump(dir / "inserted.xls", true).find("merged\t0\t5\t6\t0\t3\n"), std::string::npos);
    EXPECT_EQ(book.Sheet(0).CellText(0, 5), "Zusammengefasst");
    // Both ends belong to the range, so this deletes one row and moves the area from row 5 up to
    // row 4.
    book.Sheet(0).DeleteRows(0, 0);
    book.Write(dir / "deleted.xls");
    const std::string dump = Dump(dir / "deleted.xls", true);
    EXPECT_NE(dump.find("merged\t0\t4\t5\t0\t3\n"), std::string::npos);
    EXPECT_NE(dump.find("cell\t0\t4\t0\t1\tZusammengefasst\n"), std::string::npos);
    // Row 4 is now the merged row itself. Deleting it must remove the area too, and the dump may
    // then have no merged line at all.
    book.Sheet(0).DeleteRows(4, 4);
    book.Write(dir / "gone.xls");
    EXPECT_EQ(Dump(dir / "gone.xls", true).find("merged\t"), std::string::npos);
}

TEST_F(PeerTest, XlrdReadsTheFormulaResultsWeKeep)
{
    // A formula cell (number result) and one with a text result.
    const std::string cell = U16(0) + U16(0) + U16(15);
    // The 3 is the length of the formula's tokens that follow: one byte and a 16-bit number.
    const std::string tokens = U16(0) + U32(0) + U16(3) + U8(0x1E) + U16(7);
    const std::string textCell = U16(1) + U16(0) + U16(15);
    // Both results take eight bytes: the number as a double, the text result as 1 + 5 + 2 bytes.
    // The closing 0xFFFF marks a result that is not a number, and the text itself comes in the
    // record right after the formula, led by its length of 6.
    const std::string sheet = Record(0x0006, cell + F64(7) + tokens) +
                              Record(0x0006, textCell + U8(0) + std::string(5, '\0') + U16(0xFFFF) + tokens) +
                              Record(0x0207, U16(6) + U8(0) + "sieben");
    WriteXlsFile(dir / "in.xls", BuildStream(MinimalGlobals(), {{"Daten", sheet}}));
    Workbook book;
    book.Read(dir / "in.xls");
    book.Write(dir / "out.xls");
    const auto cells = ParseCells(Dump(dir / "out.xls"));
    ASSERT_EQ(cells.size(), 2u);
    // The script prints numbers as Python floats, hence "7.0" for the result 7.
    EXPECT_EQ(cells.at(CellKey{0, 0, 0}).value, "7.0");
    EXPECT_EQ(cells.at(CellKey{0, 1, 0}).value, "sieben");
}

}  // namespace
