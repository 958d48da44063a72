#pragma once

#include <cstdint>
#include <set>
#include <string>

#include "client/units/Unit.h"
#include "client/units/UnitStats.h"
#include "core/IntrusivePtr.h"

class BaseFile;
class GameContainer;
class SkillPreset;

// The point rules of the skills and perks screen, on the two records of the
// shown unit: live, which the buttons change, and saved, its copy from when
// the unit was selected. Points spent in this edit always come back; points
// spent before it come back only as far as the player's give-back abilities
// (backskill, backperk) allow.
struct UnitEdit {
    const UnitStats& saved;
    const UnitStats& live;
    // The player's level, the level of every rule.
    int16_t level;
    int16_t backskill;
    int16_t backperk;
    // What the unit carries; null for nothing.
    const GameContainer* container;
    // The profile's 0x80 bit: every perk line and detailed skill hints.
    bool privileged;
};

// The counters of an edit and the points still free.
struct EditFigures {
    UnitStats::Difference counts;
    int16_t freeSkillPoints = 0;
    int16_t freePerkPoints = 0;
    // Implants in the container whose perk the unit lacks and may take.
    int32_t availableImplants = 0;
};

struct ButtonState {
    bool shown = false;
    bool enabled = false;
    std::string hint;
};

// A figure label: shown or hidden, and its text.
struct FigureCaption {
    bool shown = false;
    std::string text;
};

EditFigures ComputeEditFigures(const UnitEdit& edit);
FigureCaption BackSkillCaption(const UnitEdit& edit, const EditFigures& figures);
FigureCaption BackPerkCaption(const UnitEdit& edit, const EditFigures& figures);
// The free perk points, with the count of takeable implants in brackets.
std::string FreePerkCaption(const EditFigures& figures);

ButtonState IncButtonState(const UnitEdit& edit, const EditFigures& figures, int32_t skill,
                           const SkillPreset& preset);
ButtonState DecButtonState(const UnitEdit& edit, const EditFigures& figures, int32_t skill);
// The remove button of the selected perk.
ButtonState PerkRemovalState(const UnitEdit& edit, const EditFigures& figures, uint16_t perk);
// Whether the add-perk button shows.
bool CanOfferPerks(const UnitEdit& edit, const EditFigures& figures);

// What taking back the perk (0: none) or one point of the skill (-1: none)
// would cost besides, one line per lost skill and perk line; empty when
// nothing.
std::string BuildLossText(const UnitStats& live, uint16_t perk, int32_t skill);

// One more point in the skill while a point is free.
bool RaiseSkill(UnitStats& live, const EditFigures& figures, int32_t skill);
// One point less, when that costs nothing else and the point is of this edit
// or a give-back is left; false (no refresh) when it would cost something.
bool LowerSkill(UnitStats& live, const UnitEdit& edit, const EditFigures& figures, int32_t skill);
// Inserts the perk when the unit may take it and it is an implant perk or a
// perk point is free.
bool AddPerkIfAllowed(UnitStats& live, uint16_t perk, int16_t level, int16_t freePerkPoints);
// Removes the perk when nothing else falls with it.
bool RemovePerkIfAlone(UnitStats& live, uint16_t perk);

// The perks of the carried implants that the unit does not hold, each once.
std::set<uint16_t> CollectImplantPerks(const UnitStats& live, const GameContainer* container);
int32_t CountAvailableImplants(const UnitStats& live, const GameContainer* container, int16_t level);

// Whether the two records differ in a skill or a perk.
bool HasStatChanges(const UnitStats& live, const UnitStats& saved);
// The question before an edit is sent: the query, then each non-zero
// counter of spent and given-back points with its count.
std::string BuildChangeQuestion(const EditFigures& figures);
// Whether the edit may go to the server: every perk still valid and no more
// give-backs than the abilities allow.
bool IsEditSendable(const UnitEdit& edit, const EditFigures& figures);

// The team position the screen opens on: the first unit with a skill or
// perk point to spend, else 0.
int32_t FirstUnitWithPoints(const IntrusivePtr<Unit> (&units)[3], int16_t level);

// A feature row's value text: empty for 0 and for the member count (17),
// whole numbers for the first eight, signed percents for the others.
std::string FeatureValueText(size_t feature, float value);
// "#{!0xFFFF2200}" for a value the edit lowered, "#{!0xFF22FF22}" for a
// raised one, else empty.
std::string ChangeColourPrefix(double saved, double live);

// The unit's id, then its statistics as the server reads them.
void WriteUnitStatsPayload(const Unit& unit, BaseFile& file);
