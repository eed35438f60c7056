/*
 * Tests the checks that decide whether a DATASET row may pass, using a FieldMapping whose arrays
 * CellType, MaxLength, Necessary and IllegalCheck switch a check on column by column. Most tests
 * start from a mapping without flags, flag a few columns, fill a row and call one check or
 * CheckValues, which runs them in a fixed order and stops at the first failure. The outcome is
 * read in three places: the returned bool, the row itself, since the illegal-character check
 * rewrites it, and the dialogs a DialogRecorder has caught. The message language is state shared
 * by the whole program, so tests that change it do so through a scope object that sets it back.
 */
#include "entry/mask/field_checks.h"

#include "core/tests/dialog_recorder.h"
#include "entry/params/enter_korvane_defs.h"
#include "platform/translation.h"

#include <gtest/gtest.h>

using namespace entry;

namespace {

// A field mapping with names "F1".."F83" and no flags.
FieldMapping PlainMapping()
{
    FieldMapping mapping;
    // Columns count from 1, so the loop includes MappedColumns itself and index 0 keeps its
    // default.
    for (int i = 1; i <= MappedColumns; ++i)
        mapping.FieldName[static_cast<std::size_t>(i)] = "F" + std::to_string(i);
    return mapping;
}

// The interface language and the Language setting for one test.
class LanguageScope {
public:
    // The member initialiser copies the old Language setting before the body overwrites it;
    // reading it in the body after the assignment would save the new value instead.
    LanguageScope(int interfaceLanguage, const std::string& setting) : previous_(Defs().settings.Language)
    {
        platform::SetActiveLanguage(interfaceLanguage);
        Defs().settings.Language = setting;
    }
    ~LanguageScope()
    {
        // The interface language goes back to English, not to whatever was active before. Tests
        // without a scope rely on that, as they compare English messages; a scope nested in
        // another would leave the outer one in English.
        platform::SetActiveLanguage(platform::kEnglish);
        Defs().settings.Language = previous_;
    }

private:
    std::string previous_;
};

// Returns the text of the first dialog after expecting that there is exactly one, an error with
// just an OK button. It uses EXPECT because the ASSERT macros need a function returning void. An
// empty recorder therefore has to leave early, before index 0 is read, and the caller's comparison
// then fails on the empty text.
std::string OnlyMessage(const testing_support::DialogRecorder& dialogs)
{
    EXPECT_EQ(dialogs.dialogs().size(), 1u);
    if (dialogs.dialogs().empty())
        return {};
    EXPECT_EQ(dialogs.dialogs()[0].type, core::DialogType::Error);
    EXPECT_EQ(dialogs.dialogs()[0].buttons, core::DialogButtons{core::DialogButton::OK});
    return dialogs.dialogs()[0].text;
}

}  // namespace

TEST(FieldChecks, RowWithoutFlagsPassesEveryCheckSilently)
{
    testing_support::DialogRecorder dialogs;
    DATASET row;
    // Odd columns get a text that the number check and the illegal-character check would both
    // refuse, even columns the empty text that a "y" in Necessary would refuse. Passing thus shows
    // that without flags no check looks at the contents.
    for (int i = 1; i <= MappedColumns; ++i)
        row.Cell[static_cast<std::size_t>(i)] = i % 2 == 0 ? "" : "a.b;c/d 12a";
    const DATASET before = row;
    EXPECT_TRUE(CheckValues(PlainMapping(), row));
    EXPECT_TRUE(dialogs.dialogs().empty());
    EXPECT_EQ(row, before);
}

TEST(FieldChecks, NumberCheckAcceptsDigitsBlankAndBOnly)
{
    // Blank and "b" are accepted as the whole text only: " " passes, but " 7" and "7 " fail. Case
    // matters, as "B" fails. The twenty nines exceed a 64-bit integer and still pass, so the check
    // must look at the digits and not depend on converting the value.
    const struct {
        const char* cell;
        bool passes;
    } cases[] = {{"007", true}, {"0", true}, {" ", true}, {"b", true}, {"", true},
                 {"12a", false}, {"+7", false}, {" 7", false}, {"7 ", false}, {"-1", false},
                 {"$1F", false}, {"B", false}, {"1.5", false}, {"99999999999999999999", true}};
    FieldMapping mapping = PlainMapping();
    mapping.CellType[29] = "#";
    mapping.CellType[30] = "Int";  // not checked
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string("\"") + c.cell + "\"");
        testing_support::DialogRecorder dialogs;
        DATASET row;
        row.Cell[29] = c.cell;
        // Column 30 holds no number in any case, so if "Int" were checked like "#", the cases
        // expected to pass would fail.
        row.Cell[30] = "not a number";
        EXPECT_EQ(CheckNumbers(mapping, row), c.passes);
        EXPECT_EQ(dialogs.dialogs().size(), c.passes ? 0u : 1u);
    }
}

