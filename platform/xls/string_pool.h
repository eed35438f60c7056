#pragma once
// The texts of a workbook's cells, stored one after another in a single
// buffer and addressed by number. Text cells hold a number into the pool,
// so a million cells cost a million small entries, not a million strings.
// Strings read with rich-text formatting runs keep the runs' raw bytes.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace platform::xls {

class StringPool {
public:
    std::uint32_t Add(std::string_view text);
    // A string with formatting runs (4 bytes each: first character, font).
    std::uint32_t AddRich(std::string_view text, std::string runs);

    std::string_view Get(std::uint32_t index) const
    {
        const std::uint64_t begin = index == 0 ? 0 : ends_[index - 1];
        return std::string_view(chars_).substr(begin, ends_[index] - begin);
    }
    // A text written straight into the pool, without a copy on the way:
    // its bytes are appended to TextBuffer(), then EndText makes them the
    // next string (with formatting runs when given) or DropText forgets them.
    std::string& TextBuffer() { return chars_; }
    std::uint32_t EndText(std::string runs = {});
    void DropText();

    // The formatting runs of a string, or nullptr for a plain one.
    const std::string* Runs(std::uint32_t index) const;

    std::size_t Size() const { return ends_.size(); }
    std::size_t Bytes() const { return chars_.size(); }
    void Reserve(std::size_t strings, std::size_t bytes);
    void Clear();

private:
    std::string chars_;
    std::vector<std::uint64_t> ends_;
    std::unordered_map<std::uint32_t, std::string> runs_;
};

// Finds equal texts among strings of one pool: an open-addressing table of
// pool numbers, for merging duplicates.
class TextIndex {
public:
    static constexpr std::uint32_t kNone = 0xFFFFFFFF;

    TextIndex(std::size_t expected, const StringPool& pool);
    // The pool number of an equal text added before; otherwise records
    // `candidate` (the pool number that holds, or will hold, `text`) and
    // answers kNone.
    std::uint32_t FindOrAdd(std::string_view text, std::uint32_t candidate)
    {
        return FindOrAdd(text, candidate, Hash(text));
    }
    // The same with the text's Hash worked out before. Callers with many
    // texts at hand work out the hashes of the next few and Prefetch their
    // places, so that the table's memory is on its way while they look up.
    std::uint32_t FindOrAdd(std::string_view text, std::uint32_t candidate, std::size_t hash);
    static std::size_t Hash(std::string_view text);
    void Prefetch(std::size_t hash) const { __builtin_prefetch(&slots_[hash & mask_]); }

private:
    const StringPool& pool_;
    std::vector<std::uint32_t> slots_;
    std::size_t mask_ = 0;
};

}  // namespace platform::xls
