#pragma once

#include <set>
#include <string>
#include <vector>

#include "gui/ScreenCheck.h"

// A finding the screen check makes that is no fault, or a fault known and
// being mended elsewhere, and why.
struct AllowedFinding {
    const char* screen;  // empty: on every screen
    // The end of the component's path, whole names, "*" for any one.
    const char* path;
    const char* problem; // a part of the problem's text
    const char* reason;
    // Made only on the live client's road, never on the canned screens.
    bool roadOnly = false;
};

// Findings that are right where they are made.
const std::vector<AllowedFinding>& AllowedScreenFindings();
// Faults known and being mended; each should be found until it is mended,
// and is then stale and goes from the list.
const std::vector<AllowedFinding>& BeingMendedScreenFindings();

bool Matches(const AllowedFinding& allowed, const std::string& screen, const ScreenFinding& finding);
// The allowed or being-mended entry the finding matches; null for none.
const AllowedFinding* FindAllowed(const std::string& screen, const ScreenFinding& finding);

// The findings that no entry allows. Each finding goes to report as a line,
// the allowed ones with their reason; the entries used are added to used.
std::vector<ScreenFinding> SortFindings(const std::string& screen, const std::vector<ScreenFinding>& findings,
                                        std::string& report, std::set<const AllowedFinding*>& used);

// A line for each entry being mended that was not used: its fault is gone
// and the entry can go: the road's entries with road set, else the canned
// screens'.
std::string StaleEntries(const std::set<const AllowedFinding*>& used, bool road);
