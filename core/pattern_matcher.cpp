#include "core/pattern_matcher.h"

#include "core/case_fold.h"
#include "core/similarity.h"
#include "core/text_encoding.h"

#include <algorithm>
#include <tuple>
#include <vector>

namespace core {

SmIndexRecord SM_INDEX_RECORD;

namespace {

// The recorded position and text of every capture element below a group, so
// that an attempt that is given up leaves no trace in the captures: only the
// final successful path may be reported.
class CaptureSnapshot {
public:
    explicit CaptureSnapshot(std::vector<aWildcard>& lists)
    {
        for (aWildcard& list : lists)
            Collect(list);
    }

    void Restore() const
    {
        for (const auto& [element, pos, text] : saved_) {
            element->MatchPos = pos;
            element->MatchText = text;
        }
    }

private:
    void Collect(aWildcard& list)
    {
        for (WildcardRec& element : list) {
            if (element.Capture)
                saved_.emplace_back(&element, element.MatchPos, element.MatchText);
            for (aWildcard& child : element.Children)
                Collect(child);
        }
    }

    std::vector<std::tuple<WildcardRec*, std::int32_t, std::string>> saved_;
};

// One element's attempt at one offset: its tries of the rest of the list and
// what it records when it is done.
class ElementMatch {
public:
    ElementMatch(aWildcard& list, std::size_t index, std::string_view text, int offset, bool openEnd, bool inverted,
                 bool caseSensitive)
        : list_(list), index_(index), element_(list[index]), text_(text), offset_(offset),
          remaining_(static_cast<int>(text.size()) - offset), openEnd_(openEnd), inverted_(inverted),
          caseSensitive_(caseSensitive), last_(index + 1 == list.size())
    {
    }

    bool Run(int& consumed)
    {
        const bool ok = MatchKind();
        if (ok != inverted_ && recordLength_) {
            const int n = std::clamp(length_, 0, remaining_);
            element_.MatchPos = offset_;
            element_.MatchText = std::string(text_.substr(static_cast<std::size_t>(offset_), static_cast<std::size_t>(n)));
            consumed += n;
        }
        consumed += restConsumed_;
        return ok;
    }

private:
    // The rest of the list at offset + n. The rest's own count of the
    // deciding try is what the element hands on.
    bool Rest(int n, bool recorded = true)
    {
        length_ = n;
        recordLength_ = recorded;
        restConsumed_ = 0;
        return MatchTree(list_, index_ + 1, text_, offset_ + n, restConsumed_, openEnd_, inverted_, caseSensitive_);
    }

    // The open end of a group's child list.
    bool ChildOpenEnd() const { return openEnd_ || !last_; }

    bool MatchChild(aWildcard& child, int offset, int& childConsumed, bool openEnd, bool inverted, bool caseSensitive)
    {
        childConsumed = 0;
        return MatchTree(child, 0, text_, offset, childConsumed, openEnd, inverted, caseSensitive);
    }

    // Byte length of the character that starts i bytes ahead (0 at the end).
    int CharBytes(int i) const
    {
        return static_cast<int>(CharacterLength(text_, static_cast<std::size_t>(offset_ + i)));
    }
    // The character that starts i bytes ahead.
    char32_t CharAt(int i) const
    {
        std::size_t at = static_cast<std::size_t>(offset_ + i);
        return NextCharacter(text_, at);
    }
    // Byte length of the next count characters (fewer at the end of the text).
    int BytesOfCharacters(int count) const
    {
        return static_cast<int>(CharactersPrefixLength(Ahead(remaining_), static_cast<std::size_t>(std::max(count, 0))));
    }
    std::string_view Ahead(int n) const
    {
        return text_.substr(static_cast<std::size_t>(offset_), static_cast<std::size_t>(n));
    }

    bool MatchKind()
    {
        switch (element_.Kind) {
        case WildcardKind::Literal:
            return MatchLiteral();
        case WildcardKind::Single:
            return Rest(CharBytes(0)) || (!element_.Mandatory && Rest(0, false));
        case WildcardKind::Run:
            return MatchRun();
        case WildcardKind::CharClass:
            return MatchClass();
        case WildcardKind::Alternatives:
            return MatchAlternatives();
        case WildcardKind::Negated:
            return MatchNegated();
        case WildcardKind::Number:
            return MatchNumber();
        case WildcardKind::Repetition:
            return MatchRepetition();
        case WildcardKind::CaseBlind:
            return MatchCaseBlind();
        case WildcardKind::Fuzzy:
            return MatchFuzzy();
        }
        return false;
    }

    // The literal's bytes must follow (case folding keeps byte lengths).
    // When they do not, the length is that of as many characters as the
    // literal has, which a negated group passes over.
    bool MatchLiteral()
    {
        const std::string& literal = element_.Literal;
        const int n = static_cast<int>(literal.size());
        if (n <= remaining_) {
            const std::string_view ahead = Ahead(n);
            if (caseSensitive_ ? ahead == literal : UpperCaseFold(ahead) == UpperCaseFold(literal)) {
                length_ = n;
                return Rest(n);
            }
        }
        // Not matched; nothing beyond the end is read.
        length_ = BytesOfCharacters(static_cast<int>(CountCharacters(literal)));
        return false;
    }

