// Name helpers: CleanFileName and the replace routines.

#include "core/fio.h"

#include "core/string_routines.h"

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
    // Copies: the arguments may alias s.
    const std::string old = oldText;
    const std::string replacement = repl;
    if (replacement.find(old) != std::string::npos) {
        // One pass, resuming after each inserted text, so it always ends.
        std::size_t from = 0;
        while ((from = s.find(old, from)) != std::string::npos) {
            s.replace(from, old.size(), replacement);
            from += replacement.size();
            ++count;
        }
        return;
    }
    // Always replace the leftmost occurrence, so a replacement that forms a
    // new occurrence is replaced in turn (" /" -> "/" removes a run of
    // blanks). The text before the last replacement is unchanged and held no
    // occurrence, so a new leftmost one starts at most old.size() - 1 bytes
    // before it: the search resumes there instead of at the start.
    std::size_t from = 0;
    std::size_t at;
    while ((at = s.find(old, from)) != std::string::npos) {
        s.replace(at, old.size(), replacement);
        ++count;
        from = at >= old.size() - 1 ? at - (old.size() - 1) : 0;
    }
}

void ReplaceAll(std::string& s, const std::string& old, const std::string& repl)
{
    int count = 0;
    ReplaceAllCount(s, old, repl, count);
}

}  // namespace core
