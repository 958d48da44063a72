/*
 * Encodes the combat commands, ids 201 to 224, and reads some of their records back. Records write
 * themselves into a PeerWriter, larger ones by calling the Write of the records they hold, and the
 * Peer... functions add the command id. The Read methods take the fields in the order their Write
 * puts them, so the two must change together. Counts can be overridden in some lists, to build
 * payloads whose count and contents disagree.
 */
#include "peer/PeerCombatCommands.h"

#include <cstring>
#include <initializer_list>

namespace {

// Works for a record with a const Write that takes the writer, when the record alone makes up the
// payload.
template <class Record>
PeerCommand OfRecord(int16_t id, const Record& record)
{
    PeerWriter writer;
    record.Write(writer);
    return PeerCommand{id, writer.Get()};
}

// The list's type makes every value an int64, even when the caller passes a narrower integer.
PeerCommand OfIds(int16_t id, std::initializer_list<int64_t> ids)
{
    PeerWriter writer;
    for (int64_t value : ids)
        writer.Int(value);
    return PeerCommand{id, writer.Get()};
}

} // namespace

void PeerWriteFloat(PeerWriter& writer, float value)
{
    // Copying the bits moves the float through the integer encoder unchanged, where a cast would
    // round it: 1.5f goes out as 0x3FC00000, not as 1.
    uint32_t bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    writer.Int(bits);
}

bool PeerReadFloat(PeerReader& reader, float& value)
{
    uint32_t bits = 0;
    // On a short payload the caller's value stays as it was.
    if (!reader.Int(bits))
        return false;
    std::memcpy(&value, &bits, sizeof value);
    return true;
}

void PeerUnitState::Write(PeerWriter& writer) const
{
    // The two floats sit among the integers, so the chain is broken to write them through
    // PeerWriteFloat without changing the field order.
    writer.Int(hitPoints).Int(value).Int(movePoints).Int(commonPoints);
    PeerWriteFloat(writer, shock);
    writer.Int(poison);
    PeerWriteFloat(writer, blindness);
}

void PeerShot::Write(PeerWriter& writer) const
{
    writer.Int(shooterId).Int(fromX).Int(fromY).Int(targetX).Int(targetY);
    writer.Int(weaponId).Int(flags).Int(killer).Int(unused).Int(ammoId);
}

bool PeerShot::Read(PeerReader& reader)
{
    // Stops at the first field that is missing; those before it are already overwritten, so a shot
    // that failed to read is only partly filled.
    return reader.Int(shooterId) && reader.Int(fromX) && reader.Int(fromY) && reader.Int(targetX) &&
           reader.Int(targetY) && reader.Int(weaponId) && reader.Int(flags) && reader.Int(killer) &&
           reader.Int(unused) && reader.Int(ammoId);
}

std::optional<PeerShot> PeerShotOf(const PeerCommand& command)
{
    PeerReader reader(command.payload);
    PeerShot shot;
    // Leftover bytes count as a failure too, so a result means that the payload was exactly one
    // shot: what PeerShotResult builds passes, and the same payload with one byte more does not.
    if (command.id != 209 || !shot.Read(reader) || reader.Left() != 0)
        return std::nullopt;
    return shot;
}

void PeerGameResult::Write(PeerWriter& writer) const
{
    writer.Int(unitsKilled).Int(unitsLost).Int(damageTaken).Int(damageGiven);
    writer.Int(outcome).Int(experience).Int(elapsedTime).Int(last);
}

void PeerMapItem::Write(PeerWriter& writer) const
{
    writer.Int(kind).Int(state).Int(x).Int(y);
    // The kind decides the length: 0 ends after the position, 3 and 4 carry the id and five more
    // fields, and other kinds stop after the id. Read has to branch the same way, or the next item
    // in a list would start at the wrong byte.
    if (kind != 0)
        writer.Int(id);
    if (kind == 3 || kind == 4)
    {
        writer.Int(team);
        PeerWriteFloat(writer, radius);
        writer.Int(viewValue).Int(threshold).Int(extra);
    }
}

bool PeerMapItem::Read(PeerReader& reader)
{
    // The kind comes first because the later branches depend on it. Fields that a kind does not
    // carry keep the values they had before the call.
    if (!reader.Int(kind) || !reader.Int(state) || !reader.Int(x) || !reader.Int(y))
        return false;
    if (kind != 0 && !reader.Int(id))
        return false;
    if (kind == 3 || kind == 4)
        return reader.Int(team) && PeerReadFloat(reader, radius) && reader.Int(viewValue) &&
               reader.Int(threshold) && reader.Int(extra);
    return true;
}

void PeerFlagEntry::Write(PeerWriter& writer) const
{
    writer.Int(playerId).Int(flags).Int(target).Int(announce);
}

PeerCommand PeerPlayerQuit(int64_t playerId)
{
    return OfIds(201, {playerId});
}

PeerCommand PeerGameFinished(const PeerGameResult& result)
{
    return OfRecord(202, result);
}

PeerCommand PeerPlayerStatus(int64_t playerId, int32_t status)
{
    PeerWriter writer;
    writer.Int(playerId).Int(status);
    return PeerCommand{203, writer.Get()};
}

void PeerGamePlayer::Write(PeerWriter& writer) const
{
    writer.Int(byte1).Int(team).Int(colourIndex).Int(turnTimeLeft).Int(status).Int(byte3);
    profile.Write(writer);
    // A closing zero byte that no member of the record can change.
    writer.Int(uint8_t(0));
}