TEST(FieldChecks, LengthCountsCharactersNotBytes)
{
    // The limit is inclusive: with 5, "abcde" passes and "abcdef" fails. "äöüßé" is also five
    // characters but ten bytes in UTF-8, so a check on std::string::size() would refuse it.
    const struct {
        const char* cell;
        bool passes;
    } cases[] = {{"abcde", true}, {"abcdef", false}, {"äöüßé", true}, {"äöüßéx", false}, {"", true}};
    FieldMapping mapping = PlainMapping();
    mapping.MaxLength[28] = 5;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.cell);
        testing_support::DialogRecorder dialogs;
        DATASET row;
        row.Cell[28] = c.cell;
        row.Cell[27] = "a much longer text in a column without limit";
        EXPECT_EQ(CheckLengths(mapping, row), c.passes);
        EXPECT_EQ(dialogs.dialogs().size(), c.passes ? 0u : 1u);
    }
}

TEST(FieldChecks, NecessaryFlagsAndBurialSiteTypes)
{
    // "y" demands a value whatever the site type. "y/n" demands one only if the site type column
    // holds "Cemetery", "Single grave" or "Mounds", so an empty cell passes for "Settlement" and
    // for a row without a site type.
    const struct {
        const char* flag;
        const char* cell;
        const char* siteType;
        bool passes;
    } cases[] = {
        {"y", "", "", false},
        {"y", " ", "", true},  // one blank is not empty
        {"y", "x", "Cemetery", true},
        {"y/n", "", "Cemetery", false},
        {"y/n", "", "Single grave", false},
        {"y/n", "", "Mounds", false},
        {"y/n", "", "Settlement", true},
        {"y/n", "", "", true},
        {"y/n", "", "cemetery", true},  // exact comparison
        {"y/n", "x", "Mounds", true},
        {"Y", "", "Cemetery", true},  // any other flag never fails
        {"", "", "Cemetery", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.flag) + " / \"" + c.cell + "\" / " + c.siteType);
        FieldMapping mapping = PlainMapping();
        mapping.Necessary[31] = c.flag;
        testing_support::DialogRecorder dialogs;
        DATASET row;
        row.Cell[31] = c.cell;
        row.Cell[SiteTypeColumn] = c.siteType;
        EXPECT_EQ(CheckNecessary(mapping, row), c.passes);
        EXPECT_EQ(dialogs.dialogs().size(), c.passes ? 0u : 1u);
    }
}

TEST(FieldChecks, BurialSiteTypesDoNotFollowTheInterfaceLanguage)
{
    // The row keeps the English "Cemetery" while the interface is German, and the empty "y/n"
    // column still fails. The site type is compared as stored, so translating the compared names
    // would let such rows through.
    LanguageScope language(platform::kGerman, "");
    FieldMapping mapping = PlainMapping();
    mapping.Necessary[31] = "y/n";
    testing_support::DialogRecorder dialogs;
    DATASET row;
    row.Cell[SiteTypeColumn] = "Cemetery";
    EXPECT_FALSE(CheckNecessary(mapping, row));
}

TEST(FieldChecks, IllegalCharactersRepairTheFirstFlaggedColumnOnly)
{
    FieldMapping mapping = PlainMapping();
    mapping.IllegalCheck[26] = "y";
    mapping.IllegalCheck[28] = "y";
    mapping.IllegalCheck[27] = "Y";  // not exactly "y": never checked
    testing_support::DialogRecorder dialogs;
    DATASET row;
    row.Cell[26] = "a.b;c d";
    row.Cell[27] = "x:y";
    row.Cell[28] = "p:q";
    // The check repairs the row in place and still returns false. It stops at column 26, so column
    // 28 keeps its ":" although it is flagged too; only a further call would reach it. In "a.b;c
    // d" the dot becomes "_", the semicolon becomes "," and the blank stays.
    EXPECT_FALSE(CheckIllegalCharacters(mapping, row));
    EXPECT_EQ(row.Cell[26], "a_b,c d");
    EXPECT_EQ(row.Cell[27], "x:y");
    EXPECT_EQ(row.Cell[28], "p:q");
    EXPECT_EQ(OnlyMessage(dialogs),
              "Illegal characters in the field \"F26\": \".\" and \";\" were replaced; the value kept is \"a_b,c d\".");
}

