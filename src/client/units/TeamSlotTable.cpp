/*
 * Works out which of a room's ten slots belong to which team and reads the state of the slots from
 * the server. Teams lie end to end, so GetTeamSlotRange and FindTeamOfSlot both find a team by
 * summing the sizes before it. The two counting methods combine those ranges with GetSlotState to
 * tell how many teams are open or occupied.
 */
#include "client/units/TeamSlotTable.h"

#include <algorithm>
#include <bitset>

#include "net/RecordReader.h"

namespace {

int32_t SizeOf(const TeamSizes& sizes, int32_t team)
{
    return std::max<int32_t>(sizes[size_t(team - 1)], 0);
}

} // namespace

void DistributeCount(int32_t count, int32_t teams, TeamSizes& sizes)
{
    sizes.fill(0);
    if (count <= 0)
        return;
    // The clamp also keeps the divisor below from being 0. With 7 players and 3 teams, 7 / 3 is 2
    // and 7 % 3 is 1, which gives 3, 2, 2.
    teams = std::clamp(teams, 1, kGameTeams);
    // Dealt one by one in turn, so the first count % teams teams get one more.
    for (int32_t team = 0; team < teams; ++team)
        sizes[size_t(team)] = int8_t(std::min(count / teams + (team < count % teams ? 1 : 0), 127));
}

bool GetTeamSlotRange(int32_t team, const TeamSizes& sizes, int32_t& first, int32_t& last)
{
    if (team < 1 || team > kGameTeams || SizeOf(sizes, team) == 0)
        return false;
    int32_t start = 0;
    for (int32_t before = 1; before < team; ++before)
        start += SizeOf(sizes, before);
    // With sizes 6, 6, 3, team 2 starts at 6 and is cut to slots 6 to 9, while team 3 would start
    // at 12 and gets none.
    if (start >= kGameSlots)
        return false;
    first = start;
    last = std::min(start + SizeOf(sizes, team), kGameSlots) - 1;
    return true;
}

int8_t FindTeamOfSlot(int32_t slot, const TeamSizes& sizes)
{
    if (slot < 0 || slot >= kGameSlots)
        return 0;
    int32_t end = 0;
    for (int32_t team = 1; team <= kGameTeams; ++team) {
        end += SizeOf(sizes, team);
        if (slot < end)
            return int8_t(team);
    }
    return 0;
}

TeamSlotTable::TeamSlotTable()
{
    slots.fill(kEmpty);
    readyFlags.fill(0);
}

bool TeamSlotTable::Read(BaseFile& file)
{
    TeamSlotTable read;
    RecordReader reader(file, "TeamSlotTable");
    for (int32_t slot = 0; slot < kGameSlots && reader.IsOk(); ++slot) {
        int8_t state = 0;
        reader.Read(state);
        read.slots[size_t(slot)] = state;
        if (state == 1) {
            IntrusivePtr<PlayerInfo> occupant(new PlayerInfo);
            if (reader.Nested([&](BaseFile& entry) { return occupant->Read(entry, false); }))
                read.occupants[size_t(slot)] = occupant;
        }
    }
    for (int8_t& ready : read.readyFlags)
        reader.Read(ready);
    if (!reader.IsOk())
        return false;
    *this = read;
    return true;
}

int32_t TeamSlotTable::GetSlotState(int32_t slot) const
{
    if (slot < 0 || slot >= kGameSlots || slots[size_t(slot)] == kClosed)
        return -1;
    // States other than 0 and -1 count as occupied, but Read sets an occupant for state 1 alone,
    // so check the pointer before using it.
    return slots[size_t(slot)] == kEmpty ? 0 : 1;
}

bool TeamSlotTable::CountOpenTeams(int32_t excludedSlot, const TeamSizes& sizes) const
{
    int32_t open = 0;
    for (int32_t team = 1; team <= kGameTeams; ++team) {
        int32_t first = 0;
        int32_t last = 0;
        if (!GetTeamSlotRange(team, sizes, first, last))
            continue;
        for (int32_t slot = first; slot <= last; ++slot) {
            // One such slot is enough; the break keeps a team from being counted twice.
            if (slot != excludedSlot && GetSlotState(slot) >= 0) {
                ++open;
                break;
            }
        }
    }
    return open > 1;
}

uint8_t TeamSlotTable::CountOccupiedTeams(const TeamSizes& sizes) const
{
    // Bit 0 stands for the slots beyond all teams.
    std::bitset<kGameTeams + 1> teams;
    for (int32_t slot = 0; slot < kGameSlots; ++slot)
        if (GetSlotState(slot) == 1)
            teams.set(size_t(FindTeamOfSlot(slot, sizes)));
    return uint8_t(teams.count());
}
