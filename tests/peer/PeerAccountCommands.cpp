/*
 * Turns typed values and records into whole server commands: a PeerWriter collects the fields in
 * wire order, and the finished bytes are paired with a fixed command id. The records write
 * themselves into the same writer, so the order of the calls is the layout a client has to read.
 * Nothing is kept between calls, and values go out as given, which lets a test build odd commands
 * as well as ordinary ones.
 */
#include "peer/PeerAccountCommands.h"

namespace {

PeerCommand CommandOf(int16_t id, const PeerWriter& writer)
{
    return PeerCommand{id, writer.Get()};
}

// A leading field, then a location's players.
template <class Field>
PeerCommand FieldAndPlayers(int16_t id, Field field, const PeerLocationPlayerList& players)
{
    PeerWriter writer;
    // Field keeps the caller's own type, so the area id of command 51 goes out as an int16 and the
    // list kind of command 58 as a single byte.
    writer.Int(field);
    players.Write(writer);
    return CommandOf(id, writer);
}

} // namespace

PeerCommand PeerProfileListCommand(const std::vector<PeerProfileEntry>& profiles, std::optional<int16_t> count)
{
    PeerWriter writer;
    // A set count replaces the real number without touching the entries: one profile with count 3
    // announces three and carries one.
    writer.Int(count.value_or(static_cast<int16_t>(profiles.size())));
    for (const PeerProfileEntry& profile : profiles)
        writer.Int(profile.id).String(profile.name).Int(profile.level);
    return CommandOf(9, writer);
}

PeerCommand PeerCashCommand(int64_t cash, uint8_t shopAccess)
{
    PeerWriter writer;
    writer.Int(cash).Int(shopAccess);
    return CommandOf(15, writer);
}

PeerCommand PeerPlayerStatsCommand(const PeerPlayerStats& stats)
{
    PeerWriter writer;
    stats.profile.Write(writer);
    stats.storage.Write(writer);
    // Units and containers alternate slot by slot; both arrays hold three, so one index is valid
    // for both.
    for (size_t slot = 0; slot < stats.units.size(); ++slot)
    {
        stats.units[slot].Write(writer);
        stats.containers[slot].Write(writer);
    }
    return CommandOf(33, writer);
}

PeerCommand PeerForcedExitCommand(uint8_t reason)
{
    PeerWriter writer;
    writer.Int(reason);
    return CommandOf(35, writer);
}

PeerCommand PeerBanCommand(int64_t banEnd)
{
    PeerWriter writer;
    // The cast keeps the reason one byte wide, as in PeerForcedExitCommand; a bare 2 is an int and
    // would shift the ban's end.
    writer.Int(uint8_t(2)).Int(banEnd);
    return CommandOf(35, writer);
}

PeerCommand PeerPlayerCardCommand(const PeerCard& card)
{
    PeerWriter writer;
    card.profile.Write(writer);
    for (size_t slot = 0; slot < card.units.size(); ++slot)
    {
        card.units[slot].Write(writer);
        card.equipped[slot].Write(writer);
    }
    writer.Int(card.online);
    return CommandOf(36, writer);
}

PeerCommand PeerPlayerUnitCommand(const PeerUnit& unit)
{
    return PeerCommand{37, PeerEncode(unit)};
}

PeerCommand PeerPlayerRankPageCommand(const PeerRankPages& pages)
{
    PeerWriter writer;
    pages.byExperience.Write(writer);
    pages.byRank.Write(writer);
    writer.Int(pages.updateTime).Int(pages.ownByExperience).Int(pages.ownByRank);
    return CommandOf(46, writer);
}

PeerCommand PeerClanRankPageCommand(const PeerClanBriefList& clans, int64_t updateTime)
{
    PeerWriter writer;
    clans.Write(writer);
    writer.Int(updateTime);
    return CommandOf(44, writer);
}

PeerCommand PeerLocationInfoCommand(int16_t areaId, const PeerLocationPlayerList& players)
{
    return FieldAndPlayers(51, areaId, players);
}

PeerCommand PeerPlayerEnteredCommand(const PeerPlayerInfo& player)
{
    PeerWriter writer;
    player.Write(writer, false);
    return CommandOf(52, writer);
}

PeerCommand PeerPlayerLeftCommand(const std::string& name)
{
    PeerWriter writer;
    writer.String(name);
    return CommandOf(53, writer);
}

PeerCommand PeerSocialEventCommand(uint8_t kind, const PeerLocationPlayerList& players)
{
    return FieldAndPlayers(58, kind, players);
}
