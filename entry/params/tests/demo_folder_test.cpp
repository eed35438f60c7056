// The demo base folder under sample/ is what KorvaneEntry starts on in a demo
// run: it must load without a single message and hold consistent tables.

#include "core/tests/dialog_recorder.h"
#include "core/tests/test_support.h"
#include "entry/params/enter_korvane_defs.h"
#include "entry/params/thesaurus.h"

#include <algorithm>
#include <filesystem>
#include <gtest/gtest.h>
#include <set>

using namespace entry;
namespace fs = std::filesystem;

namespace {

// Gives each test its own copy of the demo folder, so that a test may write to it without changing
// the sample. SetUp only fills in the settings; the tests call LoadParameterTables themselves,
// after setting up any recorders.
class DemoFolder : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The target folder exists already, so the contents of the sample land directly in it and
        // Params lies just below.
        fs::copy(KORVANE_SAMPLE_DIR, dir_.path(), fs::copy_options::recursive);
        defs_.settings.ParamsPath = dir_ / "Params";
        defs_.settings.ProjectName = "Awaren";
    }

    testing_support::TempDir dir_;
    EnterKorvaneDefs defs_;
};

bool Contains(const std::vector<std::string>& list, const std::string& item)
{
    return std::find(list.begin(), list.end(), item) != list.end();
}

}  // namespace

TEST_F(DemoFolder, LoadsWithoutASingleMessage)
{
    // Both recorders have to exist before the load, or its messages would go unrecorded.
    testing_support::MessageRecorder messages;
    testing_support::DialogRecorder dialogs;
    ASSERT_TRUE(LoadParameterTables(defs_));
    EXPECT_TRUE(messages.messages().empty());
    EXPECT_TRUE(dialogs.dialogs().empty());

    EXPECT_EQ(defs_.folders.BaseFolder, dir_.path());
    EXPECT_TRUE(fs::is_directory(defs_.folders.TempFolder));
    EXPECT_TRUE(fs::is_directory(defs_.folders.ImagesFolder));
    // Four projects but three cultures: two of the projects share a thesaurus.
    EXPECT_EQ(defs_.cultureMapping.CultureRowCount(), 4);
    EXPECT_EQ(defs_.cultureMapping.CultureCount(), 3);
    EXPECT_EQ(defs_.cultureMapping.CurrentProject(), "Awaren");
    EXPECT_EQ(defs_.SitePathMode, SitePathModeWithoutRegion);
    EXPECT_GT(defs_.agesAndCountries.AgeCount(), 0);
    EXPECT_GT(defs_.agesAndCountries.CountryCount(), 0);
}

TEST_F(DemoFolder, FieldMappingNamesAllColumnsAndMapsEveryRequiredOne)
{
    ASSERT_TRUE(LoadParameterTables(defs_));
    const auto& mapping = defs_.fieldMapping;
    // Collects the names to find duplicates: if two columns had the same name, the set would end
    // up smaller than MappedColumns.
    std::set<std::string> names;
    for (int column = 1; column <= MappedColumns; ++column) {
        const auto c = static_cast<std::size_t>(column);
        EXPECT_FALSE(mapping.FieldName[c].empty()) << column;
        names.insert(mapping.FieldName[c]);
        // Slot numbers run from 1 to MaskSlots; 0 marks a column that takes nothing from the mask.
        EXPECT_LE(mapping.MapSlot[c], static_cast<std::uint32_t>(MaskSlots)) << column;
        // Every required column comes from the mask (the running number is set by the program).
        if (mapping.Necessary[c] == "y" && column != 35) {
            EXPECT_NE(mapping.MapSlot[c], 0u) << mapping.FieldName[c];
        }
    }
    EXPECT_EQ(names.size(), static_cast<std::size_t>(MappedColumns));
    EXPECT_EQ(mapping.MapSlot[1], 1u);    // culture
    EXPECT_EQ(mapping.MapSlot[25], 34u);  // site type, tested for burial types
    EXPECT_EQ(mapping.MapSlot[27], 4u);   // region
    EXPECT_EQ(mapping.MapSlot[28], 5u);   // site
    EXPECT_EQ(mapping.MapSlot[53], 23u);  // quotation
    EXPECT_EQ(mapping.CellType[29], "#");
}

TEST_F(DemoFolder, EveryCultureHasItsChoiceTables)
{
    ASSERT_TRUE(LoadParameterTables(defs_));
    // Cultures count from 1, so index 0 of cultureTables is left out.
    for (int culture = 1; culture <= defs_.cultureMapping.CultureCount(); ++culture) {
        const auto& tables = defs_.cultureTables[static_cast<std::size_t>(culture)];
        SCOPED_TRACE(defs_.cultureMapping.Cultures[static_cast<std::size_t>(culture)].Thesaurus);
        // These are lower bounds, so the demo tables can grow without breaking the test.
        EXPECT_GE(tables.Typology.size(), 10u);
        EXPECT_GE(tables.ArchSex.size(), 2u);
        EXPECT_GE(tables.AnthSex.size(), 2u);
        EXPECT_GE(tables.Prefix.size(), 2u);
        for (const char* burial : {"Cemetery", "Single grave", "Mounds"})
            EXPECT_TRUE(Contains(tables.SiteType, burial)) << burial;
        EXPECT_FALSE(tables.SexTable.empty());
        EXPECT_FALSE(tables.FrequencyBlock1.empty());
        EXPECT_FALSE(tables.FrequencyBlock2.empty());

        // Sex-table and frequency rows name types the thesaurus offers.
        const auto offers = [&tables](const std::string& main, const std::string& sub) {
            return std::any_of(tables.Typology.begin(), tables.Typology.end(), [&](const TypologyEntry& e) {
                return e.MainType == main && e.SubType == sub;
            });
        };
        for (const auto& row : tables.SexTable) {
            EXPECT_TRUE(offers(row.Type, row.SubType)) << row.Type << ";" << row.SubType;
            std::string sex;
            // Checks only that the lookup finds the pair, not which sex it gives.
            EXPECT_TRUE(LookupArchSex(tables, row.Type, row.SubType, sex));
        }
        // Pointers, because a braced list of the blocks themselves would copy both vectors.
        for (const auto* block : {&tables.FrequencyBlock1, &tables.FrequencyBlock2})
            for (const auto& row : *block) {
                EXPECT_TRUE(offers(row.MainType, row.SubType)) << row.MainType << ";" << row.SubType;
                EXPECT_GT(row.Count, 0u);
            }
    }
}

