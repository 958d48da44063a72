/*
 * Sorts what the screen check finds into faults and findings that an entry of two fixed lists
 * excuses. SortFindings takes one screen's findings, asks FindAllowed for the first entry that
 * Matches, and writes each finding to the report, with the entry's reason where there is one;
 * findings without an entry come back as faults. The entries used are gathered by address in a set
 * the caller keeps from screen to screen. StaleEntries reads that set, so it belongs after the
 * last SortFindings call of a run: asked earlier, it would name entries whose screens had not been
 * sorted yet.
 */
#include "screencheck/AllowedFindings.h"


// The vector is built on the first call and stays in place until the program ends, so a pointer to
// an entry can serve as its identity in the set of used entries. A copy of the vector would have
// other addresses and match nothing in that set. FindAllowed takes the first match in the order
// written, so of two entries that fit one finding the upper one gives the reason.
const std::vector<AllowedFinding>& AllowedScreenFindings()
{
    // Paths are compared by whole names, which is why the features list and the perk list need an
    // entry each: "featurelisttitle" does not match "enabledfeaturelisttitle". A problem is
    // matched as a part of the text, so where it stops matters: "picture of root " with its
    // closing space fits the root itself and not "picture of root/status", while "root/slotpanel/"
    // fits whatever lies under that panel. The roadOnly flag has no effect on matching;
    // StaleEntries reads it, and that walks the other list.
    static const std::vector<AllowedFinding> allowed = {
        {"", "expvalue", " wide in a component 16 wide",
         "an experience bar's value is written across its 16-pixel caret, which marks the point on the bar"},
        // Cells of a sheet of pictures drawn larger or smaller than the cell.
        {"", "root/playerlistroot/#0/#2", "a part of its texture \"/texture/gui/icon/afk.png\"",
         "a player's away mark is a cell of its sheet"},
        {"", "root/gamelistpage/gamelist/#1", "a part of its texture \"/texture/gui/icon/afk.png\"",
         "a game's away mark is a cell of its sheet"},
        {"", "root/playerlistroot/#0/#3", "a part of its texture \"/texture/gui/screen/dot.png\"",
         "the player list's dotted rule repeats a cell of its sheet"},
        {"", "root/gamelistpage/gamelist/#2", "a part of its texture \"/texture/gui/screen/dot.png\"",
         "the game list's dotted rule repeats a cell of its sheet"},
        {"", "root/enabledfeaturelisttitle/perklistroom/#0/*", "a part of its texture \"/texture/gui/screen/dot.png\"",
         "the perk list's dotted rules repeat a cell of its sheet"},
        {"", "root/#19/*", "a part of its texture \"/texture/status/teamcolor.png\"",
         "the battle's team colours are cells of their sheet"},
        {"", "root/locationpage/arearoot/*", "a part of its texture \"/texture/gui/screen/zones.png\"",
         "an area's picture is a cell of its sheet"},
        {"MainMenuScreen", "root", "is stretched from x 0..256 y 0..192, a part of its texture",
         "the main menu's 4:3 picture is kept in the upper rows of a square texture"},
        {"IntroScreen", "background", "is stretched from x 0..256 y 0..192, a part of its texture",
         "the intro's 4:3 pictures are kept in the upper rows of square textures"},
        {"LoaderScreen", "background", "is stretched from x 0..256 y 0..192, a part of its texture",
         "the loader's 4:3 picture is kept in the upper rows of a square texture", true},
        // Parts that stand beside the frame they belong to by design.
        {"TestScreen", "root/#5/#7", "lies partly outside the picture of", "a list's scroll bar stands beside the list"},
        {"TestScreen", "root/#5/#7/#0", "lies partly outside the picture of", "a scroll bar's arrow caps its ends"},
        {"TestScreen", "root/#5/#7/#1", "lies partly outside the picture of", "a scroll bar's arrow caps its ends"},
        {"", "perklistroom/#0/#8/#0", "lies partly outside the picture of",
         "a scroll bar's arrow caps its ends"},
        {"", "perklistroom/#0/#8/#1", "lies partly outside the picture of",
         "a scroll bar's arrow caps its ends"},
        {"UnitStorageFull", "inventory/#0/#13/#0", "lies partly outside the picture of",
         "a scroll bar's arrow caps its ends"},
        {"UnitStorageFull", "inventory/#0/#13/#1", "lies partly outside the picture of",
         "a scroll bar's arrow caps its ends"},
        {"UnitStorageFull", "storage/#0/#13/#0", "lies partly outside the picture of",
         "a scroll bar's arrow caps its ends"},
        {"UnitStorageFull", "storage/#0/#13/#1", "lies partly outside the picture of",
         "a scroll bar's arrow caps its ends"},
        {"UnitStorageFull", "root/status", "lies under the picture of root/inventory/#0/#13/#0",
         "the overload status ends in two blank lines that reach over the pack bar's upper arrow; its letters "
         "stand 30 above it"},
        {"", "chatroot/#0/#15", "lies partly outside the picture of", "the chat's scroll bar stands beside the chat"},
        {"", "chatroot/#0/#15/#0", "lies partly outside the picture of", "a scroll bar's arrow caps its ends"},
        {"", "chatroot/#0/#15/#1", "lies partly outside the picture of", "a scroll bar's arrow caps its ends"},
        {"LevelupScreen", "gifttitle", "lies partly outside the picture of", "a gift's title is a heading above its box"},
        {"PreGameScreen", "slottitle", "lies partly outside the picture of", "a team's heading stands above its first slot"},
        // A slot's marks (#1 kick, #2 ready), not its name: a name running off
        // its bar is a fault.
        {"PreGameScreen", "root/slotpanel/*/#1", "lies partly outside the picture of root/slotpanel/",
         "a slot's kick mark stands beside its bar"},
        {"PreGameScreen", "root/slotpanel/*/#2", "lies partly outside the picture of root/slotpanel/",
         "a slot's ready mark stands beside its bar"},
        {"PreGameScreen", "root/gametypepanel/#1/#1", "lies partly outside the picture of",
         "a game type's name is written under its picture"},
        // The same room before anybody is picked up.
        {"PreGameIdle", "slottitle", "lies partly outside the picture of", "a team's heading stands above its first slot"},
        {"PreGameIdle", "root/slotpanel/*/#1", "lies partly outside the picture of root/slotpanel/",
         "a slot's kick mark stands beside its bar"},
        {"PreGameIdle", "root/slotpanel/*/#2", "lies partly outside the picture of root/slotpanel/",
         "a slot's ready mark stands beside its bar"},
        {"PreGameIdle", "root/gametypepanel/#1/#1", "lies partly outside the picture of",
         "a game type's name is written under its picture"},
        {"LocationNewGamePage", "root/newgamepage/#7/#1", "lies partly outside the picture of",
         "a game type's name is written under its picture"},
        {"PreGameScreen", "root/banbutton/hint", "lies partly outside the picture of",
         "the drop target's hint is written under it"},
        {"PreGameGuest", "root/readybutton/readyhint", "lies partly outside the picture of",
         "the Ready button's hint is written under it"},
        {"ShopScreen", "root/categoryroot/*", "lies partly outside the picture of root/categoryroot/",
         "a category's caption scaled down to its tab ends less than a pixel past it"},
        // The battle's action panel.
        {"", "root/weaponslot2anchor/weaponslot2frame/weaponslot2", "overlaps the picture of",
         "the second weapon slot waits behind the action panel, under the swap button, until it slides up"},
        {"", "root/weaponslot2anchor/weaponslot2frame/weaponslot2", "lies wholly under the picture of root/hudpanel",
         "the second weapon slot waits behind the action panel until it slides up"},
        // Pictures carried under the pointer, which stand over the screen.
        {"PreGameScreen", "outside the screens (layer 3, /texture/gui/screen/playerslot.png)",
         "is drawn over the screen's picture of root ", "a player's slot carried to the ban button"},
        {"PreGameScreen", "outside the screens (layer 3, /texture/gui/icon/rank0.png)",
         "is drawn over the screen's picture of root ", "the rank on a player's slot carried to the ban button"},
        {"PreGameScreen", "outside the screens (layer 3, /font/font2.png)", "is drawn over the screen's picture of root ",
         "the name on a player's slot carried to the ban button"},
        {"UnitInventoryScreen", "outside the screens (layer 8, /texture/stuff/rifle.png)",
         "is drawn over the screen's picture of root ", "a rifle carried under the pointer"},
        {"UnitInventoryScreen", "outside the screens (layer 8, /texture/status/disabled.png)",
         "is drawn over the screen's picture of root ", "the mark of a rifle carried where it cannot be put"},
        {"UnitStorageScreen", "outside the screens (layer 7, /texture/stuff/rifle.png)",
         "is drawn over the screen's picture of root ", "a rifle carried under the pointer"},
        {"UnitStorageScreen", "outside the screens (layer 7, /texture/status/disabled.png)",
         "is drawn over the screen's picture of root ", "the mark of a rifle carried where it cannot be put"},
        {"PopupScreen", "outside the screens (layer 99, /texture/effect/black.png)",
         "is drawn over the screen's picture of root ",
         "the lobby still fades in from black as its welcome opens over it", true},
        {"LocationUnitsPage", "outside the screens (layer 2, /texture/effect/glow.png)",
         "is drawn over the screen's picture of root ", "the star that marks what a newcomer does next"},
        // Faults found and left open, each for the helper who owns its screen.
        {"", "root/hline", "lies partly outside the view",
         "fault left open: the lobby's rule line is 1200 wide and runs past both sides of the view"},
        {"", "root/percinfopanel/icon", "lies partly outside the picture of root/percinfopanel",
         "fault left open: the perk's icon stands 2 pixels above the information panel"},
        {"", "root/enabledfeaturelisttitle/perklistroom/#0/*",
         "overlaps the picture of root/enabledfeaturelisttitle/perklistroom/#0/#7",
         "fault left open: the chosen perk's highlight starts 2 pixels right of its row's icon"},
        {"GameFinishScreen", "root/unitskilled", "lies partly outside the picture of root",
         "fault left open: the Russian kills title runs over the window's left border"},
        {"ChangeStuffScreen", "root/icon1", "overlaps the picture of the button root/sortbuttonleft",
         "fault left open: the unit's picture reaches under the left sort button"},
        {"", "root/#19/*", "stands on no picture of the screen",
         "fault left open: the battle's list of players is written on the bare map"},
        {"", "root/objective", "stands on no picture of the screen",
         "fault left open: the battle's objective is written on the bare map"},
        {"LocationScreen", "root/playerlistroot/#0/#0", "in colour #FBC3E3 has a contrast of",
         "fault left open: a pink name on the player list's grey selection, seen on the road alone", true},
        {"LocationScreen", "root/playerlistroot/#0/#0", "overlaps the picture of root/playerlistroot/#0/#",
         "fault left open: the selected player's highlight starts 4 pixels right of his row's first picture, "
         "seen on the road alone", true},
        {"OptionsScreen", "root/*", "its disabled look is drawn as its enabled one: /texture/gui/step-",
         "fault left open: a step button at the end of its range looks as it does when it can step"},
        {"", "root/*", "its disabled look is drawn as its enabled one: /texture/gui/screen/frame.png",
         "fault left open: a unit's frame in the inventories has no disabled look"},
        {"", "featurelisttitle/perklistroom/#0/*", "in colour #000000 has a contrast of",
         "fault left open: a black text of the features list is drawn on its dark frame"},
        {"", "enabledfeaturelisttitle/perklistroom/#0/*", "in colour #000000 has a contrast of",
         "fault left open: a black text of the perk list is drawn on its dark frame"},
        {"", "clanperkroot/#0/*", "in colour #000000 has a contrast of",
         "fault left open: a black text of the clan's perk list is drawn on its dark frame"},
        {"", "clanmates/#0/*", "in colour #000000 has a contrast of",
         "fault left open: a black text of the clan's members list is drawn on its dark frame"},
        // Texts that read the same in both languages: names and signs.
        {"Languages", "language/gui.ok", "stands as in", "\"OK\" reads the same in Russian"},
    };
    return allowed;
}

