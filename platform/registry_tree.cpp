/*
 * Keeps a tree of named keys and values that is searched without regard to case. Each name is
 * stored twice, as written and folded, and lookups compare only the folded forms. Values sit in a
 * vector in order of first writing and are searched one by one; subkeys are kept sorted by folded
 * name for binary search. The tree methods split a path and walk down from the root one part at a
 * time. Pointers and references handed out point into these vectors, so adding or deleting entries
 * beside them can invalidate them.
 */
#include "platform/registry_tree.h"

#include "platform/registry_error.h"

#include <algorithm>
#include <cstdint>
#include <utility>

namespace platform {
namespace {

char32_t FoldCodePoint(char32_t cp)
{
    if (cp >= U'a' && cp <= U'z')
        return cp - 0x20;
    // 0xF7 is the division sign, which sits among the letters but has no upper case.
    if (cp >= 0xE0 && cp <= 0xFE && cp != 0xF7)
        return cp - 0x20;
    // The capital of this letter lies outside Latin-1, so the offset of 0x20 does not apply.
    if (cp == 0xFF)
        return 0x178;
    // In these ranges capitals are even and the small letter follows, so clearing the lowest bit
    // is enough: 0x101 becomes 0x100.
    if ((cp >= 0x100 && cp <= 0x12F) || (cp >= 0x132 && cp <= 0x137) || (cp >= 0x14A && cp <= 0x177))
        return cp & ~char32_t{1};
    // Here the capitals are odd, so an even code point steps back by one: 0x13A becomes 0x139.
    if ((cp >= 0x139 && cp <= 0x148) || (cp >= 0x179 && cp <= 0x17E))
        return (cp % 2 == 0) ? cp - 1 : cp;
    // The final form of small sigma shares its capital with the ordinary 0x3C3.
    if (cp == 0x3C2)
        return 0x3A3;
    if ((cp >= 0x3B1 && cp <= 0x3C1) || (cp >= 0x3C3 && cp <= 0x3C9))
        return cp - 0x20;
    if (cp >= 0x430 && cp <= 0x44F)
        return cp - 0x20;
    if (cp >= 0x450 && cp <= 0x45F)
        return cp - 0x50;
    return cp;
}

void CheckName(std::string_view name)
{
    // The length is given explicitly because the NUL would otherwise end the literal and not be
    // searched for.
    if (name.find_first_of(std::string_view("\r\n\0", 3)) != std::string_view::npos)
        throw RegistryError(kErrorInvalidParameter);
}

}  // namespace

std::string FoldRegistryName(std::string_view name)
{
    std::string out;
    out.reserve(name.size());
    for (std::size_t i = 0; i < name.size(); ++i) {
        const auto b0 = static_cast<std::uint8_t>(name[i]);
        if (b0 < 0x80) {
            out += static_cast<char>(FoldCodePoint(b0));
            continue;
        }
        // Every letter folded here is a two-byte sequence, and so is its
        // folded form.
        if (b0 >= 0xC2 && b0 <= 0xDF && i + 1 < name.size()) {
            // For example C3 A9 decodes to 0xE9, folds to 0xC9 and is written back as C3 89.
            // Longer sequences and malformed bytes are copied unchanged, byte by byte.
            const auto b1 = static_cast<std::uint8_t>(name[i + 1]);
            if ((b1 & 0xC0) == 0x80) {
                const char32_t cp = FoldCodePoint((char32_t{b0} & 0x1F) << 6 | (b1 & 0x3F));
                out += static_cast<char>(0xC0 | (cp >> 6));
                out += static_cast<char>(0x80 | (cp & 0x3F));
                ++i;
                continue;
            }
        }
        out += name[i];
    }
    return out;
}

std::vector<std::string> SplitKeyPath(std::string_view keyPath)
{
    std::vector<std::string> parts;
    std::size_t start = 0;
    // After the last part start becomes size() + 1, which ends the loop. "\A\\B" gives "A" and
    // "B", and an empty path gives no parts.
    while (start <= keyPath.size()) {
        std::size_t end = keyPath.find('\\', start);
        if (end == std::string_view::npos)
            end = keyPath.size();
        if (end > start)
            parts.emplace_back(keyPath.substr(start, end - start));
        start = end + 1;
    }
    return parts;
}

// folded_ is computed from the member name_, which is declared and so initialised first; the
// parameter has been moved from by then.
RegistryKey::RegistryKey(std::string name) : name_(std::move(name)), folded_(FoldRegistryName(name_)) {}

const RegistryValue* RegistryKey::FindValue(std::string_view name) const
{
    const std::string folded = FoldRegistryName(name);
    for (const Value& v : values_)
        if (v.folded == folded)
            return &v.value;
    return nullptr;
}

void RegistryKey::SetValue(std::string_view name, RegistryValue value)
{
    CheckName(name);
    const std::string folded = FoldRegistryName(name);
    for (Value& v : values_) {
        if (v.folded == folded) {
            v.value = std::move(value);
            return;
        }
    }
    values_.push_back(Value{std::string(name), folded, std::move(value)});
}

bool RegistryKey::DeleteValue(std::string_view name)
{
    const std::string folded = FoldRegistryName(name);
    const auto it = std::find_if(values_.begin(), values_.end(), [&](const Value& v) { return v.folded == folded; });
    if (it == values_.end())
        return false;
    values_.erase(it);
    return true;
}

const RegistryKey* RegistryKey::FindSubkey(std::string_view name) const
{
    const std::string folded = FoldRegistryName(name);
    // Relies on CreateSubkey keeping subkeys_ sorted by the same comparison.
    const auto it = std::lower_bound(subkeys_.begin(), subkeys_.end(), folded,
                                     [](const RegistryKey& k, const std::string& f) { return k.folded_ < f; });
    return (it != subkeys_.end() && it->folded_ == folded) ? &*it : nullptr;
}

RegistryKey* RegistryKey::FindSubkey(std::string_view name)
{
    return const_cast<RegistryKey*>(std::as_const(*this).FindSubkey(name));
}

RegistryKey& RegistryKey::CreateSubkey(std::string_view name)
{
    CheckName(name);
    RegistryKey key{std::string(name)};
    const auto it = std::lower_bound(subkeys_.begin(), subkeys_.end(), key.folded_,
                                     [](const RegistryKey& k, const std::string& f) { return k.folded_ < f; });
    if (it != subkeys_.end() && it->folded_ == key.folded_)
        return *it;
    // Inserting at the lower bound keeps the order. It can move sibling keys, so references to
    // them must not be kept across this call.
    return *subkeys_.insert(it, std::move(key));
}

bool RegistryKey::DeleteSubkey(std::string_view name)
{
    const RegistryKey* key = FindSubkey(name);
    if (key == nullptr)
        return false;
    // Subkeys lie in one block, so the pointer's distance from data() is the index to erase.
    subkeys_.erase(subkeys_.begin() + (key - subkeys_.data()));
    return true;
}

const RegistryKey* RegistryTree::FindKey(std::string_view keyPath) const
{
    const RegistryKey* key = &root_;
    for (const std::string& part : SplitKeyPath(keyPath)) {
        key = key->FindSubkey(part);
        if (key == nullptr)
            return nullptr;
    }
    return key;
}

RegistryKey* RegistryTree::FindKey(std::string_view keyPath)
{
    return const_cast<RegistryKey*>(std::as_const(*this).FindKey(keyPath));
}

RegistryKey& RegistryTree::CreateKey(std::string_view keyPath)
{
    const std::vector<std::string> parts = SplitKeyPath(keyPath);
    // Checked before anything is created, so a path that is too deep leaves the tree unchanged. It
    // also guarantees the three parts quoted in the message.
    if (parts.size() > kMaxKeyDepth)
        throw RegistryError(kErrorInvalidParameter,
                            "A settings key can lie " + std::to_string(kMaxKeyDepth) + " levels deep at most; \"" +
                                parts[0] + "\\" + parts[1] + "\\" + parts[2] + "\\...\" has " +
                                std::to_string(parts.size()) + " levels and is not stored.");
    RegistryKey* key = &root_;
    for (const std::string& part : parts)
        key = &key->CreateSubkey(part);
    return *key;
}

bool RegistryTree::DeleteKey(std::string_view keyPath)
{
    std::vector<std::string> parts = SplitKeyPath(keyPath);
    // An empty path means the root, which has no parent to be removed from.
    if (parts.empty())
        return false;
    const std::string last = parts.back();
    parts.pop_back();
    RegistryKey* parent = &root_;
    for (const std::string& part : parts) {
        parent = parent->FindSubkey(part);
        if (parent == nullptr)
            return false;
    }
    return parent->DeleteSubkey(last);
}

}  // namespace platform