    // Runs end only between characters.
    bool MatchRun()
    {
        if (!element_.Mandatory && last_)
            return Rest(remaining_);  // the last "*" takes everything
        int n = element_.Mandatory ? CharBytes(0) : 0;
        while (true) {
            if (Rest(n))
                return true;
            if (n >= remaining_)
                return false;
            n += CharBytes(n);
        }
    }

    bool Accepted(char32_t c) const
    {
        return (element_.Allowed.Empty() || element_.Allowed.Contains(c)) && !element_.Excluded.Contains(c);
    }

    // A run of a character class, grown one character at a time: its length
    // in characters and in bytes, and the required characters it holds.
    struct ClassRun {
        int characters = 0;
        int bytes = 0;
        std::vector<char32_t> required;  // sorted, each once
    };

    // Adds the next character to run when the class accepts it.
    bool Grow(ClassRun& run) const
    {
        if (run.bytes >= remaining_)
            return false;
        const char32_t c = CharAt(run.bytes);
        if (!Accepted(c))
            return false;
        if (element_.Required.Contains(c)) {
            const auto at = std::lower_bound(run.required.begin(), run.required.end(), c);
            if (at == run.required.end() || *at != c)
                run.required.insert(at, c);
        }
        ++run.characters;
        run.bytes += CharBytes(run.bytes);
        return true;
    }

    bool Acceptable(const ClassRun& run) const
    {
        return run.characters >= element_.MinCount && run.characters <= element_.MaxCount &&
               run.required.size() == element_.Required.Size();
    }

    bool MatchClass()
    {
        // Every character takes at least one byte.
        if (element_.Mandatory && element_.MinCount > remaining_)
            return false;
        const int limit = std::clamp(element_.MaxCount, 0, remaining_);
        bool triedZero = false;
        ClassRun run;
        if (element_.Greedy || last_) {
            while (run.characters < limit && Grow(run)) {
            }
            if (Acceptable(run)) {
                triedZero = run.characters == 0;
                if (Rest(run.bytes))
                    return true;
            }
        } else {
            while (run.characters < limit && Grow(run))
                if (Acceptable(run) && Rest(run.bytes))
                    return true;
        }
        return !element_.Mandatory && !triedZero && Rest(0, false);
    }

    bool MatchAlternatives()
    {
        const CaptureSnapshot snapshot(element_.Children);
        for (aWildcard& way : element_.Children) {
            int wayLength = 0;
            const bool matched =
                MatchChild(way, offset_, wayLength, ChildOpenEnd(), inverted_, caseSensitive_);
            length_ = wayLength;
            if (matched && Rest(wayLength))
                return true;
            snapshot.Restore();
        }
        return false;
    }

    bool MatchNegated()
    {
        const CaptureSnapshot snapshot(element_.Children);
        int groupLength = 0;
        const bool matched =
            MatchChild(element_.Children[0], offset_, groupLength, ChildOpenEnd(), !inverted_, caseSensitive_);
        groupLength = std::clamp(groupLength, 0, remaining_);
        length_ = groupLength;
        if (!matched && Rest(groupLength))
            return true;
        snapshot.Restore();
        return false;
    }

    bool MatchNumber()
    {
        // Case folding keeps byte lengths, so positions in compared are
        // positions in the text.
        const std::string_view ahead = Ahead(remaining_);
        const std::string folded = caseSensitive_ ? std::string() : UpperCaseFold(ahead);
        const CharacterSet extra =
            CharacterSet::Of(caseSensitive_ ? element_.Literal : UpperCaseFold(element_.Literal));
        const std::string_view compared = caseSensitive_ ? ahead : std::string_view(folded);
        std::string number;
        std::size_t run = 0;
        while (run < compared.size()) {
            std::size_t next = run;
            const char32_t c = NextCharacter(compared, next);
            if ((c >= U'0' && c <= U'9') || c == U'-')
                number += static_cast<char>(c);
            else if (c == element_.DecimalChar)
                number += '.';
            else if (!extra.Contains(c))
                break;
            run = next;
        }
        length_ = static_cast<int>(run);
        double value = 0;
        return run > 0 && ParsePatternNumber(number, value) && element_.MinValue <= value &&
               value <= element_.MaxValue && Rest(length_);
    }

