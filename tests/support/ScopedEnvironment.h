/*
 * Changes environment variables and undoes the changes on destruction. Set and Clear first save
 * the current state, and the destructor replays the saved states backwards.
 */
#pragma once

#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

// Sets or clears environment variables for a test's life and puts the old
// values back when it goes.
class ScopedEnvironment {
public:
    ScopedEnvironment() = default;
    ~ScopedEnvironment()
    {
        // Newest first, so that for a variable changed twice the value from before the first
        // change is written last and stays.
        for (auto it = m_saved.rbegin(); it != m_saved.rend(); ++it) {
            if (it->second.first)
                setenv(it->first.c_str(), it->second.second.c_str(), 1);
            else
                unsetenv(it->first.c_str());
        }
    }
    ScopedEnvironment(const ScopedEnvironment&) = delete;
    ScopedEnvironment& operator=(const ScopedEnvironment&) = delete;

    void Set(const std::string& name, const std::string& value)
    {
        Save(name);
        setenv(name.c_str(), value.c_str(), 1);
    }
    void Clear(const std::string& name)
    {
        Save(name);
        unsetenv(name.c_str());
    }

private:
    void Save(const std::string& name)
    {
        const char* value = std::getenv(name.c_str());
        // The flag tells an unset variable from one set to empty. The value is copied before
        // setenv can invalidate getenv's pointer.
        m_saved.push_back({name, {value != nullptr, value != nullptr ? value : ""}});
    }

    std::vector<std::pair<std::string, std::pair<bool, std::string>>> m_saved;
};
