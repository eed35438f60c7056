/*
 * Appends each text to one character buffer and notes where it ends, so a text's number is its
 * position in ends_ and its start is the end of the text before it. Texts arrive whole through
 * Add, or as bytes put into TextBuffer() and closed by EndText or DropText; an Add between those
 * steps would take the open bytes into its own text. TextIndex keeps only pool numbers and reads
 * the characters back from the pool, so the pool must outlive it and a recorded candidate must be
 * readable before a later lookup meets its slot.
 */
#include "platform/xls/string_pool.h"

#include "platform/xls/own_pages.h"

#include <cstdint>
#include <functional>
#include <limits>
#include <stdexcept>

namespace platform::xls {

// The room of a large pool (tens of megabytes for a large workbook) is
// taken in huge pages where the system offers them (see own_pages.h).

std::uint32_t StringPool::Add(std::string_view text)
{
    // The highest number this lets out is 0xFFFFFFFE, which keeps 0xFFFFFFFF free for
    // TextIndex::kNone.
    if (ends_.size() >= std::numeric_limits<std::uint32_t>::max())
        throw std::length_error("too many texts in one workbook");
    // The text may point into the pool itself (copying a cell's text).
    if (!chars_.empty() && text.data() >= chars_.data() && text.data() < chars_.data() + chars_.size()) {
        // The copy has storage of its own, so the nested call fails this test and goes on to
        // append.
        const std::string copy(text);
        return Add(copy);
    }
    chars_.append(text);
    ends_.push_back(chars_.size());
    return static_cast<std::uint32_t>(ends_.size() - 1);
}

std::uint32_t StringPool::AddRich(std::string_view text, std::string runs)
{
    const std::uint32_t index = Add(text);
    if (!runs.empty())
        runs_.emplace(index, std::move(runs));
    return index;
}

std::uint32_t StringPool::EndText(std::string runs)
{
    if (ends_.size() >= std::numeric_limits<std::uint32_t>::max()) {
        // Without this the unfinished bytes would stay and become the front of the next text.
        DropText();
        throw std::length_error("too many texts in one workbook");
    }
    ends_.push_back(chars_.size());
    const auto index = static_cast<std::uint32_t>(ends_.size() - 1);
    if (!runs.empty())
        runs_.emplace(index, std::move(runs));
    return index;
}

// Cuts back to the end of the last finished text, or to nothing when there is none; with no open
// bytes it changes nothing.
void StringPool::DropText() { chars_.resize(ends_.empty() ? 0 : ends_.back()); }

const std::string* StringPool::Runs(std::uint32_t index) const
{
    if (runs_.empty())
        return nullptr;
    const auto it = runs_.find(index);
    return it == runs_.end() ? nullptr : &it->second;
}

void StringPool::Reserve(std::size_t strings, std::size_t bytes)
{
    if (strings > ends_.capacity()) {
        ends_.reserve(strings);
        // The offer follows the reserve because growing moves the entries to new memory.
        OfferHugePages(ends_.data(), ends_.capacity() * sizeof(ends_[0]));
    }
    if (bytes > chars_.capacity()) {
        chars_.reserve(bytes);
        OfferHugePages(chars_.data(), chars_.capacity());
    }
}

void StringPool::Clear()
{
    chars_.clear();
    ends_.clear();
    runs_.clear();
}

TextIndex::TextIndex(std::size_t expected, const StringPool& pool) : pool_(pool)
{
    // A power of two lets `hash & mask_` pick a slot. Ten expected texts give 32 slots (16 is
    // below 20). The table never grows, so adding far more than `expected` different texts would
    // fill it, and the search in FindOrAdd needs an empty slot to stop.
    std::size_t capacity = 16;
    while (capacity < expected * 2)
        capacity <<= 1;
    slots_.assign(capacity, kNone);
    mask_ = capacity - 1;
}

std::size_t TextIndex::Hash(std::string_view text) { return std::hash<std::string_view>{}(text); }

std::uint32_t TextIndex::FindOrAdd(std::string_view text, std::uint32_t candidate, std::size_t hash)
{
    std::size_t slot = hash & mask_;
    while (slots_[slot] != kNone) {
        if (pool_.Get(slots_[slot]) == text)
            return slots_[slot];
        // Different texts may share a slot, so the search steps on, wrapping at the end, until it
        // meets an equal text or a free place.
        slot = (slot + 1) & mask_;
    }
    slots_[slot] = candidate;
    return kNone;
}

}  // namespace platform::xls
