/*
 * Splits a log into lines, hands them all to the screen check's log rule at once and describes
 * each finding in the order given.
 */
#include "screencheck/RoadLog.h"

#include <sstream>

#include "gui/ScreenCheck.h"

std::vector<std::string> RoadLogFaults(const std::string& log)
{
    std::vector<std::string> lines;
    std::istringstream stream(log);
    for (std::string line; std::getline(stream, line);)
        lines.push_back(line);
    std::vector<std::string> faults;
    for (const ScreenFinding& finding : CheckLogMessages(lines))
        faults.push_back(DescribeFinding(finding));
    return faults;
}