// With no entries here FindAllowed goes on to null after the allowed list, and StaleEntries
// returns an empty text. An entry put here silences its fault just as an allowed one does, but is
// reported once the fault is no longer found. The list is static for the same reason as the
// allowed one: its entries are known by their addresses.
const std::vector<AllowedFinding>& BeingMendedScreenFindings()
{
    static const std::vector<AllowedFinding> mending;
    return mending;
}

namespace {

// Cuts a path at its slashes: "root/#5/#7" gives "root", "#5" and "#7". There is at least one
// name, since an empty path gives one empty name. Paths such as "outside the screens (layer 3,
// /font/font2.png)" are cut inside the texture's name too, which does no harm because pattern and
// path are cut alike.
std::vector<std::string> PathNames(const std::string& path)
{
    std::vector<std::string> names;
    size_t start = 0;
    for (size_t slash = path.find('/'); slash != std::string::npos; slash = path.find('/', start)) {
        names.push_back(path.substr(start, slash - start));
        start = slash + 1;
    }
    // What follows the last slash, or the whole path where there is none; the loop adds a name
    // only when it meets a slash.
    names.push_back(path.substr(start));
    return names;
}

// Whether the path ends with the pattern's names, a "*" standing for any one.
bool PathEndsWith(const std::string& path, const std::string& pattern)
{
    const std::vector<std::string> names = PathNames(path);
    const std::vector<std::string> wanted = PathNames(pattern);
    // A longer pattern cannot be the end of a shorter path. The test must also come before the
    // subtraction below, which is unsigned and would wrap to a huge offset.
    if (wanted.size() > names.size())
        return false;
    // The names at the front that the pattern leaves open. For "root/chatroot/#0/#15" and the
    // pattern "chatroot/#0/#15" it is 4 - 3 = 1, so the comparison starts at "chatroot".
    const size_t skipped = names.size() - wanted.size();
    for (size_t i = 0; i < wanted.size(); ++i) {
        if (wanted[i] != "*" && wanted[i] != names[skipped + i])
            return false;
    }
    return true;
}

} // namespace

