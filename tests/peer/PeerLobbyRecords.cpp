/*
 * Writes the lobby's account, player, clan, approval and game records to the wire, and reads games
 * and teams back. List records put a count first and then let each entry write itself; composite
 * ones hand the same writer or reader to their parts. Some fields depend on an earlier value, so
 * changing a flag or an area id also changes which bytes follow.
 */
#include "peer/PeerLobbyRecords.h"

#include "peer/PeerRecordFields.h"

void PeerUserAccount::Write(PeerWriter& writer) const
{
    writer.Int(first).Int(cash).Int(shopEnabled).Int(playLocked).Int(fifth).Int(shopAccess);
    writer.String(affiliate).String(ref).String(hash).String(last);
}

void PeerPlayerInfo::Write(PeerWriter& writer, bool shortForm) const
{
    writer.String(name).Int(level).Int(rank).Int(clanId).Int(flags);
    if (shortForm)
        return;
    writer.Int(male).Int(afk).Int(status).Int(silencedUntil).Int(areaId);
    // An area id of 0 counts as an area, so the game name follows, if only as an empty string;
    // with -1 the entry ends at the area id.
    if (areaId >= 0)
        writer.String(gameName);
}

PeerPlayerInfo PeerPlayerInfo::Named(const std::string& name)
{
    PeerPlayerInfo entry;
    entry.name = name;
    return entry;
}

void PeerPlayerList::Write(PeerWriter& writer) const
{
    // The form byte comes first because it tells how long the entries are; any value but 0 gives
    // the short form.
    writer.Int(shortForm).Int(count.value_or(static_cast<uint16_t>(entries.size())));
    for (const PeerPlayerInfo& entry : entries)
        entry.Write(writer, shortForm != 0);
}

void PeerLocationPlayerList::Write(PeerWriter& writer) const
{
    // Unlike PeerPlayerList, this list has no form byte in front of its count.
    writer.Int(count.value_or(static_cast<uint16_t>(entries.size())));
    for (const PeerPlayerInfo& entry : entries)
        entry.Write(writer);
}

void PeerClanRecord::Write(PeerWriter& writer) const
{
    writer.Int(id).Int(experience).Int(level).String(name);
    features.Write(writer);
    abilities.Write(writer);
}

void PeerClanBrief::Write(PeerWriter& writer) const
{
    writer.Int(id).Int(value).String(name);
}

void PeerClanBriefList::Write(PeerWriter& writer) const
{
    writer.Int(count.value_or(static_cast<int16_t>(entries.size())));
    for (const PeerClanBrief& entry : entries)
        entry.Write(writer);
}

void PeerApprovalRequest::Write(PeerWriter& writer) const
{
    writer.Int(number).Int(id).String(text).Int(kind).Int(timeout);
}

void PeerGameInfo::WriteBase(PeerWriter& writer) const
{
    writer.Int(gameId).Int(entryFlag).Int(kind).Int(gameType).Int(teamCount).Int(turnTime);
    writer.String(creator).String(name).Int(extraByte).Int(extraValue);
}

void PeerGameInfo::Write(PeerWriter& writer) const
{
    // The full form is the base form with three fields added at the end, so a change to WriteBase
    // changes both.
    WriteBase(writer);
    writer.String(password).Int(mapSettingId).Int(seed);
}

// Must keep the field order of WriteBase. The chain stops at the first field that fails, and the
// fields before it keep their new values.
bool PeerGameInfo::ReadBase(PeerReader& reader)
{
    return reader.Int(gameId) && reader.Int(entryFlag) && reader.Int(kind) && reader.Int(gameType) &&
           reader.Int(teamCount) && reader.Int(turnTime) && reader.String(creator) && reader.String(name) &&
           reader.Int(extraByte) && reader.Int(extraValue);
}

bool PeerGameInfo::Read(PeerReader& reader)
{
    return ReadBase(reader) && reader.String(password) && reader.Int(mapSettingId) && reader.Int(seed);
}

void PeerTeamSlotTable::Write(PeerWriter& writer) const
{
    for (const Slot& slot : slots)
    {
        writer.Int(slot.state);
        // Only state 1 carries an occupant. An occupant set in a slot of another state is not
        // written.
        if (slot.state == 1)
            slot.occupant.Write(writer);
    }
    // The ready flags follow as one block after the last slot, not slot by slot.
    PeerWriteAll(writer, readyFlags);
}

void PeerGameTeam::Write(PeerWriter& writer) const
{
    writer.String(name);
    // The number of units is fixed and not written. Each name comes directly before its own face,
    // so names and faces alternate.
    for (size_t unit = 0; unit < kUnits; ++unit)
    {
        writer.String(unitNames[unit]);
        faces[unit].Write(writer);
    }
}

bool PeerGameTeam::Read(PeerReader& reader)
{
    if (!reader.String(name))
        return false;
    for (size_t unit = 0; unit < kUnits; ++unit)
    {
        // The name has to be read first, as its length decides where the face begins. A failure
        // leaves the units before this one filled in.
        if (!reader.String(unitNames[unit]) || !faces[unit].Read(reader))
            return false;
    }
    return true;
}
