/*
 * Holds the rules of team creation apart from any screen: which faces each switcher offers, how an
 * index steps through them, and which unit names are allowed. BuildSwitcherValues makes the lists,
 * StepSwitcherIndex moves within one, and SwitcherElement turns the indices into a face element,
 * joining hair style and hair colour into one id. Names come from a preset file through
 * LoadNamePresets, and PickRandomName filters them with IsNameAcceptable before drawing.
 */
#include "client/screens/lobby/MakeTeamRules.h"

#include <cctype>
#include <random>
#include <utility>

#include "client/units/GameTeam.h"
#include "client/units/GameTexts.h"
#include "client/units/UnitFaceRepository.h"
#include "core/Log.h"
#include "core/util/xml/XMLLoader.h"

namespace {

// The face slot (element category) each switcher fills; the colour
// switcher fills none.
const int32_t kSwitcherCategory[FaceSwitcherCount] = {6, -1, 0, 7, 10, 9};
// Limits the hair styles and fixes the length of the body list.
const size_t kShownChoices = 3;
const int32_t kHairColorCount = 3;

// One generator serves all draws. It is seeded from the system on first use, and SeedTeamDraws
// replaces that state to make the sequence repeatable.
std::mt19937& TeamDraws()
{
    static std::mt19937 draws{std::random_device()()};
    return draws;
}

std::string UpperCase(std::string text)
{
    // The cast matters: std::toupper is undefined for negative values, which a plain char outside
    // ASCII can have.
    for (char& c : text)
        c = char(std::toupper(static_cast<unsigned char>(c)));
    return text;
}

} // namespace

int32_t DrawForTeam()
{
    // Dropping one bit of the 32-bit draw gives 0 to 2147483647, so the result is never negative.
    return int32_t(TeamDraws()() >> 1);
}

void SeedTeamDraws(uint32_t seed)
{
    TeamDraws().seed(seed);
}

// Keeps the first ids ending in 1, each standing for a style in its first colour: 1, 2, 3, 11, 12,
// 21, 31 gives 1, 11, 21.
std::vector<int32_t> HairStyleChoices(const std::vector<int32_t>& hairIds)
{
    std::vector<int32_t> styles;
    for (int32_t id : hairIds) {
        if (styles.size() < kShownChoices && id % 10 == 1)
            styles.push_back(id);
    }
    return styles;
}

SwitcherValues BuildSwitcherValues(UnitFaceRepository& repository, int32_t gender)
{
    SwitcherValues values;
    for (int32_t s = 0; s < FaceSwitcherCount; ++s) {
        if (s != HairColorSwitcher)
            values[size_t(s)] = repository.GetElements(kSwitcherCategory[s], gender, true);
    }
    values[HairSwitcher] = HairStyleChoices(values[HairSwitcher]);
    for (int32_t colour = 0; colour < kHairColorCount; ++colour)
        values[HairColorSwitcher].push_back(colour);
    // Cuts a longer list to three and pads a shorter one with 0, the same value SwitcherElement
    // returns for no element.
    values[BodySwitcher].resize(kShownChoices, 0);
    return values;
}

// Wraps at both ends: with size 3, index 2 steps forward to 0 and index 0 steps back to 2. A tag
// of 0 counts as forward.
int32_t StepSwitcherIndex(int32_t index, int32_t size, int32_t tag)
{
    if (size <= 0)
        return 0;
    index += tag < 0 ? -1 : 1;
    if (index < 0)
        return size - 1;
    return index >= size ? 0 : index;
}

int32_t SwitcherElement(const SwitcherValues& values, const SwitcherIndices& indices, int32_t switcher)
{
    if (switcher < 0 || switcher >= FaceSwitcherCount || switcher == HairColorSwitcher)
        return 0;
    const std::vector<int32_t>& choices = values[size_t(switcher)];
    const int32_t index = indices[size_t(switcher)];
    if (index < 0 || size_t(index) >= choices.size())
        return 0;
    int32_t id = choices[size_t(index)];
    // The colour index is added to the style's id, so style 11 with colour 2 gives 13. This relies
    // on the styles ending in 1 and the colours running from 0 to 2.
    if (switcher == HairSwitcher)
        id += indices[HairColorSwitcher];
    return id;
}

bool IsNameAcceptable(const std::string& name, const GameTeam& team, int32_t currentUnit)
{
    if (!IsValidName(name))
        return false;
    const std::string upper = UpperCase(name);
    // Compares without regard to case against the units up to and including the current one; names
    // of later units don't block a choice.
    for (int32_t i = 0; i <= currentUnit && i < GameTeam::UnitCount; ++i) {
        if (UpperCase(team.unitNames[i]) == upper)
            return false;
    }
    return true;
}

std::string NamePresetFile(int32_t gender)
{
    return gender == 1 ? "data/preset/male-unitname.xml" : "data/preset/female-unitname.xml";
}

bool LoadNamePresets(const std::string& path, std::vector<std::string>& names)
{
    std::vector<std::string> loaded;
    IntrusivePtr<XMLElement> root = XMLLoader(path).Execute(true, false, 0);
    // Only the root's first child is looked at, and it must be "namepreset"; children of it other
    // than "name" are skipped.
    if (root && !root->GetChildren().empty() && root->GetChildren().front().first == "namepreset") {
        for (const XMLElement::Child& child : root->GetChildren().front().second->GetChildren()) {
            if (child.first == "name")
                loaded.push_back(child.second->GetText());
        }
    }
    if (loaded.empty()) {
        LogLine(LogLevel::Warning) << "Invalid name preset: " << path;
        return false;
    }
    // The caller's list is replaced only on success, so a failed load leaves the earlier names in
    // place.
    names = std::move(loaded);
    return true;
}

std::string PickRandomName(const std::vector<std::string>& presets, const GameTeam& team, int32_t currentUnit,
                           const RandomDraw& draw)
{
    // Drawing among the acceptable names only always ends, also when none
    // or few are left.
    std::vector<const std::string*> acceptable;
    for (const std::string& name : presets) {
        if (IsNameAcceptable(name, team, currentUnit))
            acceptable.push_back(&name);
    }
    if (acceptable.empty()) {
        // An empty list was reported as it loaded.
        if (!presets.empty())
            LogLine(LogLevel::Warning) << "No acceptable name among " << presets.size() << " name presets";
        return "";
    }
    const int32_t drawn = draw();
    // The remainder keeps the index in range: a draw of 10 among 4 names picks index 2. A negative
    // draw from the caller's function counts as 0.
    return *acceptable[size_t(drawn < 0 ? 0 : drawn) % acceptable.size()];
}
