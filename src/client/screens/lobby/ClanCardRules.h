#pragma once

#include <cstdint>
#include <string>

#include "client/levelgen/LocationManager.h"

class ClanRecord;
class PlayerList;
class PlayerInfo;

// The leader's rank icon, name and level, "" without a leader among the
// members; then the language's clan information line filled with it, the
// member count, the member limit, the level and the top level.
std::string BuildClanInformation(const ClanRecord& clan, const PlayerList& members);
// The same line for a leader found elsewhere (null: none) and a member count.
std::string BuildClanInformation(const ClanRecord& clan, const PlayerInfo* leader, int32_t memberCount);
// "\n", the heading and one line per area (in the order given) that the
// clan holds; empty when it holds none.
std::string BuildControlledLocations(const LocationAreas& areas, int16_t clanId);
// A member's row: rank icon, the name in yellow for the clan leader and in
// white for the others, the level.
std::string ClanMemberRowText(const PlayerInfo& member);
// Whether the removal and leadership buttons show for the selected member:
// never for the leader; for others to a moderator, or to the leader of the
// shown clan.
bool ShowsClanMemberCommands(const PlayerInfo& member, bool viewerLeadsThisClan, bool viewerIsModerator);
// The chat line of the card's request by the asking button's tag (0 remove
// the member, 1 hand him the leadership); empty for another tag.
std::string ClanCardRequestLine(int32_t tag, const std::string& memberName);
// The language key of that request's question; null for another tag.
const char* ClanCardQuestionKey(int32_t tag);
