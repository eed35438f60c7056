/*
 * Keeps the registered text tables, the active language and the change hooks in one shared state
 * behind one mutex. Modules register their tables first; Tr then takes the active language and
 * lets TrIn search the form's tables in the order of registration. SetActiveLanguage stores the
 * new language and then runs the hooks outside the lock, so that they can call back into these
 * functions.
 */
#include "platform/translation.h"

#include <algorithm>
#include <map>
#include <mutex>
#include <vector>

namespace platform {

namespace {

struct State {
    std::mutex mutex;
    // Holds only views of the callers' arrays, which is why these must stay alive. std::less<>
    // lets TrIn search with a string_view without building a string.
    std::map<std::string, std::vector<std::span<const FormText>>, std::less<>> forms;
    std::vector<std::string> refused;
    int language = kEnglish;
    int nextHook = 1;
    std::vector<std::pair<int, std::function<void()>>> hooks;
};

// The state is created on first use, because FormTextsAtStart objects register tables during
// static initialization, when a namespace-scope object of this unit might not exist yet.
State& S()
{
    static State state;
    return state;
}

int ValidLanguage(int language)
{
    return language >= 1 && language <= kLanguageCount ? language : kEnglish;
}

}  // namespace

bool RegisterFormTexts(std::string_view form, std::span<const FormText> texts)
{
    std::lock_guard lock(S().mutex);
    auto& tables = S().forms[std::string(form)];
    // The same table means the same address and length; an equal copy elsewhere is compared text
    // by text and stored as well.
    const bool known = std::any_of(tables.begin(), tables.end(), [&](std::span<const FormText> table) {
        return table.data() == texts.data() && table.size() == texts.size();
    });
    if (known)
        return true;
    std::vector<std::string> clashes;
    for (auto text = texts.begin(); text != texts.end(); ++text) {
        const auto differs = [&](const FormText& other) {
            return other.id == text->id && (other.english != text->english || other.german != text->german);
        };
        // Compares only with the earlier lines of the table, so a clash inside it is reported at
        // the later line.
        bool clash = std::any_of(texts.begin(), text, differs);
        for (const auto& table : tables)
            clash = clash || std::any_of(table.begin(), table.end(), differs);
        if (clash)
            clashes.push_back(std::string(form) + " " + std::string(text->id));
    }
    // The loop runs to the end first, so that each clashing line is listed and not just the first
    // one.
    if (!clashes.empty()) {
        S().refused.insert(S().refused.end(), clashes.begin(), clashes.end());
        return false;
    }
    tables.push_back(texts);
    return true;
}

std::vector<std::string> RefusedFormTexts()
{
    std::lock_guard lock(S().mutex);
    return S().refused;
}

std::string TrIn(int language, std::string_view form, std::string_view id)
{
    std::lock_guard lock(S().mutex);
    const auto tables = S().forms.find(form);
    if (tables == S().forms.end())
        return {};
    for (const auto& table : tables->second) {
        for (const FormText& text : table) {
            if (text.id != id)
                continue;
            // The language is checked here too, so a number outside the range, such as 0 or 21,
            // gives the English text.
            if (ValidLanguage(language) == kGerman && !text.german.empty())
                return std::string(text.german);
            return std::string(text.english);
        }
    }
    return {};
}

std::string Tr(std::string_view form, std::string_view id)
{
    return TrIn(ActiveLanguage(), form, id);
}

int ActiveLanguage()
{
    std::lock_guard lock(S().mutex);
    return S().language;
}

void SetActiveLanguage(int language)
{
    // The hooks are copied under the lock and called after it is released. The mutex is not
    // recursive, so a hook that called Tr while it was held would block. A hook removed by another
    // one during this pass is still called once more.
    std::vector<std::function<void()>> hooks;
    {
        std::lock_guard lock(S().mutex);
        S().language = ValidLanguage(language);
        for (const auto& [id, hook] : S().hooks)
            hooks.push_back(hook);
    }
    for (const auto& hook : hooks)
        hook();
}

int AddLanguageHook(std::function<void()> hook)
{
    std::lock_guard lock(S().mutex);
    // Ids count up from 1 and are not given out again after a removal, so an old id cannot remove
    // a newer hook.
    const int id = S().nextHook++;
    S().hooks.emplace_back(id, std::move(hook));
    return id;
}

void RemoveLanguageHook(int id)
{
    std::lock_guard lock(S().mutex);
    std::erase_if(S().hooks, [id](const auto& entry) { return entry.first == id; });
}

}  // namespace platform
