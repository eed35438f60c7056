#pragma once
// Sets the program's Language setting for one test and restores it.

#include "entry/params/enter_korvane_defs.h"

#include <string>

namespace entry::testing_language {

class LanguageScope {
public:
    explicit LanguageScope(const std::string& language) : previous_(Defs().settings.Language)
    {
        Defs().settings.Language = language;
    }
    ~LanguageScope() { Defs().settings.Language = previous_; }
    LanguageScope(const LanguageScope&) = delete;
    LanguageScope& operator=(const LanguageScope&) = delete;

private:
    std::string previous_;
};

}  // namespace entry::testing_language
