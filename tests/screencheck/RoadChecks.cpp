#include "screencheck/RoadChecks.h"

#include <cstdio>
#include <fstream>
#include <set>
#include <sstream>

#include "core/CodePage.h"
#include "screencheck/AllowedFindings.h"

std::map<std::string, std::vector<ScreenFinding>> RoadChecks(const std::string& log)
{
    const std::string opening = "Screen check of ";
    std::map<std::string, std::vector<ScreenFinding>> checks;
    std::istringstream stream(log);
    for (std::string line; std::getline(stream, line);) {
        const size_t at = line.find(opening);
        const size_t visitEnd = at == std::string::npos ? at : line.find(": ", at);
        if (visitEnd == std::string::npos)
            continue;
        std::vector<ScreenFinding>& findings = checks[line.substr(at + opening.size(), visitEnd - at - opening.size())];
        const std::string rest = line.substr(visitEnd + 2);
        const size_t pathEnd = rest.find(": ");
        if (rest != "clean" && pathEnd != std::string::npos)
            findings.push_back({rest.substr(0, pathEnd), rest.substr(pathEnd + 2)});
    }
    return checks;
}

std::vector<std::string> ReportRoadChecks(const std::map<std::string, std::vector<ScreenFinding>>& checks,
                                          const std::string& path)
{
    std::string report;
    std::vector<std::string> faults;
    std::set<const AllowedFinding*> used;
    for (const auto& check : checks) {
        const std::string screen = check.first.substr(0, check.first.find(','));
        std::string lines;
        for (const ScreenFinding& fault : SortFindings(screen, check.second, lines, used))
            faults.push_back(check.first + ": " + DescribeFinding(fault));
        report += check.first + (lines.empty() ? ": clean\n" : ":\n" + lines);
    }
    report += StaleEntries(used, true);
    WriteFindingReport(path, report);
    std::printf("%s", report.c_str());
    return faults;
}

void WriteFindingReport(const std::string& path, const std::string& report)
{
    std::ofstream(path) << CodePageToUtf8(report);
}
