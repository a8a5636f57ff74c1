/*
 * Changes environment variables through set() and unset(), which both call remember() first, and
 * the destructor replays what remember() saved. The environment belongs to the whole process, so a
 * change is visible outside the test that makes it.
 */
#pragma once
// Sets and unsets environment variables for the life of the object, and
// puts back what was there when it goes.

#include <stdlib.h>

#include <cstdlib>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace testsupport {

class ScopedEnvironment {
public:
    ScopedEnvironment() = default;
    ScopedEnvironment(const ScopedEnvironment&) = delete;
    ScopedEnvironment& operator=(const ScopedEnvironment&) = delete;
    ~ScopedEnvironment() {
        for (auto& [name, value] : _saved) {
            if (value)
                setenv(name.c_str(), value->c_str(), 1);
            else
                unsetenv(name.c_str());
        }
    }

    void set(const char* name, const std::string& value) {
        remember(name);
        setenv(name, value.c_str(), 1);
    }
    void unset(const char* name) {
        remember(name);
        unsetenv(name);
    }

private:
    // Only the first change of a name is saved: after two set() calls on a variable that was
    // unset, the destructor unsets it.
    void remember(const char* name) {
        for (auto& [n, v] : _saved)
            if (n == name) return;
        const char* v = std::getenv(name);
        _saved.emplace_back(name, v ? std::optional<std::string>(v) : std::nullopt);
    }
    std::vector<std::pair<std::string, std::optional<std::string>>> _saved;
};

}  // namespace testsupport
