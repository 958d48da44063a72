/*
 * Reads the players of a running battle from a message and finds them by player id, unit id or
 * team. Both Read methods fill a separate object and take it over only after everything arrived,
 * so a failed read leaves the old state. The lookups return shared handles: a change made through
 * one, as in ResetPlayerValue, shows in the list.
 */
#include "client/units/GamePlayer.h"

#include <algorithm>

#include "net/RecordEntries.h"

GamePlayer::GamePlayer(const IntrusivePtr<PlayerProfile>& profile_, uint8_t team_) : team(team_), profile(profile_) {}

bool GamePlayer::Read(BaseFile& file)
{
    // A copy, so that the fields not on the wire, such as flagsHeld and localFactor, survive the
    // assignment at the end.
    GamePlayer next(*this);
    RecordReader reader(file, "GamePlayer");
    reader.Read(next.byte1);
    reader.Read(next.team);
    reader.Read(next.colourIndex);
    reader.Read(next.turnTimeLeft);
    reader.Read(next.status);
    reader.Read(next.byte3);
    // The copy shares its profile with this player; reading into that one would alter the live
    // profile even when the message is cut short.
    next.profile = new PlayerProfile(0, std::string(), 1);
    reader.Nested([&](BaseFile& record) { return next.profile->Read(record); });
    uint8_t hasResult = 0;
    reader.Read(hasResult);
    if (hasResult != 0)
        for (uint8_t& byte : next.result)
            reader.Read(byte);
    if (!reader.IsOk())
        return false;
    *this = next;
    return true;
}

GamePlayerList::GamePlayerList(BaseFile& file)
{
    Read(file);
}

bool GamePlayerList::Read(BaseFile& file)
{
    RecordReader reader(file, "GamePlayerList");
    int16_t count = 0;
    GamePlayers players;
    if (!reader.Read(count) || !ReadEntries(reader, std::max<int16_t>(count, 0), GamePlayer::kMinWireSize,
                                            [] { return new GamePlayer(nullptr, 0); }, players))
        return false;
    m_players.swap(players);
    return true;
}

IntrusivePtr<GamePlayer> GamePlayerList::FindPlayer(int64_t playerId) const
{
    for (const IntrusivePtr<GamePlayer>& player : m_players)
        if (player->profile && player->profile->playerId == playerId)
            return player;
    return nullptr;
}

IntrusivePtr<GamePlayer> GamePlayerList::FindByTeamUnit(int64_t unitId) const
{
    int32_t slot = 0;
    for (const IntrusivePtr<GamePlayer>& player : m_players)
        if (player->profile && player->profile->FindTeamUnit(unitId, slot))
            return player;
    return nullptr;
}

bool GamePlayerList::IsSingleTeam() const
{
    // With no players the lambda is not called, so m_players[0] is not touched.
    return std::all_of(m_players.begin(), m_players.end(),
                       [&](const IntrusivePtr<GamePlayer>& player) { return player->team == m_players[0]->team; });
}

bool GamePlayerList::ResetPlayerValue(int64_t playerId)
{
    IntrusivePtr<GamePlayer> player = FindPlayer(playerId);
    if (!player)
        return false;
    player->turnTimeLeft = 0;
    return true;
}

bool GamePlayerList::Remove(int64_t playerId)
{
    IntrusivePtr<GamePlayer> player = FindPlayer(playerId);
    if (!player)
        return false;
    // Compares handles, and this one came from the same list, so the search cannot reach the end,
    // which erase must not be given.
    m_players.erase(std::find(m_players.begin(), m_players.end(), player));
    return true;
}

void GamePlayerList::CollectTeam(GamePlayers& out, uint8_t team) const
{
    for (const IntrusivePtr<GamePlayer>& player : m_players)
        if (team == 0 || player->team == team)
            out.push_back(player);
}
