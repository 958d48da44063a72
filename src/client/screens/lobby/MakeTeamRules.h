#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

struct GameTeam;
class UnitFaceRepository;

// The face switchers of team creation, in row order: hair style, hair
// colour (an offset added to the style's id), body, undershirt, trousers,
// boots. Each offers a list of choices.
enum FaceSwitcher : int32_t {
    HairSwitcher = 0,
    HairColorSwitcher = 1,
    BodySwitcher = 2,
    UndershirtSwitcher = 3,
    TrousersSwitcher = 4,
    BootsSwitcher = 5,
    FaceSwitcherCount = 6,
};
using SwitcherValues = std::array<std::vector<int32_t>, FaceSwitcherCount>;
using SwitcherIndices = std::array<int32_t, FaceSwitcherCount>;

// A random draw: any non-negative number. The screen draws with
// DrawForTeam; tests hand in their own sequence.
using RandomDraw = std::function<int32_t()>;

// Team creation's draws of looks and names come from a source of their own,
// seeded from the machine's random device at the first draw: the shared
// rand() is drawn from at the pace of sounds and effects, so a squad made
// after a longer stay elsewhere would look different. SeedTeamDraws makes
// the draws that follow repeat from run to run (a scripted road).
int32_t DrawForTeam();
void SeedTeamDraws(uint32_t seed);

// The hair styles offered: the first three ids ending in the digit 1 (the
// style's first colour), in the given order.
std::vector<int32_t> HairStyleChoices(const std::vector<int32_t>& hairIds);
// Every switcher's choices from the permanent elements of the gender
// (1 male, 2 female); the body row is cut or padded with 0 to three.
SwitcherValues BuildSwitcherValues(UnitFaceRepository& repository, int32_t gender);
// One step from index in a list of size choices, back for a negative tag,
// wrapping at both ends; 0 for an empty list.
int32_t StepSwitcherIndex(int32_t index, int32_t size, int32_t tag);
// The element id the switcher's current choice stands for: a hair style
// plus the hair colour's offset; 0 for the colour switcher itself and for
// an empty list.
int32_t SwitcherElement(const SwitcherValues& values, const SwitcherIndices& indices, int32_t switcher);

// False for an empty name, one with a character outside NameAlphabet, or
// one that equals, in any letter case, the stored name of a unit from 0 to
// currentUnit.
bool IsNameAcceptable(const std::string& name, const GameTeam& team, int32_t currentUnit);
// "data/preset/male-unitname.xml" for gender 1, the female list otherwise.
std::string NamePresetFile(int32_t gender);
// The "name" children of the root "namepreset", in order, replace names.
// A file without names, another root or no file logs "Invalid name preset: "
// with the path and leaves names as they were; false then.
bool LoadNamePresets(const std::string& path, std::vector<std::string>& names);
// A random one of the acceptable presets; empty when none is, with a
// warning unless the list is empty (its loading said why).
std::string PickRandomName(const std::vector<std::string>& presets, const GameTeam& team, int32_t currentUnit,
                           const RandomDraw& draw);
