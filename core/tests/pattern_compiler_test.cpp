/*
 * Checks the element lists that the pattern compiler builds, without matching them against text.
 * Patterns go through Compile, which encodes escapes and then compiles into a fresh list and
 * state, so capture numbers start again with each call. Expected character sets are put together
 * with Range and the | operator. The last tests call the routines for escapes, fields and numbers
 * directly, because the compiled elements show their results only indirectly.
 */
#include "core/pattern_compiler.h"

#include <gtest/gtest.h>

using namespace core;

namespace {

// Escapes are encoded first: "a\*b" reaches CompilePattern as "a\$2Ab", so its star is no longer
// seen as a wildcard. stateOut may be null; otherwise it is overwritten with the state after
// compiling.
aWildcard Compile(const std::string& pattern, CompileState* stateOut = nullptr)
{
    std::string encoded;
    EncodeEscapes(pattern, encoded);
    aWildcard list;
    CompileState state;
    CompilePattern(list, encoded, state);
    if (stateOut)
        *stateOut = state;
    return list;
}

CharacterSet Range(char32_t from, char32_t to)
{
    CharacterSet set;
    set.AddRange(from, to);
    return set;
}

// The left set is taken by value, so |= changes only the copy.
CharacterSet operator|(CharacterSet a, const CharacterSet& b)
{
    a |= b;
    return a;
}

}  // namespace

TEST(PatternCompiler, TopLevelElementsAndLiterals)
{
    aWildcard list = Compile("*.CSV");
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[0].Kind, WildcardKind::Run);
    EXPECT_FALSE(list[0].Mandatory);
    EXPECT_EQ(list[1].Kind, WildcardKind::Literal);
    EXPECT_EQ(list[1].Literal, ".CSV");
    // For a literal the count is its length in characters, here 4 for ".CSV".
    EXPECT_EQ(list[1].MaxCount, 4);
    EXPECT_TRUE(list[1].Mandatory);

    // "\s" stands for a blank, an escaped ";" is plain text, and closers without an opener stay in
    // the literal.
    for (const auto& [pattern, literal] : std::vector<std::pair<std::string, std::string>>{
             {"a\\*b", "a*b"}, {"x\\sy", "x y"}, {"a)b]c", "a)b]c"}, {"p\\;q", "p;q"}}) {
        list = Compile(pattern);
        ASSERT_EQ(list.size(), 1u) << pattern;
        EXPECT_EQ(list[0].Literal, literal) << pattern;
    }

    // An unknown option group compiles to nothing; an unclosed group is dropped.
    list = Compile("ab(X;c)d");
    // The dropped group still separates its neighbours: the result is "ab" and "d", not one
    // literal "abd".
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[0].Literal, "ab");
    EXPECT_EQ(list[1].Literal, "d");
    EXPECT_TRUE(Compile("(X;abc)").empty());
    // The empty lower limit is no number, so the whole group gives no element.
    EXPECT_TRUE(Compile("(N;;100)").empty());
    ASSERT_EQ(Compile("ab{x;y").size(), 1u);
    ASSERT_EQ(Compile("ab[09").size(), 1u);
}