// All three parts must fit: the screen's name in full, the end of the path, and a piece of the
// problem's text with its case as written. An empty screen means any screen, and an empty problem
// would fit any text. An empty path is no such wildcard, as it asks for a last name that is empty;
// "*" alone fits any path.
bool Matches(const AllowedFinding& allowed, const std::string& screen, const ScreenFinding& finding)
{
    return (*allowed.screen == '\0' || screen == allowed.screen) && PathEndsWith(finding.path, allowed.path) &&
           finding.problem.find(allowed.problem) != std::string::npos;
}

// Both report and used are added to and never cleared, so one pair can collect the findings of
// many screens. The faults returned keep the order in which they were found.
std::vector<ScreenFinding> SortFindings(const std::string& screen, const std::vector<ScreenFinding>& findings,
                                        std::string& report, std::set<const AllowedFinding*>& used)
{
    std::vector<ScreenFinding> faults;
    for (const ScreenFinding& finding : findings) {
        const AllowedFinding* allowed = FindAllowed(screen, finding);
        // The line is left open here, and each of the two branches below closes it: a fault with a
        // bare line break, an excused finding with its reason.
        report += "  " + DescribeFinding(finding);
        if (allowed == nullptr) {
            faults.push_back(finding);
            report += "\n";
            continue;
        }
        used.insert(allowed);
        // Tells which list the entry came from by whether its address lies within the being-mended
        // list's array. FindAllowed returns a pointer into the list itself, and the test depends
        // on that.
        const bool mending = allowed >= BeingMendedScreenFindings().data() &&
                             allowed < BeingMendedScreenFindings().data() + BeingMendedScreenFindings().size();
        report += std::string(mending ? " [being mended: " : " [allowed: ") + allowed->reason + "]\n";
    }
    return faults;
}

