// Name helpers: CleanFileName and the replace routines.

#include "core/fio.h"

#include "core/string_routines.h"

#include <algorithm>

namespace core {

void CleanFileName(std::string& name)
{
    for (char& c : name) {
        switch (c) {
        case '\\': c = '-'; break;
        case '*': c = '.'; break;
        case '?': c = '!'; break;
        case '<': c = '['; break;
        case '>': c = ']'; break;
        case '|': c = '}'; break;
        default: break;
        }
    }
    ReplaceAll(name, " /", "/");
}

void ReplaceFirst(std::string& s, const std::string& old, const std::string& repl, int& pos)
{
    const int found = FindPos(s, old);
    if (found < 1) {
        pos = 0;
        return;
    }
    const std::string replacement = repl;  // repl may alias s
    pos = found;
    s.replace(static_cast<std::size_t>(found - 1), old.size(), replacement);
}

void ReplaceAllCount(std::string& s, const std::string& oldText, const std::string& repl, int& count)
{
    count = 0;
    if (oldText.empty())
        return;
    // Copies: the arguments may alias s. The result is built in one pass
    // into out, so every byte of s is moved once, however many occurrences
    // there are.
    const std::string old = oldText;
    const std::string replacement = repl;
    std::string out;
    out.reserve(s.size());
    if (replacement.find(old) != std::string::npos) {
        // Each occurrence once, left to right, resuming after the inserted
        // text, so it always ends.
        std::size_t from = 0;
        std::size_t at;
        while ((at = s.find(old, from)) != std::string::npos) {
            out.append(s, from, at - from);
            out += replacement;
            from = at + old.size();
            ++count;
        }
        out.append(s, from);
        s = std::move(out);
        return;
    }
    // Always the leftmost occurrence, so a replacement that forms a new
    // occurrence is replaced in turn (" /" -> "/" removes a run of blanks).
    // out holds no occurrence; the text still to read is the inserted text
    // not yet read (pending, reversed) followed by s from next. The first
    // occurrence that ends in out is therefore the leftmost one.
    const std::size_t overlap = old.size() - 1;
    std::string pending;
    std::size_t next = 0;
    std::size_t plain = overlap;  // bytes of s read since the last inserted text
    while (!pending.empty() || next < s.size()) {
        if (pending.empty() && plain >= overlap) {
            // out ends with the bytes of s before next, so the next occurrence
            // lies wholly in s: copy up to its last byte at once.
            const std::size_t at = s.find(old, next - std::min(next, overlap));
            const std::size_t stop = at == std::string::npos ? s.size() : at + overlap;
            out.append(s, next, stop - next);
            next = stop;
            if (next >= s.size())
                break;
        }
        if (pending.empty()) {
            out += s[next++];
            ++plain;
        } else {
            out += pending.back();
            pending.pop_back();
        }
        if (out.size() >= old.size() && out.compare(out.size() - old.size(), old.size(), old) == 0) {
            out.resize(out.size() - old.size());
            pending.append(replacement.rbegin(), replacement.rend());
            plain = 0;
            ++count;
        }
    }
    s = std::move(out);
}

void ReplaceAll(std::string& s, const std::string& old, const std::string& repl)
{
    int count = 0;
    ReplaceAllCount(s, old, repl, count);
}

}  // namespace core
