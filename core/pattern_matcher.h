#pragma once
// Matching of a text against a pattern of the suite's wildcard language
// (pattern_compiler.h). The matcher is a recursive backtracking search over
// the compiled element list: each element tries its possible lengths in a
// fixed order and, for each, the rest of the list must match from there; the
// first combination that succeeds is the result. Groups are matched in their
// first matching way only (no backtracking into a group). The texts matched
// by the "@" marks of the last Match are left in SM_INDEX_RECORD.
//
// Elements count characters of the UTF-8 text ("?" takes "ä" whole, a run
// never ends inside a character); positions (start, CapturePos, MatchPos) and
// the consumed counts are byte positions, as in the other string routines.

#include "core/pattern_compiler.h"

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace core {

// The capture record of the last Match.
struct SmIndexRecord {
    std::int32_t Base = 0;                        // the start argument of the last Match
    std::array<std::int32_t, 256> CapturePos{};   // [1..255]: 1-based byte position where capture k began
    std::array<std::string, 256> CaptureText;     // [1..255]: the text of capture k; [0] cleared by Match
    std::int32_t CaptureCount = 0;                // number of capture marks of the last pattern
};

// One record for the program; Match calls must not overlap (GUI thread only).
extern SmIndexRecord SM_INDEX_RECORD;

// Whether text from the 1-based byte position start to its end is matched, as a
// whole and case-sensitively, by pattern. start lies in 1..Length(text) + 1;
// any other start answers false. Captures of a successful match are left in
// SM_INDEX_RECORD; a capture element that took no part in the successful
// path reports position start and an empty text.
bool Match(std::string_view text, std::string_view pattern, int start);

// Matches list from element index against text at the 0-based offset.
// Every element that takes part in the result adds its length in bytes to consumed.
// openEnd lets the list end before the text does; inverted is set inside a
// negated group; caseSensitive is cleared inside a case-blind group.
bool MatchTree(aWildcard& list, std::size_t index, std::string_view text, int offset, int& consumed, bool openEnd,
               bool inverted, bool caseSensitive);

// Copies the captures of list (children included) into SM_INDEX_RECORD and
// empties list.
void FreeWildcards(aWildcard& list);

}  // namespace core
