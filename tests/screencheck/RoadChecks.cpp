/*
 * Reads the screen check's lines back out of a log as text and turns them into a verdict.
 * RoadChecks sorts the lines into the visits measured, the visits named and the failed waits, and
 * ReportRoadChecks joins the first two by their visit string. A measured visit's unallowed
 * findings become faults only if the road named that visit, while failed waits are faults in
 * themselves.
 */
#include "screencheck/RoadChecks.h"

#include <cstdio>
#include <fstream>
#include <sstream>

#include "core/CodePage.h"
#include "screencheck/AllowedFindings.h"

namespace {

const char kCheckOpening[] = "Screen check of ";
const char kNamedOpening[] = "Visit named by the road: ";
const char kFailureOpening[] = "Autopilot: failed at line ";
const char kRestless[] = " did not come to rest within ";

// The rest of the line after the opening; false without it.
bool After(const std::string& line, const std::string& opening, std::string& rest)
{
    // The opening may stand anywhere in the line, so whatever the log writes before it is passed
    // over. On failure rest keeps its old value.
    const size_t at = line.find(opening);
    if (at == std::string::npos)
        return false;
    rest = line.substr(at + opening.size());
    return true;
}

} // namespace

RoadCheck RoadChecks(const std::string& log, const std::string& battleLog)
{
    RoadCheck road;
    std::istringstream stream(log);
    for (std::string line, rest; std::getline(stream, line);) {
        if (After(line, kNamedOpening, rest)) {
            road.named.insert(rest);
            continue;
        }
        // "Screen check of Shop, visit 2: root/exit: hidden" is cut at its first ": " into the
        // visit "Shop, visit 2" and the finding, and that at its own first ": " into the path
        // "root/exit" and the problem "hidden".
        const size_t visitEnd = After(line, kCheckOpening, rest) ? rest.find(": ") : std::string::npos;
        if (visitEnd == std::string::npos)
            continue;
        // Indexing creates the visit's entry even when the line says clean. Without it
        // ReportRoadChecks would take a clean named visit for one not measured.
        std::vector<ScreenFinding>& findings = road.checks[rest.substr(0, visitEnd)];
        const std::string finding = rest.substr(visitEnd + 2);
        const size_t pathEnd = finding.find(": ");
        if (finding != "clean" && pathEnd != std::string::npos)
            findings.push_back({finding.substr(0, pathEnd), finding.substr(pathEnd + 2)});
    }
    // The line break keeps the last line of one log from running into the first of the other.
    std::istringstream both(log + "\n" + battleLog);
    for (std::string line, rest; std::getline(both, line);) {
        if (After(line, kFailureOpening, rest) && rest.find(kRestless) != std::string::npos)
            road.restless.push_back(kFailureOpening + rest);
    }
    return road;
}

std::vector<std::string> ReportRoadChecks(const RoadCheck& road, const std::string& path)
{
    std::string named = "Visits the road waited for, which decide:\n";
    std::string others = "Visits measured as they happened to rest, for a person to read; they decide nothing:\n";
    std::vector<std::string> faults;
    // One set gathers the used entries over all the visits, so StaleEntries has to come after the
    // loop.
    std::set<const AllowedFinding*> used;
    for (const auto& check : road.checks) {
        // "Shop, visit 2" gives the screen "Shop"; a visit without a comma is taken whole.
        const std::string screen = check.first.substr(0, check.first.find(','));
        const bool decides = road.named.count(check.first) != 0;
        std::string lines;
        for (const ScreenFinding& fault : SortFindings(screen, check.second, lines, used)) {
            if (decides)
                faults.push_back(check.first + ": " + DescribeFinding(fault));
        }
        (decides ? named : others) += check.first + (lines.empty() ? ": clean\n" : ":\n" + lines);
    }
    for (const std::string& visit : road.named) {
        if (road.checks.count(visit) == 0) {
            faults.push_back(visit + ": named by the road but not measured");
            named += faults.back() + "\n";
        }
    }
    for (const std::string& failure : road.restless) {
        faults.push_back(failure);
        named += failure + "\n";
    }
    const std::string report = named + others + StaleEntries(used, true);
    WriteFindingReport(path, report);
    std::printf("%s", report.c_str());
    return faults;
}

void WriteFindingReport(const std::string& path, const std::string& report)
{
    std::ofstream(path) << CodePageToUtf8(report);
}
