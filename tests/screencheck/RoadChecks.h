#pragma once

#include <map>
#include <set>
#include <string>
#include <vector>

#include "gui/ScreenCheck.h"

// What the screen check of the live client's road logged.
struct RoadCheck {
    // The findings of each visit measured ("X, visit N": "Screen check of
    // X, visit N: path: problem"); a clean visit has none.
    std::map<std::string, std::vector<ScreenFinding>> checks;
    // The visits the road waited for at rest ("Visit named by the road: X,
    // visit N"): they alone decide.
    std::set<std::string> named;
    // The road's waits for a screen that never came to rest, as the
    // autopilot's failure lines give them.
    std::vector<std::string> restless;
};

// The road's checks from the log the core started with; the failures of its
// waits also from the battle's log, where they go while a battle runs.
RoadCheck RoadChecks(const std::string& log, const std::string& battleLog = std::string());

// Writes to path and prints the report of the road's checks, each finding
// with its reason where one allows it: first the visits the road named,
// then those measured only because they happened to rest, for a person to
// read; and the stale entries. Returns as lines the faults: a named visit's
// findings that no entry allows ("X, visit N: path: problem"), a named visit
// left unmeasured and a wait for rest that gave up.
std::vector<std::string> ReportRoadChecks(const RoadCheck& road, const std::string& path);

// Writes a report of findings in UTF-8: the captions it quotes are in the
// program's code page.
void WriteFindingReport(const std::string& path, const std::string& report);
