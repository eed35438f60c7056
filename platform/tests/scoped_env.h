/*
 * Each object puts back the value it found, so objects for the same variable must be destroyed in
 * reverse order of construction, as nested scopes do.
 */
#pragma once
// Sets or removes an environment variable for the lifetime of the object.

#include <cstdlib>
#include <optional>
#include <string>

class ScopedEnv {
public:
    ScopedEnv(const char* name, const std::optional<std::string>& value) : name_(name)
    {
        // Copied at once, because a later setenv may invalidate the pointer from getenv.
        if (const char* old = std::getenv(name))
            previous_ = old;
        Set(value);
    }
    ~ScopedEnv() { Set(previous_); }
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

private:
    void Set(const std::optional<std::string>& value)
    {
        if (value)
            ::setenv(name_.c_str(), value->c_str(), 1);
        else
            ::unsetenv(name_.c_str());
    }

    std::string name_;
    std::optional<std::string> previous_;
};
