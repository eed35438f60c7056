#pragma once
// The suite's own wildcard pattern language and its compilation into a list
// of elements. A pattern such as "*.CSV", "Plan[I%:09].txt" or
// "{Typ;Form}(R;[az];1;3)" is first escape-coded (EncodeEscapes), then
// compiled (CompilePattern); the matcher (pattern_matcher.h) walks the list.
// Compilation never fails: text that does not fit a construct becomes
// literal text or is ignored.
//
// Special characters at the top level: "#" digits, "%" one or more
// characters, "(" option group, "*" any characters, "<" negated group,
// "?" one character, "@" capture mark, "[" character class, "_" one
// character or none, "{" alternatives. A backslash protects the character
// after it; "\c", "\l", "\s" and "\t" are CR, LF, blank and tab.
//
// Patterns and texts are UTF-8. What a pattern counts is characters: "?" and
// "_" take one character, item sets and ranges hold characters, counts and
// the length of a fuzzy reference are numbers of characters. The special
// characters and delimiters are ASCII, so the compiler reads the pattern
// byte by byte; a literal keeps its bytes.

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace core {

enum class WildcardKind : std::uint8_t {
    Literal = 0,       // "text"
    Single = 1,        // "?" (Mandatory) or "_"
    Run = 2,           // "%" (Mandatory) or "*"
    CharClass = 3,     // "[...]" and "#"
    Alternatives = 4,  // "{a;b;...}"
    Negated = 5,       // "<...>"
    Number = 6,        // "(N;low;high;decimal;extra)"
    Repetition = 7,    // "(R;pattern;min;max)"
    CaseBlind = 8,     // "(C;pattern)"
    Fuzzy = 9,         // "(F;text;percent)"
};

// A set of characters (code points, or text_encoding.h's kStrayByte values
// for bytes that are no UTF-8), kept as sorted, disjoint ranges.
class CharacterSet {
public:
    // The set of the characters of a UTF-8 text.
    static CharacterSet Of(std::string_view utf8);

    void Add(char32_t c) { AddRange(c, c); }
    void AddRange(char32_t from, char32_t to);
    CharacterSet& operator|=(const CharacterSet& other);

    bool Contains(char32_t c) const;
    bool Empty() const { return ranges_.empty(); }
    // The number of characters in the set.
    std::uint64_t Size() const;

    bool operator==(const CharacterSet&) const = default;

private:
    std::vector<std::pair<char32_t, char32_t>> ranges_;
};

struct WildcardRec;
using aWildcard = std::vector<WildcardRec>;

// Largest count of a class or repetition ("no upper bound").
inline constexpr std::int32_t kUnboundedCount = 2147483647;
// Capture marks beyond this number are ignored.
inline constexpr int kMaxCaptures = 255;
// Brackets nested deeper than this are ordinary characters.
inline constexpr int kMaxBracketDepth = 100;

// One compiled element.
struct WildcardRec {
    std::string Literal;  // Literal: the text; Fuzzy: reference text; Number: extra characters
    std::vector<aWildcard> Children;  // Negated, Repetition, CaseBlind: one list; Alternatives: one per way
    bool Mandatory = false;           // false: the element may match nothing at the end of the text
    bool Capture = false;
    std::int32_t CaptureIndex = 0;    // 1..255 when Capture
    std::int32_t MatchPos = 0;        // set by the matcher: 0-based offset from the start position
    std::string MatchText;            // set by the matcher: the text the element matched
    WildcardKind Kind = WildcardKind::Literal;
    CharacterSet Allowed;   // CharClass: characters that may occur (empty: any)
    CharacterSet Excluded;  // CharClass: characters that may not occur
    CharacterSet Required;  // CharClass: characters that must each occur at least once
    // CharClass, Repetition: largest count; Literal: length in bytes; Fuzzy:
    // length of the reference in characters.
    std::int32_t MaxCount = 0;
    std::int32_t MinCount = 0;  // CharClass, Repetition: smallest count; Fuzzy: threshold percent
    bool Greedy = false;        // CharClass, Repetition, Fuzzy: longest first
    double MinValue = 0;        // Number
    double MaxValue = 0;        // Number
    char32_t DecimalChar = U'.';  // Number
};

// State of one whole compilation, nested groups included: the pending "@"
// mark and the number of captures handed out so far.
struct CompileState {
    bool PendingCapture = false;
    std::int32_t CaptureCounter = 0;
};

// Backslash + character becomes backslash + "$" + two hexadecimal digits of
// the character's code ("\c", "\l", "\s", "\t": CR, LF, blank, tab).
void EncodeEscapes(std::string_view s, std::string& r);
// Drops every backslash; "\$hh" becomes the character with code hh.
void DecodeEscapes(std::string_view s, std::string& r);

// Field number n (from 1) of s split at ";". With bracketAware a ";" inside
// (), <>, [] or {} does not split; the brackets belong to the field.
void GetPatternField(std::string_view s, int n, bool bracketAware, std::string& field);

// Appends a fresh element; it takes the pending capture mark of state.
WildcardRec& AddWildcardNode(aWildcard& list, CompileState& state);

// Compiles an escape-coded pattern into list (cleared first).
void CompilePattern(aWildcard& list, std::string_view pattern, CompileState& state);
// Compiles the text between "[" and "]" into one character-class element.
void CompileItem(aWildcard& list, std::string_view itemText, CompileState& state);
// Compiles the text between "(" and ")" into one element, or into nothing.
void CompileOption(aWildcard& list, std::string_view groupText, CompileState& state);

// A decimal number with "." as decimal point and an optional exponent,
// surrounded by optional blanks; independent of the process locale.
bool ParsePatternNumber(std::string_view text, double& value);

}  // namespace core