TEST(PatternCompiler, CharacterClasses)
{
    // The part before the colon gives order and count, where "%" means one or more. After it, two
    // rising characters form a range, so "az" covers all the letters from a to z.
    aWildcard list = Compile("[I%:az;09]");
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0].Kind, WildcardKind::CharClass);
    EXPECT_EQ(list[0].Allowed, Range('a', 'z') | Range('0', '9'));
    EXPECT_EQ(list[0].MinCount, 1);
    EXPECT_EQ(list[0].MaxCount, kUnboundedCount);
    EXPECT_TRUE(list[0].Greedy);

    // An entry that is only "!" ends the list, so the escaped ";" is never excluded.
    list = Compile("[3:!;\\;]");
    ASSERT_EQ(list.size(), 1u);
    EXPECT_TRUE(list[0].Allowed.Empty());
    EXPECT_TRUE(list[0].Excluded.Empty());
    EXPECT_EQ(list[0].MinCount, 3);
    EXPECT_EQ(list[0].MaxCount, 3);

    // Nothing before the colon means zero or one, which also makes the element optional.
    list = Compile("[:ab]");
    EXPECT_EQ(list[0].Allowed, CharacterSet::Of("ab"));
    EXPECT_EQ(list[0].MinCount, 0);
    EXPECT_EQ(list[0].MaxCount, 1);
    EXPECT_FALSE(list[0].Mandatory);
    EXPECT_EQ(Compile("[ba]")[0].Allowed, CharacterSet::Of("ab"));  // no range: b is not below a

    // "2-" is a lower limit without an upper one. "?a" enters both Allowed and Required, while
    // "!x" enters only Excluded.
    list = Compile("[E2-:?a;!x;cz]");
    EXPECT_FALSE(list[0].Greedy);
    EXPECT_EQ(list[0].MinCount, 2);
    EXPECT_EQ(list[0].MaxCount, kUnboundedCount);
    EXPECT_EQ(list[0].Allowed, CharacterSet::Of("a") | Range('c', 'z'));
    EXPECT_EQ(list[0].Required, CharacterSet::Of("a"));
    EXPECT_EQ(list[0].Excluded, CharacterSet::Of("x"));
    // A missing lower limit counts as 1, not 0, so "-5" means one to five.
    EXPECT_EQ(Compile("[-5:a]")[0].MinCount, 1);
    EXPECT_EQ(Compile("[-5:a]")[0].MaxCount, 5);

    list = Compile("#");  // one or more digits, longest first
    EXPECT_EQ(list[0].Allowed, Range('0', '9'));
    EXPECT_EQ(list[0].MinCount, 1);
    EXPECT_EQ(list[0].MaxCount, kUnboundedCount);
    EXPECT_TRUE(list[0].Greedy);
}

TEST(PatternCompiler, ItemsAndLengthsHoldCharactersNotBytes)
{
    EXPECT_EQ(Compile("[äöü]")[0].Allowed, CharacterSet::Of("üöä"));
    EXPECT_FALSE(Compile("[äöü]")[0].Allowed.Contains(0xC3));  // no stray first byte
    EXPECT_EQ(Compile("[àÿ]")[0].Allowed, Range(U'à', U'ÿ'));
    // Both ends belong to the range: U+00E0 to U+00FF is 0xFF - 0xE0 + 1 = 32 characters. The
    // falling pair below is just two single characters.
    EXPECT_EQ(Compile("[àÿ]")[0].Allowed.Size(), 32u);
    EXPECT_EQ(Compile("[ÿà]")[0].Allowed.Size(), 2u);
    EXPECT_EQ(Compile("[?ő;!\\ű]")[0].Required, CharacterSet::Of("ő"));
    EXPECT_EQ(Compile("[?ő;!\\ű]")[0].Excluded, CharacterSet::Of("ű"));  // escaped too

    // "Gräber" has six characters but seven UTF-8 bytes; the count must be 6.
    EXPECT_EQ(Compile("(F;Gräber;80)")[0].MaxCount, 6);
    const aWildcard number = Compile("(N;0;1;·;°)");
    ASSERT_EQ(number.size(), 1u);
    EXPECT_EQ(number[0].DecimalChar, U'·');
    EXPECT_TRUE(Compile("(N;0;1;·°)").empty());  // two characters
}

