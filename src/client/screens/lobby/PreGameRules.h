#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "client/units/TeamSlotTable.h"

// The ability type that raises the experience of a game.
constexpr int32_t kExtraExperienceAbility = 1;

// The extra experience in percent that units holding items earn a player of
// that level; a level below 1 counts as level 1. Worked in 32-bit floats.
int32_t ExtraExperiencePercent(int32_t level, int32_t unitsWithItems);

// Where a slot of the room's column stands: the first slot of each team has
// a title above it, one-slot teams have none and start lower.
struct SlotPlace {
    bool visible = false;
    float y = 0.0f;
    bool titled = false;
    int32_t team = 0;
};
using SlotColumn = std::array<SlotPlace, kGameSlots>;
SlotColumn LayoutSlotColumn(const TeamSizes& sizes, int32_t maxPlayers, bool oneSlotTeams);

// A team-count button: button 0 offers one player per team (the value is
// the number of slots), button k offers k + 1 teams.
struct TeamCountChoice {
    uint8_t value = 0;
    bool visible = false;
    bool selected = false;
    bool enabled = false;
};
using TeamCountChoices = std::array<TeamCountChoice, kGameTeams>;
TeamCountChoices ChooseTeamCounts(int32_t maxPlayers, int32_t maxTeams, int32_t teamCount, bool isHost);

// Who still has to get ready: every player of the ten slots counts, the
// host too, less the ready ones among the slots in use; a game starts once
// nobody is left and players sit in at least two teams.
struct RoomReadiness {
    int32_t notReady = 0;
    bool fewTeams = true;
    bool canStart = false;
};
RoomReadiness CountReadiness(const TeamSlotTable& slots, const TeamSizes& sizes, int32_t maxPlayers);
// The line under the slots: "Screen.PreGame.countnotready" with the number,
// "Screen.PreGame.waitforplayer", or empty.
std::string NotReadyMessage(const RoomReadiness& readiness);

// What the host's press or release on a slot does.
struct SlotDecision {
    enum Kind { Nothing, Move, PutBack, PickUp, Open, Close };
    Kind kind = Nothing;
    int32_t from = -1;
    int32_t to = -1;
};
struct SlotRoom {
    const TeamSlotTable& slots;
    const TeamSizes& sizes;
    bool isHost;
    bool oneSlotTeams;
    int32_t hostSlot;
    int32_t draggedSlot;
};
SlotDecision DecideSlotAction(const SlotRoom& room, int32_t slot);
// A release acts only on another slot than the one pressed.
bool ReleaseActs(int32_t slot, int32_t pressedSlot);
