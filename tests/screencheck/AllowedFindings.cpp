#include "screencheck/AllowedFindings.h"

#include "core/TextUtil.h"

const std::vector<AllowedFinding>& AllowedScreenFindings()
{
    static const std::vector<AllowedFinding> allowed = {
        {"", "/expvalue", " wide in a component 16 wide",
         "an experience bar's value is written across its 16-pixel caret, which marks the point on the bar"},
        // Cells of a sheet of pictures drawn larger or smaller than the cell.
        {"", "", "a part of its texture \"/texture/gui/icon/afk.png\"", "the away mark is a cell of its sheet"},
        {"", "", "a part of its texture \"/texture/gui/screen/dot.png\"", "a dotted rule repeats a cell of its sheet"},
        {"", "", "a part of its texture \"/texture/status/teamcolor.png\"", "a team's colour is a cell of its sheet"},
        {"", "", "a part of its texture \"/texture/gui/screen/zones.png\"", "an area's picture is a cell of its sheet"},
        {"", "", "is stretched from x 0..256 y 0..192, a part of its texture",
         "a full-view 4:3 picture (loader, intro, main menu) kept in the upper rows of a square texture"},
        // Parts that stand beside the frame they belong to by design.
        {"TestScreen", "root/#5/#7", "lies partly outside the picture of", "a list's scroll bar stands beside the list"},
        {"TestScreen", "root/#5/#7/#0", "lies partly outside the picture of", "a scroll bar's arrow caps its ends"},
        {"TestScreen", "root/#5/#7/#1", "lies partly outside the picture of", "a scroll bar's arrow caps its ends"},
        {"", "enabledfeaturelisttitle/#0/#8/#0", "lies partly outside the picture of",
         "a scroll bar's arrow caps its ends"},
        {"", "enabledfeaturelisttitle/#0/#8/#1", "lies partly outside the picture of",
         "a scroll bar's arrow caps its ends"},
        {"", "chatroot/#0/#15", "lies partly outside the picture of", "the chat's scroll bar stands beside the chat"},
        {"", "chatroot/#0/#15/#0", "lies partly outside the picture of", "a scroll bar's arrow caps its ends"},
        {"", "chatroot/#0/#15/#1", "lies partly outside the picture of", "a scroll bar's arrow caps its ends"},
        {"LevelupScreen", "/gifttitle", "lies partly outside the picture of", "a gift's title is a heading above its box"},
        {"PreGameScreen", "/slottitle", "lies partly outside the picture of", "a team's heading stands above its first slot"},
        {"PreGameScreen", "", "lies partly outside the picture of root/slotpanel/",
         "a slot's ready and kick marks stand beside its bar"},
        {"PreGameScreen", "root/gametypepanel/#1/#1", "lies partly outside the picture of",
         "a game type's name is written under its picture"},
        {"LocationNewGamePage", "root/newgamepage/#7/#1", "lies partly outside the picture of",
         "a game type's name is written under its picture"},
        {"PreGameScreen", "root/banbutton/hint", "lies partly outside the picture of",
         "the drop target's hint is written under it"},
        // Faults found and left open, each for the helper who owns its screen.
        {"", "root/hline", "lies partly outside the view",
         "fault left open: the lobby's rule line is 1200 wide and runs past both sides of the view"},
        {"PreGameScreen", "", "lies partly outside the picture of root/chatroot x -80..390",
         "fault left open: the game chat's lines start 5 pixels left of the chat's frame"},
        {"", "root/percinfopanel/icon", "lies partly outside the picture of root/percinfopanel",
         "fault left open: the perk's icon stands 2 pixels above the information panel"},
        {"GameFinishScreen", "root/unitskilled", "lies partly outside the picture of root",
         "fault left open: the Russian kills title runs over the window's left border"},
        {"ShopScreen", "root/icon1", "overlaps the picture of the button root/rechargebutton",
         "fault left open: the shop's item picture reaches under the recharge button"},
        {"ChangeStuffScreen", "root/icon1", "overlaps the picture of the button root/sortbuttonleft",
         "fault left open: the unit's picture reaches under the left sort button"},
        {"GameScreen", "root/value_ap", " wide in a component 80 wide",
         "fault left open: a live unit's ten action-point icons are 170 wide in the battle's 80-wide row", true},
    };
    return allowed;
}

const std::vector<AllowedFinding>& BeingMendedScreenFindings()
{
    static const std::vector<AllowedFinding> mending;
    return mending;
}

bool Matches(const AllowedFinding& allowed, const std::string& screen, const ScreenFinding& finding)
{
    return (*allowed.screen == '\0' || screen == allowed.screen) && EndsWith(finding.path, allowed.path) &&
           finding.problem.find(allowed.problem) != std::string::npos;
}

std::vector<ScreenFinding> SortFindings(const std::string& screen, const std::vector<ScreenFinding>& findings,
                                        std::string& report, std::set<const AllowedFinding*>& used)
{
    std::vector<ScreenFinding> faults;
    for (const ScreenFinding& finding : findings) {
        const AllowedFinding* allowed = FindAllowed(screen, finding);
        report += "  " + DescribeFinding(finding);
        if (allowed == nullptr) {
            faults.push_back(finding);
            report += "\n";
            continue;
        }
        used.insert(allowed);
        const bool mending = allowed >= BeingMendedScreenFindings().data() &&
                             allowed < BeingMendedScreenFindings().data() + BeingMendedScreenFindings().size();
        report += std::string(mending ? " [being mended: " : " [allowed: ") + allowed->reason + "]\n";
    }
    return faults;
}

std::string StaleEntries(const std::set<const AllowedFinding*>& used, bool road)
{
    std::string stale;
    for (const AllowedFinding& entry : BeingMendedScreenFindings()) {
        if (entry.roadOnly == road && used.count(&entry) == 0)
            stale += std::string("Stale entry, its fault is no longer found: ") + entry.screen + " " + entry.path +
                     ": " + entry.problem + " (" + entry.reason + ")\n";
    }
    return stale;
}

const AllowedFinding* FindAllowed(const std::string& screen, const ScreenFinding& finding)
{
    for (const std::vector<AllowedFinding>* list : {&AllowedScreenFindings(), &BeingMendedScreenFindings()}) {
        for (const AllowedFinding& allowed : *list) {
            if (Matches(allowed, screen, finding))
                return &allowed;
        }
    }
    return nullptr;
}
