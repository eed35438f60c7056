/*
 * Turns pattern text into a list of WildcardRec nodes, in which groups hold child lists of their
 * own. CompilePattern reads one character at a time, collects plain text into literal nodes and
 * hands items to CompileItem and option groups to CompileOption, which calls back into
 * CompilePattern for nested patterns. Escapes travel in the hex form that EncodeEscapes writes, so
 * structure is found first and DecodeEscapes runs on the pieces cut out. One CompileState passes
 * through the whole recursion and carries the capture numbering. An option group whose required
 * fields are missing or unreadable adds no node and reports nothing.
 */
#include "core/pattern_compiler.h"

#include "core/string_routines.h"
#include "core/text_encoding.h"

#include <algorithm>
#include <charconv>
#include <cmath>

namespace core {

namespace {

bool IsHexDigit(char c)
{
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

int HexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    return c - 'A' + 10;
}

// The closer of an opening bracket, or 0 when c opens nothing. withItems
// also counts "[" (field splitting); the top-level reader handles "[" itself.
char CloserOf(char c, bool withItems)
{
    switch (c) {
    case '(':
        return ')';
    case '<':
        return '>';
    case '{':
        return '}';
    case '[':
        return withItems ? ']' : '\0';
    default:
        return '\0';
    }
}

// Closers and ";" are absent, so a stray ")" or "]" outside a group is plain literal text.
bool IsSpecial(char c)
{
    switch (c) {
    case '#':
    case '%':
    case '(':
    case '*':
    case '<':
    case '?':
    case '@':
    case '[':
    case '_':
    case '{':
        return true;
    default:
        return false;
    }
}

// Fields are split before decoding, so an escaped ";" written as "\$3B" stays inside its field
// instead of starting the next one.
std::string DecodedField(std::string_view s, int n, bool bracketAware)
{
    std::string raw;
    GetPatternField(s, n, bracketAware, raw);
    std::string decoded;
    DecodeEscapes(raw, decoded);
    return decoded;
}

// A count of an option group: a number cut to a whole number within the
// 32-bit range, or fallback when the text is not a number.
std::int32_t WholeCount(std::string_view text, std::int32_t fallback)
{
    double value = 0;
    if (!ParsePatternNumber(text, value))
        return fallback;
    // Converting a double outside the 32-bit range is undefined, so both ends are clamped before
    // the cast; "2.9" becomes 2 and "-2.9" becomes -2.
    const double cut = std::trunc(value);
    if (cut >= 2147483647.0)
        return kUnboundedCount;
    if (cut <= -2147483648.0)
        return -2147483647 - 1;
    return static_cast<std::int32_t>(cut);
}

// The count text of an item ("%", "*", "?", "_", n or n-m).
void ApplyItemCount(WildcardRec& element, std::string_view count)
{
    if (count == "%") {
        element.MinCount = 1;
        element.MaxCount = kUnboundedCount;
    } else if (count == "*") {
        element.MinCount = 0;
        element.MaxCount = kUnboundedCount;
    } else if (count == "?") {
        element.MinCount = 1;
        element.MaxCount = 1;
    } else if (count == "_") {
        element.MinCount = 0;
        element.MaxCount = 1;
    } else if (const auto dash = count.find('-'); dash != std::string_view::npos) {
        // Each end falls back on its own when it does not convert: the low end to 1, the high end
        // to kUnboundedCount. "2-5" gives 2 and 5.
        std::int32_t low = 0;
        std::int32_t high = 0;
        element.MinCount = TryConvertInteger(count.substr(0, dash), low) ? low : 1;
        element.MaxCount = TryConvertInteger(count.substr(dash + 1), high) ? high : kUnboundedCount;
    } else {
        std::int32_t n = 0;
        element.MinCount = element.MaxCount = TryConvertInteger(count, n) ? n : 1;
    }
    element.Mandatory = element.MinCount > 0;
}

}  // namespace

CharacterSet CharacterSet::Of(std::string_view utf8)
{
    CharacterSet set;
    for (std::size_t i = 0; i < utf8.size();)
        set.Add(NextCharacter(utf8, i));
    return set;
}

// Keeps ranges_ sorted, disjoint and with a gap between neighbours, which Contains relies on.
// Adding d-f to {a-c, x-z} absorbs a-c, since c + 1 is not below d, then places a-f ahead of x-z.
// A reversed range adds nothing.
void CharacterSet::AddRange(char32_t from, char32_t to)
{
    if (from > to)
        return;
    // Merge with every range that overlaps or touches from..to.
    std::vector<std::pair<char32_t, char32_t>> merged;
    merged.reserve(ranges_.size() + 1);
    bool placed = false;
    for (const auto& range : ranges_) {
        if (range.second + 1 < from) {
            merged.push_back(range);
        } else if (to + 1 < range.first) {
            if (!placed) {
                merged.emplace_back(from, to);
                placed = true;
            }
            merged.push_back(range);
        } else {
            from = std::min(from, range.first);
            to = std::max(to, range.second);
        }
    }
    if (!placed)
        merged.emplace_back(from, to);
    ranges_ = std::move(merged);
}

CharacterSet& CharacterSet::operator|=(const CharacterSet& other)
{
    for (const auto& [from, to] : other.ranges_)
        AddRange(from, to);
    return *this;
}

bool CharacterSet::Contains(char32_t c) const
{
    // Finds the first range that starts after c; the one before it is the only range that can hold
    // c. In {a-f, x-z}, "m" is checked against a-f and fails because it is past f.
    const auto after = std::upper_bound(ranges_.begin(), ranges_.end(), c,
                                        [](char32_t value, const auto& range) { return value < range.first; });
    return after != ranges_.begin() && c <= std::prev(after)->second;
}

std::uint64_t CharacterSet::Size() const
{
    std::uint64_t size = 0;
    for (const auto& [from, to] : ranges_)
        size += static_cast<std::uint64_t>(to - from) + 1;
    return size;
}

// Rewrites each backslash pair as a backslash, "$" and two hex digits, so "\(" becomes "\$28" and
// the pattern readers no longer see an escaped bracket as structure. Run it once per pattern: a
// second pass turns "\$28" into "\$2428", which decodes to "$28" instead of "(".
void EncodeEscapes(std::string_view s, std::string& r)
{
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string result;
    result.reserve(s.size() + s.size() / 2);
    for (std::size_t i = 0; i < s.size(); ++i) {
        if (s[i] != '\\' || i + 1 >= s.size()) {
            result += s[i];
            continue;
        }
        result += '\\';
        const char c = s[++i];
        switch (c) {
        case 'c':
            result += "$0D";
            break;
        case 'l':
            result += "$0A";
            break;
        case 's':
            result += "$20";
            break;
        case 't':
            result += "$09";
            break;
        default: {
            // Only one byte is encoded. The remaining bytes of a multi-byte UTF-8 character follow
            // unchanged, and decoding joins them again.
            const auto code = static_cast<unsigned char>(c);
            result += '$';
            result += kHex[code >> 4];
            result += kHex[code & 0x0F];
        }
        }
    }
    r = std::move(result);
}

void DecodeEscapes(std::string_view s, std::string& r)
{
    std::string result;
    result.reserve(s.size());
    for (std::size_t i = 0; i < s.size(); ++i) {
        if (s[i] != '\\') {
            result += s[i];
            continue;
        }
        // Needs all four bytes of the hex form; otherwise the backslash is dropped and the next
        // character is taken literally, so "\x" gives "x". A backslash at the very end vanishes.
        if (i + 3 < s.size() && s[i + 1] == '$' && IsHexDigit(s[i + 2]) && IsHexDigit(s[i + 3])) {
            result += static_cast<char>(HexValue(s[i + 2]) * 16 + HexValue(s[i + 3]));
            i += 3;
        } else if (i + 1 < s.size()) {
            result += s[++i];
        }
    }
    r = std::move(result);
}

// Copies field n, counted from 1, of a ";" list. A field past the end comes back empty, just like
// an empty one, and callers use that as the end mark. With bracketAware the fields of
// "R;(N;1;9);2" are "R", "(N;1;9)" and "2"; without it the second is "(N".
void GetPatternField(std::string_view s, int n, bool bracketAware, std::string& field)
{
    std::string result;
    std::vector<char> closers;
    int counter = 1;
    for (const char c : s) {
        if (bracketAware) {
            if (!closers.empty() && c == closers.back())
                closers.pop_back();
            else if (const char closer = CloserOf(c, true); closer && closers.size() < kMaxBracketDepth)
                closers.push_back(closer);
        }
        if (c == ';' && closers.empty()) {
            if (++counter > n)
                break;
            continue;
        }
        if (counter == n)
            result += c;
    }
    field = std::move(result);
}

// Appends a node and lets it consume a waiting "@". Groups call this before compiling their
// children, so outer captures get lower numbers: with the counter at 0, "@{@a;b}" numbers the
// group 1 and "a" 2.
WildcardRec& AddWildcardNode(aWildcard& list, CompileState& state)
{
    WildcardRec& element = list.emplace_back();
    if (state.PendingCapture) {
        element.Capture = true;
        element.CaptureIndex = ++state.CaptureCounter;
        state.PendingCapture = false;
    }
    return element;
}

// Clears list but not state, because nested calls must continue the capture numbering; an
// outermost call for a new pattern therefore needs a fresh state. Each call has its own buffer, so
// text passed down from the caller's buffer stays intact until the call returns.
void CompilePattern(aWildcard& list, std::string_view pattern, CompileState& state)
{
    list.clear();
    std::string buffer;
    std::vector<char> closers;  // the bracket depth is its size
    bool inItem = false;

    auto flushLiteral = [&] {
        if (buffer.empty())
            return;
        WildcardRec& element = AddWildcardNode(list, state);
        element.Kind = WildcardKind::Literal;
        element.Mandatory = true;
        DecodeEscapes(buffer, element.Literal);
        // Length in bytes, unlike the fuzzy node, whose MaxCount is in characters: a two-byte "é"
        // counts 2 here.
        element.MaxCount = static_cast<std::int32_t>(element.Literal.size());
        buffer.clear();
    };

    auto finishGroup = [&](char closer) {
        if (closer == ')') {
            CompileOption(list, buffer, state);
        } else if (closer == '>') {
            WildcardRec& element = AddWildcardNode(list, state);
            element.Kind = WildcardKind::Negated;
            element.Mandatory = true;
            element.Children.resize(1);
            CompilePattern(element.Children[0], buffer, state);
        } else {
            WildcardRec& element = AddWildcardNode(list, state);
            element.Kind = WildcardKind::Alternatives;
            element.Mandatory = true;
            std::string way;
            // An empty way ends the list, so "{a;;b}" keeps only "a".
            for (int k = 1;; ++k) {
                GetPatternField(buffer, k, true, way);
                if (way.empty())
                    break;
                CompilePattern(element.Children.emplace_back(), way, state);
            }
        }
        buffer.clear();
    };

    for (const char c : pattern) {
        if (inItem) {
            if (c == ']') {
                CompileItem(list, buffer, state);
                buffer.clear();
                inItem = false;
            } else {
                buffer += c;
            }
            continue;
        }
        if (!closers.empty()) {
            if (c == closers.back()) {
                closers.pop_back();
                // Only the outermost closer ends the group; inner brackets stay in buffer for the
                // recursive call to read.
                if (closers.empty()) {
                    finishGroup(c);
                    continue;
                }
            } else if (const char closer = CloserOf(c, false); closer && closers.size() < kMaxBracketDepth) {
                closers.push_back(closer);
            }
            buffer += c;
            continue;
        }
        if (!IsSpecial(c)) {
            buffer += c;
            continue;
        }
        // Must run before "@" sets PendingCapture, or the literal in front would take the capture:
        // "ab@cd" gives a plain "ab" and a captured "cd".
        flushLiteral();
        switch (c) {
        case '?':
        case '_': {
            WildcardRec& element = AddWildcardNode(list, state);
            element.Kind = WildcardKind::Single;
            element.Mandatory = c == '?';
            break;
        }
        case '%':
        case '*': {
            WildcardRec& element = AddWildcardNode(list, state);
            element.Kind = WildcardKind::Run;
            element.Mandatory = c == '%';
            break;
        }
        case '#': {
            // One or more digits, longest first.
            WildcardRec& element = AddWildcardNode(list, state);
            element.Kind = WildcardKind::CharClass;
            element.Mandatory = true;
            element.Allowed.AddRange(U'0', U'9');
            element.MinCount = 1;
            element.MaxCount = kUnboundedCount;
            element.Greedy = true;
            break;
        }
        case '@':
            // At the limit "@" is ignored, though it has still split the literal around it. Once
            // set, the flag waits for the next node added, even one outside the current group.
            if (state.CaptureCounter < kMaxCaptures)
                state.PendingCapture = true;
            break;
        case '[':
            inItem = true;
            break;
        default:  // "(", "<", "{"
            closers.push_back(CloserOf(c, false));
            break;
        }
    }
    // A group or an item still open at the end is dropped.
    if (!inItem && closers.empty())
        flushLiteral();
}

// Reads "options:entries". "[I2-4:09]" yields a greedy class of 2 to 4 digits; no colon means
// exactly one character, and a leading colon makes that one character optional.
void CompileItem(aWildcard& list, std::string_view itemText, CompileState& state)
{
    WildcardRec& element = AddWildcardNode(list, state);
    element.Kind = WildcardKind::CharClass;
    element.Mandatory = true;
    element.MaxCount = 1;
    element.MinCount = 1;
    element.Greedy = false;

    std::string_view entries = itemText;
    if (const auto colon = itemText.find(':'); colon != std::string_view::npos) {
        std::string_view options = itemText.substr(0, colon);
        entries = itemText.substr(colon + 1);
        if (options.empty()) {
            element.MinCount = 0;
            element.Mandatory = false;
        } else {
            if (options[0] == 'E' || options[0] == 'e') {
                element.Greedy = false;
                options.remove_prefix(1);
            } else if (options[0] == 'I' || options[0] == 'i') {
                element.Greedy = true;
                options.remove_prefix(1);
            }
            if (!options.empty())
                ApplyItemCount(element, options);
        }
    }

    std::string raw;
    std::string chars;
    for (int k = 1;; ++k) {
        GetPatternField(entries, k, false, raw);
        if (raw.empty())
            break;
        std::string_view text = raw;
        // The prefix is read before decoding, so an escaped "!" or "?" is an ordinary member.
        const char prefix = (text[0] == '!' || text[0] == '?') ? text[0] : '\0';
        if (prefix)
            text.remove_prefix(1);
        DecodeEscapes(text, chars);
        // An entry that is empty once its prefix is gone ends the list.
        if (chars.empty())
            break;
        // Two characters in rising order are a range; a byte that is no
        // UTF-8 never bounds one.
        const std::u32string characters = Characters(chars);
        CharacterSet set;
        if (characters.size() == 2 && characters[0] < characters[1] && characters[1] < kStrayByte)
            set.AddRange(characters[0], characters[1]);
        else
            set = CharacterSet::Of(chars);
        if (prefix == '!') {
            element.Excluded |= set;
        } else {
            element.Allowed |= set;
            if (prefix == '?')
                element.Required |= set;
        }
    }
}

// Each case checks its required fields before adding a node, so a refused group neither leaves a
// half-filled node nor uses up a waiting capture, which then goes to the next node. An unknown
// letter is refused in the same way.
void CompileOption(aWildcard& list, std::string_view groupText, CompileState& state)
{
    const std::string option = DecodedField(groupText, 1, false);
    if (option.empty())
        return;
    const char letter = static_cast<char>(option[0] >= 'a' && option[0] <= 'z' ? option[0] - 'a' + 'A' : option[0]);
    const bool shortestFirst = option.size() >= 2 && (option[1] == 'E' || option[1] == 'e');

    switch (letter) {
    case 'C': {
        std::string sub;
        // Taken raw because CompilePattern decodes it; decoding here would turn "\$28" into a live
        // "(".
        GetPatternField(groupText, 2, true, sub);
        if (sub.empty())
            return;
        WildcardRec& element = AddWildcardNode(list, state);
        element.Kind = WildcardKind::CaseBlind;
        element.Mandatory = false;
        element.Greedy = true;
        element.Children.resize(1);
        CompilePattern(element.Children[0], sub, state);
        return;
    }
    case 'F': {
        const std::string reference = DecodedField(groupText, 2, false);
        std::int32_t threshold = 0;
        if (reference.empty() || !TryConvertInteger(DecodedField(groupText, 3, false), threshold))
            return;
        WildcardRec& element = AddWildcardNode(list, state);
        element.Kind = WildcardKind::Fuzzy;
        element.Mandatory = true;
        element.Literal = reference;
        // This kind reuses the count fields: MinCount holds the threshold and MaxCount the length
        // of the reference in characters.
        element.MaxCount = static_cast<std::int32_t>(CountCharacters(reference));
        element.MinCount = threshold;
        element.Greedy = !shortestFirst;
        return;
    }
    case 'N': {
        double low = 0;
        double high = 0;
        // Field 4 may hold at most one character, with "." as the default: "N;1;50;," stores 1, 50
        // and a decimal comma.
        const std::u32string decimal = Characters(DecodedField(groupText, 4, false));
        if (!ParsePatternNumber(DecodedField(groupText, 2, false), low) ||
            !ParsePatternNumber(DecodedField(groupText, 3, false), high) || decimal.size() > 1)
            return;
        WildcardRec& element = AddWildcardNode(list, state);
        element.Kind = WildcardKind::Number;
        element.Mandatory = true;
        element.Greedy = true;
        element.MinValue = low;
        element.MaxValue = high;
        element.DecimalChar = decimal.empty() ? U'.' : decimal[0];
        element.Literal = DecodedField(groupText, 5, false);
        return;
    }
    case 'R': {
        std::string sub;
        GetPatternField(groupText, 2, true, sub);
        if (sub.empty())
            return;
        std::string low;
        std::string high;
        // Read with the same bracket awareness as field 2, or a ";" inside the repeated pattern
        // would shift the field numbers. "R;ab;2;5" stores 2 and 5; missing counts become 0 and
        // kUnboundedCount.
        GetPatternField(groupText, 3, true, low);
        GetPatternField(groupText, 4, true, high);
        WildcardRec& element = AddWildcardNode(list, state);
        element.Kind = WildcardKind::Repetition;
        element.Mandatory = false;
        element.Greedy = !shortestFirst;
        element.MinCount = WholeCount(low, 0);
        element.MaxCount = WholeCount(high, kUnboundedCount);
        element.Children.resize(1);
        CompilePattern(element.Children[0], sub, state);
        return;
    }
    default:
        return;
    }
}

bool ParsePatternNumber(std::string_view text, double& value)
{
    while (!text.empty() && text.front() == ' ')
        text.remove_prefix(1);
    while (!text.empty() && text.back() == ' ')
        text.remove_suffix(1);
    bool negative = false;
    // The sign is taken by hand because from_chars refuses a leading "+".
    if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
        negative = text.front() == '-';
        text.remove_prefix(1);
    }
    // Digits or a decimal point must follow; from_chars alone would also take
    // "inf", "nan" and a second sign.
    if (text.empty() || !((text.front() >= '0' && text.front() <= '9') || text.front() == '.'))
        return false;
    double parsed = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), parsed);
    // The whole text must be consumed, so "5x" fails; so does "1e999", which is out of range. The
    // caller's value is written only after both checks pass.
    if (error != std::errc() || end != text.data() + text.size())
        return false;
    value = negative ? -parsed : parsed;
    return true;
}

}  // namespace core