TEST(FieldChecks, MessagesNameTheFieldByTheCaptionTheMaskShows)
{
    // MapSlot links a column to the mask slot that shows it, and the caption follows from that
    // slot and the interface language. Column 56 gets no slot here, which is why its caption falls
    // back to FieldName.
    FieldMapping mapping = PlainMapping();
    mapping.MapSlot[28] = 5;   // site
    mapping.MapSlot[30] = 9;   // find-unit letter
    mapping.MapSlot[33] = 3;   // site code
    mapping.MapSlot[53] = 23;  // quotation
    const struct {
        int language;
        int column;
        const char* caption;
    } cases[] = {
        {platform::kEnglish, 28, "Site"},       {platform::kEnglish, 30, "Find-unit letter"},
        {platform::kEnglish, 33, "Code"},       {platform::kEnglish, 53, "Quotation"},
        {platform::kGerman, 28, "Fundort"},     {platform::kGerman, 30, "Komplex-Buchstabe"},
        // A column the mask does not show keeps the field mapping's name.
        {platform::kEnglish, 56, "F56"},
    };
    for (const auto& c : cases) {
        LanguageScope language(c.language, "");
        EXPECT_EQ(ColumnCaption(mapping, c.column), c.caption) << c.column;
    }

    // The last scope of the loop has ended, so the interface is English again. The message must
    // now carry the caption "Quotation" and not the mapping's "F53".
    mapping.Necessary[53] = "y";
    testing_support::DialogRecorder dialogs;
    DATASET row;
    EXPECT_FALSE(CheckNecessary(mapping, row));
    EXPECT_EQ(OnlyMessage(dialogs), "The necessary field \"Quotation\" is empty.");
}

TEST(FieldChecks, TheIllegalCharacterMessageListsWhatWasReplaced)
{
    const struct {
        const char* cell;
        const char* characters;
        const char* message;
    } cases[] = {
        {"a*b", "*", "Illegal character in the field \"Site\": \"*\" was replaced; the value kept is \"a_b\"."},
        {"a*b/c*d", "*/",
         "Illegal characters in the field \"Site\": \"*\" and \"/\" were replaced; the value kept is \"a_b_c_d\"."},
        {"x;y:z?", ";:?",
         "Illegal characters in the field \"Site\": \";\", \":\" and \"?\" were replaced; the value kept is "
         "\"x,y_z_\"."},
    };
    FieldMapping mapping = PlainMapping();
    mapping.MapSlot[28] = 5;
    mapping.IllegalCheck[28] = "y";
    for (const auto& c : cases) {
        // The list has to be taken from the text before the repair, because the replaced
        // characters are gone from the row afterwards.
        EXPECT_EQ(IllegalCharactersIn(c.cell), c.characters) << c.cell;
        testing_support::DialogRecorder dialogs;
        DATASET row;
        row.Cell[28] = c.cell;
        EXPECT_FALSE(CheckIllegalCharacters(mapping, row));
        EXPECT_EQ(OnlyMessage(dialogs), c.message);
    }
}

TEST(FieldChecks, ReplaceIllegalCharactersCoversTheElevenCharacters)
{
    // The semicolon is the sixth of the eleven characters, hence five underscores, a comma and
    // five more underscores. The result is false when something was replaced and true when the
    // text was left alone; blanks and umlauts do not count as illegal.
    std::string text = "\"*./:;<>?\\| äx";
    EXPECT_FALSE(ReplaceIllegalCharacters(text));
    EXPECT_EQ(text, "_____,_____ äx");
    std::string clean = "Grab 12, Fläche A-B";
    EXPECT_TRUE(ReplaceIllegalCharacters(clean));
    EXPECT_EQ(clean, "Grab 12, Fläche A-B");
}

TEST(FieldChecks, FirstFailingCheckEndsWithOneMessage)
{
    // One row carries three faults: column 3 is too long, column 7 is empty and column 9 holds an
    // illegal character. Each round removes the fault just reported, which shows the order length,
    // necessary, illegal characters. Each round has its own recorder, so that OnlyMessage finds a
    // single dialog.
    FieldMapping mapping = PlainMapping();
    mapping.MaxLength[3] = 2;
    mapping.Necessary[7] = "y";
    mapping.IllegalCheck[9] = "y";
    testing_support::DialogRecorder dialogs;
    DATASET row;
    row.Cell[3] = "too long";
    row.Cell[9] = "a;b";
    EXPECT_FALSE(CheckValues(mapping, row));
    EXPECT_EQ(OnlyMessage(dialogs), "Field length too long, with Field Name:F3, with value: too long");
    EXPECT_EQ(row.Cell[9], "a;b");  // the illegal-character check did not run

    // A limit of 0 means no limit, so "too long" may stay in column 3 and the next check gets its
    // turn.
    mapping.MaxLength[3] = 0;
    testing_support::DialogRecorder second;
    EXPECT_FALSE(CheckValues(mapping, row));
    EXPECT_EQ(OnlyMessage(second), "The necessary field \"F7\" is empty.");

    row.Cell[7] = "there";
    testing_support::DialogRecorder third;
    // The third call returns false although it has already turned "a;b" into "a,b". The row passes
    // when the same call is made again, without any change by the test in between.
    EXPECT_FALSE(CheckValues(mapping, row));
    EXPECT_EQ(row.Cell[9], "a,b");
    testing_support::DialogRecorder fourth;
    EXPECT_TRUE(CheckValues(mapping, row));
    EXPECT_TRUE(fourth.dialogs().empty());
}