// Walks the being-mended list alone: an entry of the allowed list may go unused without a word, as
// when its screen was not among those checked.
std::string StaleEntries(const std::set<const AllowedFinding*>& used, bool road)
{
    std::string stale;
    for (const AllowedFinding& entry : BeingMendedScreenFindings()) {
        // An entry is judged only in the kind of run that can meet its fault. A road entry would
        // look stale after the canned screens, so road must tell which run filled the set.
        if (entry.roadOnly == road && used.count(&entry) == 0)
            stale += std::string("Stale entry, its fault is no longer found: ") + entry.screen + " " + entry.path +
                     ": " + entry.problem + " (" + entry.reason + ")\n";
    }
    return stale;
}

// The pointer returned belongs to one of the two static lists and must not be deleted.
// SortFindings puts it into the used set, and StaleEntries later compares it with the addresses of
// the same entries.
const AllowedFinding* FindAllowed(const std::string& screen, const ScreenFinding& finding)
{
    // The allowed list is searched first, so a being-mended entry that fits the same finding is
    // not marked as used and is reported as stale.
    for (const std::vector<AllowedFinding>* list : {&AllowedScreenFindings(), &BeingMendedScreenFindings()}) {
        for (const AllowedFinding& allowed : *list) {
            if (Matches(allowed, screen, finding))
                return &allowed;
        }
    }
    return nullptr;
}
