/*
 * Builds whole lobby commands: each function writes its records into a fresh PeerWriter in wire
 * order, and CommandOf pairs the bytes with the command's fixed id. Nothing is shared between
 * calls, so a test can change the returned payload freely.
 */
#include "peer/PeerLobbyCommands.h"

namespace
{

// The id stays out of the payload; PeerCommandToMessage puts it in front later.
PeerCommand CommandOf(int16_t id, const PeerWriter& writer)
{
    return PeerCommand{id, writer.Get()};
}

} // namespace

PeerCommand PeerClanRecordCommand(const PeerClanRecord& clan)
{
    PeerWriter writer;
    clan.Write(writer);
    return CommandOf(42, writer);
}

PeerCommand PeerClanInfoCommand(const PeerClanRecord& clan, const PeerPlayerList& members)
{
    PeerWriter writer;
    clan.Write(writer);
    members.Write(writer);
    return CommandOf(45, writer);
}

PeerCommand PeerChatMessageCommand(const std::string& sender, const std::string& recipient, const std::string& text)
{
    PeerWriter writer;
    writer.String(sender).String(recipient).String(text);
    return CommandOf(54, writer);
}

PeerCommand PeerWorldInfoCommand(const PeerWorldInfo& world)
{
    PeerWriter writer;
    writer.Int(world.count.value_or(static_cast<int16_t>(world.areas.size())));
    for (const PeerWorldArea& area : world.areas)
        writer.Int(area.areaId).Int(area.online).Int(area.clanId);
    return CommandOf(55, writer);
}

PeerCommand PeerApprovalRequestCommand(const PeerApprovalRequest& request)
{
    PeerWriter writer;
    request.Write(writer);
    return CommandOf(59, writer);
}

PeerCommand PeerGameListCommand(const PeerGameList& list)
{
    PeerWriter writer;
    writer.Int(list.replace).Int(list.count.value_or(static_cast<uint16_t>(list.games.size())));
    for (const PeerListedGame& listed : list.games)
    {
        // The base form leaves out the password, map setting and seed. A password set in the game
        // does not set the byte after it; the test sets hasPassword on its own.
        listed.game.WriteBase(writer);
        writer.Int(listed.hasPassword);
    }
    return CommandOf(102, writer);
}

PeerCommand PeerPreGameSettingsCommand(const PeerGameInfo& game, const PeerTeamSlotTable& slots)
{
    PeerWriter writer;
    game.WriteBase(writer);
    slots.Write(writer);
    return CommandOf(103, writer);
}
