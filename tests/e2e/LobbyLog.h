#pragma once

#include <sstream>
#include <string>
#include <vector>

// The lobby's own account of its lists in the core's log: "Lobby opens with
// N games and M chat lines" when it first shows, "Lobby leaves with ..."
// when another screen takes its place.
struct LobbyLogLine {
    bool opens = false;
    std::string lists; // "N games and M chat lines"
};

inline std::vector<LobbyLogLine> LobbyLines(const std::string& log)
{
    std::vector<LobbyLogLine> lines;
    std::istringstream stream(log);
    for (std::string line; std::getline(stream, line);) {
        for (const char* opening : {"Lobby opens with ", "Lobby leaves with "}) {
            const size_t at = line.find(opening);
            if (at != std::string::npos)
                lines.push_back({std::string(opening) == "Lobby opens with ", line.substr(at + std::string(opening).size())});
        }
    }
    return lines;
}

// A lobby that opened after another had left: what the one before held
// and what the new one showed.
struct LobbyReturn {
    std::string held;
    std::string shown;
};

inline std::vector<LobbyReturn> LobbyReturns(const std::vector<LobbyLogLine>& lines)
{
    std::vector<LobbyReturn> returns;
    for (size_t i = 1; i < lines.size(); ++i) {
        if (lines[i].opens && !lines[i - 1].opens)
            returns.push_back({lines[i - 1].lists, lines[i].lists});
    }
    return returns;
}
