/*
 * Works out what the game room shows and allows from plain values, keeping no state between calls.
 * The layout and team-count functions return whole tables that the caller copies onto its widgets.
 * The readiness count feeds the message under the slots, and the slot decision only names an
 * action, which the caller has to carry out.
 */
#include "client/screens/lobby/PreGameRules.h"

#include <algorithm>
#include <cmath>

#include "core/FormatText.h"
#include "gui/LanguageManager.h"

namespace {

// The share of a unit's experience by the player's level 1 to 6 and above.
constexpr float kLevelShares[] = {0.01f, 0.03f, 0.05f, 0.10f, 0.15f, 0.20f};
constexpr int32_t kLevelShareCount = int32_t(sizeof(kLevelShares) / sizeof(kLevelShares[0]));

constexpr float kColumnTop = 0.0f;
// One-slot teams have no titles; their column starts as low as a title.
constexpr float kTitleHeight = 20.0f;
constexpr float kSlotHeight = 32.0f;

bool HasPlayer(const TeamSlotTable& slots, int32_t slot)
{
    // The range test comes first, as a negative slot cast to size_t would index far outside the
    // array.
    return slot >= 0 && slot < kGameSlots && slots.occupants[size_t(slot)];
}

} // namespace

int32_t ExtraExperiencePercent(int32_t level, int32_t unitsWithItems)
{
    // Levels under 1 use the first share, levels over 6 the last.
    const float share = kLevelShares[std::clamp(level, 1, kLevelShareCount) - 1];
    // Base is what remains when three units' shares are taken off, so three units with items bring
    // the total back to 1. At level 6 the share is 0.20 and the base 0.40; one unit gives 0.60 /
    // 0.40, so 50 percent, and three give 150.
    const float base = 1.0f - 3.0f * share;
    const float total = float(unitsWithItems) * share + base;
    return int32_t(std::floor((total / base - 1.0f) * 100.0f + 0.5f));
}

SlotColumn LayoutSlotColumn(const TeamSizes& sizes, int32_t maxPlayers, bool oneSlotTeams)
{
    SlotColumn column;
    float y = oneSlotTeams ? kColumnTop + kTitleHeight : kColumnTop;
    int32_t previous = 0;
    for (int32_t slot = 0; slot < kGameSlots; ++slot) {
        SlotPlace& place = column[size_t(slot)];
        // Slots not in use are hidden but still take their height in the column.
        place.visible = slot < maxPlayers;
        place.team = FindTeamOfSlot(slot, sizes);
        // With slots 0 to 4 in team 1 and 5 to 9 in team 2, the first title puts slot 0 at 20,
        // slot 4 stands at 148, and the second title moves slot 5 from 180 to 200.
        place.titled = place.team != previous && !oneSlotTeams;
        previous = place.team;
        if (place.titled)
            y += kTitleHeight;
        place.y = y;
        y += kSlotHeight;
    }
    return column;
}

TeamCountChoices ChooseTeamCounts(int32_t maxPlayers, int32_t maxTeams, int32_t teamCount, bool isHost)
{
    TeamCountChoices choices;
    for (int32_t k = 0; k < kGameTeams; ++k) {
        TeamCountChoice& choice = choices[size_t(k)];
        choice.value = uint8_t(k == 0 ? maxPlayers : k + 1);
        choice.visible = k < maxTeams;
        choice.selected = choice.visible && choice.value == teamCount;
        choice.enabled = !choice.selected && isHost;
    }
    return choices;
}

RoomReadiness CountReadiness(const TeamSlotTable& slots, const TeamSizes& sizes, int32_t maxPlayers)
{
    RoomReadiness readiness;
    for (int32_t slot = 0; slot < kGameSlots; ++slot) {
        if (!HasPlayer(slots, slot))
            continue;
        ++readiness.notReady;
        // A ready flag beyond the slots in use is ignored, so a player sitting there holds up the
        // start.
        if (slot < maxPlayers && slots.readyFlags[size_t(slot)] != 0)
            --readiness.notReady;
    }
    readiness.fewTeams = slots.CountOccupiedTeams(sizes) < 2;
    readiness.canStart = readiness.notReady == 0 && !readiness.fewTeams;
    return readiness;
}

std::string NotReadyMessage(const RoomReadiness& readiness)
{
    const LanguageManager& language = *LanguageManager::Instance();
    if (readiness.notReady > 0)
        return FormatText(language.GetLocalText("Screen.PreGame.countnotready"), readiness.notReady);
    if (readiness.fewTeams)
        return language.GetLocalText("Screen.PreGame.waitforplayer");
    return "";
}

SlotDecision DecideSlotAction(const SlotRoom& room, int32_t slot)
{
    SlotDecision decision;
    if (slot < 0 || slot >= kGameSlots || !room.isHost)
        return decision;
    // A drag in progress is settled before the occupant is looked at, so a drop on a taken slot is
    // a Move too.
    if (room.draggedSlot >= 0) {
        decision.kind = slot != room.draggedSlot ? SlotDecision::Move : SlotDecision::PutBack;
        decision.from = room.draggedSlot;
        decision.to = slot;
        return decision;
    }
    if (HasPlayer(room.slots, slot)) {
        if (!(room.oneSlotTeams && slot == room.hostSlot)) {
            decision.kind = SlotDecision::PickUp;
            decision.from = slot;
        }
        return decision;
    }
    // An empty slot with a negative state opens; another closes only if CountOpenTeams allows it,
    // else the kind stays Nothing although the target is filled in.
    if (room.slots.GetSlotState(slot) < 0)
        decision.kind = SlotDecision::Open;
    else if (room.slots.CountOpenTeams(slot, room.sizes))
        decision.kind = SlotDecision::Close;
    decision.to = slot;
    return decision;
}

bool ReleaseActs(int32_t slot, int32_t pressedSlot)
{
    // A plain click presses and releases on one slot; acting on both would put a player back as
    // soon as he is picked up.
    return slot != pressedSlot;
}
