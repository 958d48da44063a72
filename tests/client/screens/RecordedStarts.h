#pragma once

#include <string>
#include <vector>

#include "core/Startup.h"
#include "platform/PlatformProcess.h"

// Records the programs the client would start, instead of starting them,
// while it lives: each start's path, then its arguments.
class RecordedStarts {
public:
    RecordedStarts()
    {
        Programs().clear();
        StartProcess = Record;
    }
    ~RecordedStarts() { StartProcess = PlatformStartProcess; }
    RecordedStarts(const RecordedStarts&) = delete;
    RecordedStarts& operator=(const RecordedStarts&) = delete;

    static std::vector<std::string>& Programs()
    {
        static std::vector<std::string> programs;
        return programs;
    }

private:
    static int Record(const std::string& path, const std::vector<std::string>& arguments, int& processId)
    {
        Programs().push_back(path);
        Programs().insert(Programs().end(), arguments.begin(), arguments.end());
        processId = 4242;
        return 0;
    }
};