void PeerCombatUnit::Write(PeerWriter& writer) const
{
    writer.Int(level).Int(clanId);
    // The unit's state goes between the clan id and the team, in the same layout that PeerDamage
    // sends.
    state.Write(writer);
    writer.Int(team);
    unit.Write(writer);
}

void PeerGameStart::Write(PeerWriter& writer) const
{
    game.Write(writer);
    // The clans' count is unsigned, while the players' and units' counts are signed; all three
    // take two bytes.
    writer.Int(uint16_t(clans.size()));
    for (const PeerClanRecord& clan : clans)
        clan.Write(writer);
    writer.Int(int16_t(players.size()));
    for (const PeerGamePlayer& player : players)
        player.Write(writer);
    // Only the units' count can be overridden: two units with unitCount 5 announce five and carry
    // two, and the check word then follows where the third unit is expected.
    writer.Int(unitCount.value_or(int16_t(units.size())));
    for (const PeerCombatUnit& unit : units)
        unit.Write(writer);
    // Written as the record holds it, not computed from the bytes before it.
    writer.Int(checkWord);
}

PeerCommand PeerGameStarted(const PeerBytes& gameData)
{
    // Takes bytes already encoded, so a test can cut or alter a PeerGameStart payload before it
    // becomes a command.
    return PeerCommand{204, gameData};
}

PeerCommand PeerUnitEquipment(int64_t unitId, const PeerEquippedStuff& equipment)
{
    PeerWriter writer;
    writer.Int(unitId);
    equipment.Write(writer);
    return PeerCommand{205, writer.Get()};
}

PeerCommand PeerActionHint(int64_t unitId, int8_t movePoints, int8_t commonPoints, int8_t hint)
{
    PeerWriter writer;
    writer.Int(unitId).Int(movePoints).Int(commonPoints).Int(hint);
    return PeerCommand{206, writer.Get()};
}

PeerCommand PeerDamage(int64_t unitId, const PeerUnitState& state, uint8_t flags, int8_t kind)
{
    PeerWriter writer;
    writer.Int(unitId);
    state.Write(writer);
    writer.Int(flags).Int(kind);
    return PeerCommand{207, writer.Get()};
}

PeerCommand PeerShotResult(const PeerShot& shot)
{
    return OfRecord(209, shot);
}

PeerCommand PeerMapItems(const std::vector<PeerMapItem>& items, std::optional<int16_t> count)
{
    PeerWriter writer;
    // Without an override the count is the list's size. An empty list therefore still sends a zero
    // count rather than an empty payload.
    writer.Int(count.value_or(int16_t(items.size())));
    for (const PeerMapItem& item : items)
        item.Write(writer);
    return PeerCommand{210, writer.Get()};
}

PeerCommand PeerTurnChange(int64_t playerId, int32_t turnTime)
{
    PeerWriter writer;
    writer.Int(playerId).Int(turnTime);
    return PeerCommand{211, writer.Get()};
}

PeerCommand PeerActionDone(int64_t playerId)
{
    return OfIds(212, {playerId});
}

PeerCommand PeerStuffExchange(int64_t ownUnitId, int64_t otherId, const PeerContainer& container)
{
    PeerWriter writer;
    writer.Int(ownUnitId).Int(otherId);
    container.Write(writer);
    return PeerCommand{216, writer.Get()};
}

PeerCommand PeerInventoryUpdate(int64_t unitId, const std::array<int64_t, 3>& equippedIds,
                                const PeerContainer& container)
{
    PeerWriter writer;
    writer.Int(unitId);
    // No count goes before the equipped ids: the array fixes them at three, so the container
    // starts at a known place.
    for (int64_t stuffId : equippedIds)
        writer.Int(stuffId);
    container.Write(writer);
    return PeerCommand{217, writer.Get()};
}

PeerCommand PeerSwitchWeapon(int64_t unitId)
{
    return OfIds(218, {unitId});
}

PeerCommand PeerItemApplied(int64_t unitId, int16_t prototypeId, int16_t x, int16_t y)
{
    PeerWriter writer;
    writer.Int(unitId).Int(prototypeId).Int(x).Int(y);
    return PeerCommand{220, writer.Get()};
}

PeerCommand PeerStuffRemoved(int64_t unitId, int64_t stuffId)
{
    return OfIds(221, {unitId, stuffId});
}

PeerCommand PeerTrapPlaced(int64_t playerId, int16_t team, int16_t prototypeId, int64_t objectId, int16_t kind)
{
    PeerWriter writer;
    // The parameter types set the field widths, so widening one of them here would move everything
    // after it in the payload.
    writer.Int(playerId).Int(team).Int(prototypeId).Int(objectId).Int(kind);
    return PeerCommand{223, writer.Get()};
}

PeerCommand PeerGameOver(const std::vector<PeerFlagEntry>& entries, std::optional<int16_t> count)
{
    PeerWriter writer;
    // Overriding the count leaves the entries alone, as in PeerMapItems: no entries with count 1
    // gives a payload that ends where the first should begin.
    writer.Int(count.value_or(int16_t(entries.size())));
    for (const PeerFlagEntry& entry : entries)
        entry.Write(writer);
    return PeerCommand{224, writer.Get()};
}
