#pragma once

#include <string>
#include <vector>

// The lines of a live client's log (its run and its battles) that the screen
// check's log rule finds, the canned screens' rule: "log: gained \"...\"".
std::vector<std::string> RoadLogFaults(const std::string& log);