TEST(PatternCompiler, GroupsAndOptions)
{
    // The semicolon before the closer adds no empty third alternative.
    aWildcard list = Compile("{Typ;Form;}");
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0].Kind, WildcardKind::Alternatives);
    ASSERT_EQ(list[0].Children.size(), 2u);
    // The first index picks the alternative, the second an element within its sequence.
    EXPECT_EQ(list[0].Children[1][0].Literal, "Form");

    // Separators inside the inner brackets belong to the inner group; splitting at each ";" would
    // give five parts instead of two.
    list = Compile("{a;(R;x;1;2)}");
    ASSERT_EQ(list[0].Children.size(), 2u);
    EXPECT_EQ(list[0].Children[1][0].Kind, WildcardKind::Repetition);

    list = Compile("(R;[09];1;3)");
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0].Kind, WildcardKind::Repetition);
    EXPECT_EQ(list[0].MinCount, 1);
    EXPECT_EQ(list[0].MaxCount, 3);
    EXPECT_TRUE(list[0].Greedy);
    EXPECT_EQ(list[0].Children[0][0].Kind, WildcardKind::CharClass);
    EXPECT_FALSE(Compile("(RE;[09];1;3)")[0].Greedy);
    // A lower count that is no number becomes 0, and 2.7 is cut to 2 rather than rounded.
    EXPECT_EQ(Compile("(R;a;x;2.7)")[0].MinCount, 0);
    EXPECT_EQ(Compile("(R;a;x;2.7)")[0].MaxCount, 2);

    list = Compile("(N;0;100;,;%)");
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0].Kind, WildcardKind::Number);
    EXPECT_EQ(list[0].MinValue, 0.0);
    EXPECT_EQ(list[0].MaxValue, 100.0);
    EXPECT_EQ(list[0].DecimalChar, U',');
    EXPECT_EQ(list[0].Literal, "%");
    EXPECT_EQ(Compile("(n;-1.5;2e3)")[0].MinValue, -1.5);
    EXPECT_EQ(Compile("(n;-1.5;2e3)")[0].DecimalChar, U'.');
    // Two characters in the decimal field reject the element instead of falling back to the
    // default ".".
    EXPECT_TRUE(Compile("(N;1;2;,,)").empty());

    list = Compile("(F;Kreis;80)");
    EXPECT_EQ(list[0].Kind, WildcardKind::Fuzzy);
    // A fuzzy element uses the counts differently: MaxCount is the text length, MinCount the
    // required percentage.
    EXPECT_EQ(list[0].MaxCount, 5);
    EXPECT_EQ(list[0].MinCount, 80);
    // Unlike a bad repetition count, a percentage that is no number drops the element.
    EXPECT_TRUE(Compile("(F;Kreis;viel)").empty());

    list = Compile("<a(C;b)>");
    EXPECT_EQ(list[0].Kind, WildcardKind::Negated);
    ASSERT_EQ(list[0].Children[0].size(), 2u);
    EXPECT_EQ(list[0].Children[0][1].Kind, WildcardKind::CaseBlind);
}

TEST(PatternCompiler, CapturesAreNumberedInMarkOrderAndBounded)
{
    aWildcard list = Compile("@*.gif");
    // "@" adds no element of its own; it marks the one that follows.
    EXPECT_TRUE(list[0].Capture);
    EXPECT_EQ(list[0].CaptureIndex, 1);
    EXPECT_FALSE(list[1].Capture);

    // The group gets its number before the elements inside it.
    CompileState state;
    list = Compile("a@{x;@y}@b", &state);
    ASSERT_EQ(list.size(), 3u);
    EXPECT_EQ(list[1].CaptureIndex, 1);
    EXPECT_EQ(list[1].Children[1][0].CaptureIndex, 2);
    EXPECT_EQ(list[2].CaptureIndex, 3);
    EXPECT_EQ(state.CaptureCounter, 3);

    std::string many;
    for (int i = 0; i < 300; ++i)
        many += "@?";
    // The state is overwritten, so the 3 captures from above do not count here. Marks past the
    // limit lose their number, but their elements stay in the list: index 254 holds capture 255
    // and index 255 holds none.
    list = Compile(many, &state);
    EXPECT_EQ(state.CaptureCounter, kMaxCaptures);
    EXPECT_EQ(list[254].CaptureIndex, 255);
    EXPECT_FALSE(list[255].Capture);
}

