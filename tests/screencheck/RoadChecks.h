#pragma once

#include <map>
#include <string>
#include <vector>

#include "gui/ScreenCheck.h"

// What the screen check found on the live client's screens on top, read from
// its log ("Screen check of X, visit N: path: problem"), by screen and visit
// ("X, visit N"); a clean visit has no findings.
std::map<std::string, std::vector<ScreenFinding>> RoadChecks(const std::string& log);

// Writes to path and prints the report of the road's checks, each finding
// with its reason where one allows it, and the stale entries of the road;
// returns the findings no entry allows as lines ("X, visit N: path:
// problem").
std::vector<std::string> ReportRoadChecks(const std::map<std::string, std::vector<ScreenFinding>>& checks,
                                          const std::string& path);

// Writes a report of findings in UTF-8: the captions it quotes are in the
// program's code page.
void WriteFindingReport(const std::string& path, const std::string& report);
