/*
 * Cuts leading digits from suffixes and pads or strips zeros; SplitRange finds the separator and
 * leaves each side to SplitNumber, and IntToZeroStr leaves the padding to ZeroPadLeft.
 */
#include "core/number_padding.h"

#include "core/string_routines.h"
#include "core/text_encoding.h"

namespace core {

namespace {

std::size_t LeadingDigitCount(std::string_view s)
{
    std::size_t n = 0;
    while (n < s.size() && s[n] >= '0' && s[n] <= '9')
        ++n;
    return n;
}

}  // namespace

bool SplitNumber(std::string_view s, std::string& digits, std::string& rest)
{
    // Both results are built before either out-parameter is assigned, so s
    // may view one of them.
    const std::size_t n = LeadingDigitCount(s);
    std::string leading(s.substr(0, n));
    const std::string_view after = s.substr(n);
    std::string tail(after.substr(0, CharactersPrefixLength(after, MaxRestLength)));
    digits = std::move(leading);
    rest = std::move(tail);
    return true;
}

bool SplitLeadingDigits(std::string_view s, std::string& digits, std::string& rest)
{
    return SplitNumber(s, digits, rest);
}

bool SplitRange(std::string_view s, std::string& aDigits, std::string& aRest, std::string& bDigits,
                std::string& bRest, std::string& sep)
{
    // The copy keeps the input readable after the clears below, since s may view one of the
    // outputs.
    const std::string text(s);
    aDigits.clear();
    aRest.clear();
    bDigits.clear();
    bRest.clear();
    sep.clear();
    int p = FindPos(text, ",");
    if (p < 1)
        p = FindPos(text, "-");
    // p is 1-based. A trailing comma is final and the dash is not tried: "3-5," gives aDigits "3"
    // and aRest "-5,".
    if (p < 1 || p == static_cast<int>(text.size())) {
        SplitNumber(text, aDigits, aRest);
        return true;
    }
    const std::string_view view(text);
    const auto index = static_cast<std::size_t>(p - 1);
    sep = text.substr(index, 1);
    SplitNumber(view.substr(0, index), aDigits, aRest);
    const std::string_view after = view.substr(index + 1);
    // The cut comes before the split, so digits use up the limit too: 3 digits leave at most 97
    // characters for bRest, while aRest may have 100.
    SplitNumber(after.substr(0, CharactersPrefixLength(after, MaxRestLength)), bDigits, bRest);
    return true;
}

void ZeroPadLeft(std::string_view s, int width, std::string& r)
{
    std::string padded(s);
    // Text already that long is kept whole: "12345" at width 3 stays "12345".
    if (width > 0 && padded.size() < static_cast<std::size_t>(width))
        padded.insert(0, static_cast<std::size_t>(width) - padded.size(), '0');
    r = std::move(padded);
}

void IntToZeroStr(std::int64_t value, int width, std::string& r)
{
    std::string text;
    bool ok = false;
    IntToStrOk(value, text, 10, ok);
    ZeroPadLeft(text, width, r);
}

void StripLeadingZeros(std::string& s)
{
    const std::size_t n = s.find_first_not_of('0');
    // An empty s has no match either, and erasing its length of 0 does nothing.
    s.erase(0, n == std::string::npos ? s.size() : n);
}

}  // namespace core