    bool MatchRepetition()
    {
        const CaptureSnapshot snapshot(element_.Children);
        aWildcard& child = element_.Children[0];
        int total = 0;
        int count = 0;
        // One more repetition from the current end; false when it does not
        // match. A repetition that matches nothing counts, then ends the repeating.
        bool zeroLength = false;
        auto repeat = [&] {
            int length = 0;
            if (!MatchChild(child, offset_ + total, length, true, inverted_, caseSensitive_))
                return false;
            ++count;
            total += length;
            zeroLength = length == 0;
            return true;
        };
        bool ok = false;
        if (element_.Greedy || last_) {
            while (!zeroLength && count < element_.MaxCount && total < remaining_ && repeat()) {
            }
            ok = count >= element_.MinCount && Rest(total);
        } else {
            // Shortest first, starting with no repetition when none is required.
            ok = element_.MinCount <= 0 && Rest(0);
            while (!ok && !zeroLength && count < element_.MaxCount && total < remaining_ && repeat())
                ok = count >= element_.MinCount && Rest(total);
        }
        length_ = total;
        if (!ok)
            snapshot.Restore();
        return ok;
    }

    bool MatchCaseBlind()
    {
        const CaptureSnapshot snapshot(element_.Children);
        int groupLength = 0;
        const bool matched = MatchChild(element_.Children[0], offset_, groupLength, ChildOpenEnd(), inverted_, false);
        length_ = groupLength;
        if (matched && Rest(groupLength))
            return true;
        snapshot.Restore();
        return false;
    }

    // The score of the candidate of the next bytes bytes.
    int Score(const std::string& reference, int bytes) const
    {
        return caseSensitive_ ? Similarity(reference, Ahead(bytes))
                              : Similarity(reference, UpperCaseFold(Ahead(bytes)));
    }

    // Candidates are the next 1, 2, ... characters.
    bool MatchFuzzy()
    {
        const std::string reference = caseSensitive_ ? element_.Literal : UpperCaseFold(element_.Literal);
        const int threshold = element_.MinCount;
        if (element_.Greedy || last_) {
            int kept = 0;
            int keptScore = -1;
            int bytes = 0;
            for (int characters = 1; bytes < remaining_; ++characters) {
                bytes += CharBytes(bytes);
                const int score = Score(reference, bytes);
                if (score >= threshold && score > keptScore) {
                    kept = bytes;
                    keptScore = score;
                }
                if (characters > element_.MaxCount && score < threshold)
                    break;
            }
            length_ = kept;
            return kept > 0 && Rest(kept);
        }
        bool reached = false;
        for (int bytes = CharBytes(0); bytes > 0; bytes += CharBytes(bytes)) {
            reached = reached || Score(reference, bytes) > threshold;
            if (reached && Rest(bytes))
                return true;
            if (bytes >= remaining_)
                break;
        }
        return false;
    }

    aWildcard& list_;
    std::size_t index_;
    WildcardRec& element_;
    std::string_view text_;
    int offset_;
    int remaining_;
    bool openEnd_;
    bool inverted_;
    bool caseSensitive_;
    bool last_;

    int length_ = 0;             // the length of the deciding try
    bool recordLength_ = true;   // false for the "matches nothing" fallback
    int restConsumed_ = 0;       // what the rest of the deciding try consumed
};

void CopyCaptures(const aWildcard& list)
{
    for (const WildcardRec& element : list) {
        if (element.Capture && element.CaptureIndex >= 1 && element.CaptureIndex <= kMaxCaptures) {
            SM_INDEX_RECORD.CapturePos[static_cast<std::size_t>(element.CaptureIndex)] =
                SM_INDEX_RECORD.Base + element.MatchPos;
            SM_INDEX_RECORD.CaptureText[static_cast<std::size_t>(element.CaptureIndex)] = element.MatchText;
        }
        for (const aWildcard& child : element.Children)
            CopyCaptures(child);
    }
}

}  // namespace

bool MatchTree(aWildcard& list, std::size_t index, std::string_view text, int offset, int& consumed, bool openEnd,
               bool inverted, bool caseSensitive)
{
    offset = std::clamp(offset, 0, static_cast<int>(text.size()));
    const int remaining = static_cast<int>(text.size()) - offset;
    if (index >= list.size())
        return openEnd || remaining == 0;
    if (remaining == 0) {
        if (list[index].Mandatory)
            return false;
        return MatchTree(list, index + 1, text, offset, consumed, openEnd, inverted, caseSensitive);
    }
    return ElementMatch(list, index, text, offset, openEnd, inverted, caseSensitive).Run(consumed);
}

void FreeWildcards(aWildcard& list)
{
    CopyCaptures(list);
    list.clear();
}

bool Match(std::string_view text, std::string_view pattern, int start)
{
    SM_INDEX_RECORD.Base = start;
    SM_INDEX_RECORD.CaptureText[0].clear();
    std::string encoded;
    EncodeEscapes(pattern, encoded);
    aWildcard list;
    CompileState state;
    CompilePattern(list, encoded, state);
    SM_INDEX_RECORD.CaptureCount = state.CaptureCounter;

    bool result = false;
    try {
        if (start >= 1 && start <= static_cast<int>(text.size()) + 1) {
            int consumed = 0;
            result = MatchTree(list, 0, text.substr(static_cast<std::size_t>(start - 1)), 0, consumed, false, false,
                               true);
        }
    } catch (...) {
        FreeWildcards(list);
        throw;
    }
    FreeWildcards(list);
    return result;
}

}  // namespace core
