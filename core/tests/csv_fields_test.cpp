/*
 * Checks the routines that take semicolon-separated lines apart. One pair consumes the line: each
 * successful call hands back the front field and cuts it off the caller's string, so repeated
 * calls walk through the columns. GetNthField instead counts fields in a line it leaves alone, and
 * it counts empty columns only after NormaliseLine has filled them with a space. The replace
 * routines are checked on their own at the end.
 */
#include "core/csv_fields.h"

#include <gtest/gtest.h>
#include <vector>

using namespace core;

TEST(CsvFields, GetNextFieldTakesFieldsUntilTheLineIsUsedUp)
{
    struct Step {
        std::string field;
        bool result;
        std::string lineAfter;
    };
    struct Case {
        std::string line;
        std::vector<Step> steps;
    };
    // The result tells whether a separator ended the field, not whether a field was found: "b" at
    // the end of "a;b" is delivered with false. A lone space before a separator reads as empty,
    // but as the last field it stays a space.
    for (const auto& c : std::vector<Case>{
             {"a;b", {{"a", true, "b"}, {"b", false, ""}, {"", false, ""}}},
             {" ;x", {{"", true, "x"}, {"x", false, ""}}},
             {" ", {{" ", false, ""}}},
             {";;", {{"", true, ";"}, {"", true, ""}, {"", false, ""}}},
             {"a;b;", {{"a", true, "b;"}, {"b", true, ""}}},
         }) {
        std::string line = c.line;
        for (std::size_t i = 0; i < c.steps.size(); ++i) {
            // Starts non-empty so that an empty field must really overwrite the old text.
            std::string field = "old";
            const bool result = GetNextField(field, line);
            EXPECT_EQ(field, c.steps[i].field) << "'" << c.line << "' step " << i;
            EXPECT_EQ(result, c.steps[i].result) << "'" << c.line << "' step " << i;
            EXPECT_EQ(line, c.steps[i].lineAfter) << "'" << c.line << "' step " << i;
        }
    }
}

TEST(CsvFields, LongLastFieldIsReturnedOnce)
{
    const std::string longField(1500, 'z');
    std::string line = "a;" + longField;
    std::string field;
    EXPECT_TRUE(GetNextField(field, line));
    EXPECT_FALSE(GetNextField(field, line));
    EXPECT_EQ(field, longField);
    EXPECT_EQ(line, "");
}

TEST(CsvFields, GetNextIntFieldReadsOnlyNumbersFollowedByASeparator)
{
    struct Case {
        std::string line;
        bool result;
        std::uint32_t value;
        std::string lineAfter;
    };
    // Without a separator the call fails and leaves both arguments alone, hence 99 and "12". With
    // one, the field is consumed even if it is no usable number, and the value becomes 0. The
    // limit is the signed maximum: 2147483648 would fit the unsigned result but gives 0.
    for (const auto& c : std::vector<Case>{{"12;", true, 12, ""},
                                           {"12", false, 99, "12"},
                                           {"x;", true, 0, ""},
                                           {" ;7", true, 0, "7"},
                                           {";7;", true, 0, "7;"},
                                           {"-3;", true, 0, ""},
                                           {"2147483647;", true, 2147483647u, ""},
                                           {"2147483648;", true, 0, ""},
                                           {"", false, 99, ""}}) {
        std::string line = c.line;
        std::uint32_t value = 99;
        EXPECT_EQ(GetNextIntField(value, line), c.result) << c.line;
        EXPECT_EQ(value, c.value) << c.line;
        EXPECT_EQ(line, c.lineAfter) << c.line;
    }

    // Field by field over a whole line: the last number has no separator.
    std::string line = "3;4;5";
    std::uint32_t a = 0, b = 0, last = 77;
    EXPECT_TRUE(GetNextIntField(a, line));
    EXPECT_TRUE(GetNextIntField(b, line));
    EXPECT_FALSE(GetNextIntField(last, line));
    EXPECT_EQ(a, 3u);
    EXPECT_EQ(b, 4u);
    EXPECT_EQ(last, 77u);
    EXPECT_EQ(line, "5");
}

TEST(CsvFields, NormaliseLineKeepsEmptyColumnsForGetNthField)
{
    // A space goes between neighbouring separators; a leading one gets a space only when the line
    // is nothing but ";".
    for (const auto& [line, expected] : std::vector<std::pair<std::string, std::string>>{
             {"a;;b", "a; ;b"}, {";", " ;"}, {"a;;;b", "a; ; ;b"}, {";a", ";a"}, {"a;b", "a;b"}, {"", ""},
             {"a;;", "a; ;"}}) {
        std::string normalised = line;
        EXPECT_TRUE(NormaliseLine(normalised));
        EXPECT_EQ(normalised, expected) << line;
    }

    struct Case {
        std::string line;
        int n;
        std::string field;
    };
    // Fields count from 1, and asking past the last one still answers true with an emptied field.
    for (const auto& c : std::vector<Case>{{"a; ;b", 1, "a"},
                                           {"a; ;b", 2, ""},
                                           {"a; ;b", 3, "b"},
                                           {"a; ;b", 4, ""},
                                           {"a;;b", 2, "b"},  // not normalised: the run counts as one
                                           {" ;", 1, ""}}) {
        std::string field = "old";
        EXPECT_TRUE(GetNthField(field, c.n, c.line));
        EXPECT_EQ(field, c.field) << c.line << " #" << c.n;
    }

    // A leading empty column stays as it is, so the fields of such a line are
    // counted from the first non-empty one.
    std::string line = ";x;y";
    NormaliseLine(line);
    std::string field;
    GetNthField(field, 1, line);
    EXPECT_EQ(field, "x");
    GetNthField(field, 2, line);
    EXPECT_EQ(field, "y");
}

TEST(CsvFields, ReplaceRoutines)
{
    std::string s = "a.b.c";
    // The negative start value must not hide the first match; afterwards pos is 2 for the dot at
    // index 1, and 0 when nothing matched.
    int pos = -5;
    CsvReplaceFirst(s, ".", ";", pos);
    EXPECT_EQ(s, "a;b.c");
    EXPECT_EQ(pos, 2);
    CsvReplaceFirst(s, "x", "y", pos);
    EXPECT_EQ(s, "a;b.c");
    EXPECT_EQ(pos, 0);

    s = "aXa";
    CsvReplaceAll(s, "a", "aa");
    EXPECT_EQ(s, "aaXaa");
    // Replacing separate pairs in one pass would leave "a; ;; ;b"; the pair formed with a
    // replacement's last semicolon must be split too.
    s = "a;;;;b";
    CsvReplaceAll(s, ";;", "; ;");
    EXPECT_EQ(s, "a; ; ; ;b");
}