TEST_F(DemoFolder, SiteListsAreSortedAndTheirCodesAreCountries)
{
    ASSERT_TRUE(LoadParameterTables(defs_));
    std::set<std::string> codes;
    for (const auto& country : defs_.agesAndCountries.Countries)
        codes.insert(country.Code);
    int projectsWithSites = 0;
    // Site lists go by project row, not by culture, so projects that share a culture still have
    // separate lists.
    for (int row = 1; row <= defs_.cultureMapping.CultureRowCount(); ++row) {
        const auto& sites = defs_.siteLists[static_cast<std::size_t>(row)].Sites;
        projectsWithSites += sites.empty() ? 0 : 1;
        for (std::size_t i = 0; i < sites.size(); ++i) {
            // A set holds a code at most once, so the count is 1 for a known country and 0
            // otherwise.
            EXPECT_EQ(codes.count(sites[i].Slot[SiteCodeSlot]), 1u) << sites[i].Slot[SiteNameSlot];
            if (i > 0) {
                // Strictly less, so a name that occurs twice in one project fails as well as a
                // wrong order.
                EXPECT_LT(sites[i - 1].Slot[SiteNameSlot], sites[i].Slot[SiteNameSlot]);
            }
        }
    }
    // One of the four projects has no sites yet; the next test adds the first one to it.
    EXPECT_EQ(projectsWithSites, 3);
}

TEST_F(DemoFolder, ANewSiteIsWrittenToTheProjectsFile)
{
    testing_support::MessageRecorder messages;
    ASSERT_TRUE(LoadParameterTables(defs_));
    std::string f3, f4, f5;
    // Called for its side effect: it makes Keszthely the current project in place of Awaren, and
    // the new site goes to the current project. The folder names it returns are not used.
    ASSERT_TRUE(defs_.cultureMapping.FindCulture("Keszthely", f3, f4, f5));
    SiteRow row;
    row.Slot[SiteCodeSlot] = "H";
    row.Slot[SiteRegionSlot] = "Zala";
    row.Slot[SiteNameSlot] = "Keszthely-Fenékpuszta";
    ASSERT_TRUE(AddSiteName(defs_, row));
    ASSERT_TRUE(WriteSiteNames(defs_));

    // A second, empty set of tables sees only what is on disk, so finding the site there proves
    // that it was written and not just added in memory.
    EnterKorvaneDefs again;
    again.settings = defs_.settings;
    ASSERT_TRUE(LoadParameterTables(again));
    // The list of row 2 was empty before, so a count of 1 is the new site alone.
    EXPECT_EQ(again.siteLists[2].SiteCount(), 1);
    EXPECT_TRUE(messages.messages().empty());
}

TEST(LoadParameterTables, UnconfiguredSuiteIsReportedAndReadsNothing)
{
    testing_support::DialogRecorder dialogs;
    EnterKorvaneDefs defs;
    EXPECT_FALSE(LoadParameterTables(defs));
    // SetBaseFolders is silent about an empty path, so this dialog has to come from the load
    // itself.
    ASSERT_EQ(dialogs.dialogs().size(), 1u);
    EXPECT_NE(dialogs.dialogs()[0].text.find("not configured"), std::string::npos);
    EXPECT_FALSE(defs.folders.Configured());
}

TEST(LoadParameterTables, ParameterFolderWithABackslashIsReportedOnceAndReadsNothing)
{
    testing_support::TempDir dir;
    // The tables do exist in Base/Params, so a load that turned the backslashes into slashes would
    // succeed and be noticed here.
    fs::copy(KORVANE_SAMPLE_DIR, dir / "Base", fs::copy_options::recursive);
    testing_support::DialogRecorder dialogs;
    EnterKorvaneDefs defs;
    defs.settings.ParamsPath = dir.path() + "\\Base\\Params";  // a Windows path, as imported settings may hold
    EXPECT_FALSE(LoadParameterTables(defs));
    // The refusal already has its own dialog; a second one saying "not configured" would report
    // the same cause twice.
    ASSERT_EQ(dialogs.dialogs().size(), 1u);
    EXPECT_NE(dialogs.dialogs()[0].text.find(defs.settings.ParamsPath), std::string::npos);
    EXPECT_FALSE(defs.folders.Configured());
    EXPECT_EQ(defs.cultureMapping.CultureRowCount(), 0);
}

TEST(LoadParameterTables, MissingRequiredFilesFailTheLoad)
{
    testing_support::TempDir dir;
    // The folder exists but is empty, so the path is accepted and only the files are missing.
    fs::create_directories(dir / "Params");
    testing_support::DialogRecorder dialogs;
    EnterKorvaneDefs defs;
    defs.settings.ParamsPath = dir / "Params";
    EXPECT_FALSE(LoadParameterTables(defs));
    // The load goes on after the first missing file, so both are reported in one run. The age and
    // country files are missing too but add no dialog.
    EXPECT_EQ(dialogs.dialogs().size(), 2u);  // culture mapping and field mapping
}