TEST(PatternCompiler, BracketsBeyondTheNestingLimitAreOrdinaryCharacters)
{
    // 101 openers: the last is ordinary text, so the 101st closer ends up
    // outside the group as a literal.
    const std::string pattern = std::string(101, '<') + "a" + std::string(101, '>');
    aWildcard list = Compile(pattern);
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[0].Kind, WildcardKind::Negated);
    EXPECT_EQ(list[1].Literal, ">");

    std::string field;
    // No opener is closed, so the ";" still lies inside brackets and a second field does not
    // exist. Taken as a separator, it would give "x".
    GetPatternField(std::string(150, '(') + ";x", 2, true, field);
    EXPECT_EQ(field, "");
}

TEST(PatternCompiler, EscapesRoundTrip)
{
    std::string r;
    EncodeEscapes("\\:x", r);
    EXPECT_EQ(r, "\\$3Ax");
    // Source and target are the same string, so decoding must cope with overwriting its own input.
    DecodeEscapes(r, r);
    EXPECT_EQ(r, ":x");
    DecodeEscapes("a\\b", r);
    EXPECT_EQ(r, "ab");
    EncodeEscapes("\\c\\l\\s\\t\\*\\C", r);
    // Lower-case c, l, s and t stand for CR, LF, blank and tab; capital C is just itself, 0x43.
    EXPECT_EQ(r, "\\$0D\\$0A\\$20\\$09\\$2A\\$43");
    DecodeEscapes(r, r);
    EXPECT_EQ(r, "\r\n \t*C");
    EncodeEscapes("ab\\", r);
    EXPECT_EQ(r, "ab\\");
    DecodeEscapes("$41\\$4a\\$4", r);  // "$" without backslash is ordinary; "\$4" is no code
    EXPECT_EQ(r, "$41J$4");

    // Covers NUL, the backslash itself and bytes from 128 up, which are negative where char is
    // signed and must still give two hex digits. The four letters with a meaning of their own are
    // skipped because they do not decode to themselves.
    for (int code = 0; code < 256; ++code) {
        const char c = static_cast<char>(code);
        if (c == 'c' || c == 'l' || c == 's' || c == 't')
            continue;
        std::string encoded;
        EncodeEscapes(std::string("\\") + c, encoded);
        DecodeEscapes(encoded, r);
        EXPECT_EQ(r, std::string(1, c)) << code;
    }
}

TEST(PatternCompiler, GetPatternFieldWithAndWithoutBrackets)
{
    struct Case {
        std::string s;
        int n;
        bool bracketAware;
        std::string expected;
    };
    for (const auto& c : std::vector<Case>{
             {"a;(b;c);d", 2, true, "(b;c)"},
             {"a;(b;c);d", 2, false, "(b"},
             {"a;(b;c);d", 3, true, "d"},
             {"a;(b;c);d", 4, true, ""},
             {"a;;c", 2, false, ""},
             {"x(y];z);w", 1, true, "x(y];z)"},  // only the innermost closer counts
             {"{a;<b;c>};[d;e]", 2, true, "[d;e]"},
             {"", 1, true, ""},
         }) {
        // The old content shows that a missing or empty field clears the target.
        std::string field = "old";
        GetPatternField(c.s, c.n, c.bracketAware, field);
        EXPECT_EQ(field, c.expected) << c.s << " " << c.n;
    }
}

TEST(PatternCompiler, NumbersAreReadWithoutTheLocale)
{
    double value = 0;
    for (const auto& [text, expected] : std::vector<std::pair<std::string, double>>{
             {"1.5", 1.5}, {" -2e3 ", -2000}, {"+.5", 0.5}, {"5.", 5}, {"100", 100}}) {
        EXPECT_TRUE(ParsePatternNumber(text, value)) << text;
        EXPECT_EQ(value, expected) << text;
    }
    // "inf" and "nan" are refused although strtod would read them, and "1e999" because it exceeds
    // the range of a double.
    for (const std::string text : {"", "1,5", "inf", "nan", "--1", "1e999", "1.5x", "."})
        EXPECT_FALSE(ParsePatternNumber(text, value)) << text;
}