// The number check runs over every column before the length check: a row
// failing both reports the number, whichever column comes first.
TEST(FieldChecks, TheNumberCheckComesBeforeTheLengthCheck)
{
    const struct {
        const char* name;
        int tooLong, noNumber;
    } cases[] = {{"the same column", 29, 29}, {"too long first", 3, 29}, {"no number first", 29, 40}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        FieldMapping mapping = PlainMapping();
        mapping.MaxLength[static_cast<std::size_t>(c.tooLong)] = 2;
        mapping.CellType[static_cast<std::size_t>(c.noNumber)] = "#";
        DATASET row;
        // "12a" fails both checks at once: it has three characters against a limit of 2, and it
        // contains a letter.
        row.Cell[static_cast<std::size_t>(c.tooLong)] = "12a";
        row.Cell[static_cast<std::size_t>(c.noNumber)] = "12a";
        testing_support::DialogRecorder dialogs;
        EXPECT_FALSE(CheckValues(mapping, row));
        EXPECT_EQ(OnlyMessage(dialogs),
                  "Field no Number, Field Name: F" + std::to_string(c.noNumber) + ", with value: 12a");
    }
}

TEST(FieldChecks, MessagesInEnglishAndGerman)
{
    // The first two cases expect the same English texts, so the Language setting "Deutsch" does
    // not switch the messages by itself. Only the case with the German interface gets German ones.
    const struct {
        int interfaceLanguage;
        const char* setting;
        const char* number;
        const char* tooLong;
        const char* missing;
        const char* illegal;
    } cases[] = {
        {platform::kEnglish, "", "Field no Number, Field Name: Tafel, with value: 12a",
         "Field length too long, with Field Name:Tafel, with value: 12a",
         "The necessary field \"Tafel\" is empty.",
         "Illegal characters in the field \"Tafel\": \"*\" and \"/\" were replaced; the value kept is \"a_b_c\"."},
        // The German texts of the English interface are the program's defaults.
        {platform::kEnglish, "Deutsch", "Field no Number, Field Name: Tafel, with value: 12a",
         "Field length too long, with Field Name:Tafel, with value: 12a",
         "The necessary field \"Tafel\" is empty.",
         "Illegal characters in the field \"Tafel\": \"*\" and \"/\" were replaced; the value kept is \"a_b_c\"."},
        {platform::kGerman, "Deutsch", "Feld enthält keine Zahl, Feldname: Tafel, mit Wert: 12a",
         "Feldinhalt zu lang, im Feld:Tafel, mit Wert: 12a", "Das Pflichtfeld \"Tafel\" ist leer.",
         "Unzulässige Zeichen im Feld \"Tafel\": \"*\" und \"/\" wurden ersetzt; gespeichert wird \"a_b_c\"."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.interfaceLanguage) + " " + c.setting);
        LanguageScope language(c.interfaceLanguage, c.setting);
        testing_support::DialogRecorder dialogs;
        // The report functions are called directly, without a mapping or a row, so field name,
        // replaced characters and kept value appear just as passed in. The recorder keeps the
        // dialogs in call order, which the indexes below depend on.
        ReportNoNumber("Tafel", "12a");
        ReportTooLong("Tafel", "12a");
        ReportMissingField("Tafel");
        ReportIllegalCharacter("Tafel", "*/", "a_b_c");
        // ASSERT leaves the test at once if a dialog is missing, before an index past the end is
        // read; the language scope is still undone on that return.
        ASSERT_EQ(dialogs.dialogs().size(), 4u);
        EXPECT_EQ(dialogs.dialogs()[0].text, c.number);
        EXPECT_EQ(dialogs.dialogs()[1].text, c.tooLong);
        EXPECT_EQ(dialogs.dialogs()[2].text, c.missing);
        EXPECT_EQ(dialogs.dialogs()[3].text, c.illegal);
    }
}
