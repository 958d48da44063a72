#include "demo/DemoCards.h"

#include "client/items/NameTables.h"
#include "client/items/PlayerProfile.h"
#include "client/levelgen/LocationManager.h"
#include "client/screens/lobby/ApproveScreen.h"
#include "client/screens/lobby/ClanInfoScreen.h"
#include "client/screens/lobby/PlayerInfoScreen.h"
#include "client/units/ClanBrief.h"
#include "client/units/LocationPlayerList.h"
#include "client/units/PlayerCard.h"
#include "client/units/UnitFaceRepository.h"
#include "core/util/file/MemoryFile.h"
#include "demo/DemoScreens.h"
#include "net/CommandFields.h"

namespace {

const int16_t kCardsClan = 7;
const char* const kCannedClanName = "Ravens";
const int64_t kCannedPlayerId = 4100;

// The record read back from its wire form: a unit has no other way in.
template <class Record>
bool ReadBack(Record& record, const std::function<void(BaseFile&)>& write)
{
    IntrusivePtr<MemoryFile> file(new MemoryFile(0));
    write(*file);
    file->Seek(0, BaseFile::SeekBegin);
    return record.Read(*file);
}

// A look of the sample face elements, a different one per unit.
UnitFace CannedFace(int32_t unit)
{
    UnitFace face;
    UnitFaceRepository& repository = *UnitFaceRepository::Instance();
    for (int32_t category = 0; category < FaceSlotCount; ++category) {
        const std::vector<int32_t> ids = repository.GetElements(category, 1, true);
        if (!ids.empty())
            face.PutElement(ids[size_t(unit) % ids.size()], 0);
    }
    return face;
}

IntrusivePtr<Unit> CannedUnit(int32_t unit, const std::string& name)
{
    IntrusivePtr<Unit> record(new Unit());
    const UnitFace face = CannedFace(unit);
    ReadBack(*record, [&](BaseFile& file) {
        WriteField(file, uint64_t(kCannedPlayerId));
        WriteField(file, uint64_t(kCannedPlayerId * 10 + unit));
        WriteString(file, name);
        for (int32_t slot = 0; slot < Unit::EquipSlotCount; ++slot)
            WriteField(file, uint64_t(0));
        face.Write(file);
        // Not 0: the unit keeps the stats it has.
        WriteField(file, uint8_t(1));
    });
    return record;
}

// The clan table and the own profile: the viewer leads the canned clan.
void GiveCannedClan(DemoWorld& world)
{
    IntrusivePtr<ClanBriefList> clans(new ClanBriefList());
    ReadBack(*clans, [](BaseFile& file) {
        WriteField(file, int16_t(1));
        WriteField(file, kCardsClan);
        WriteField(file, uint8_t(1));
        WriteString(file, kCannedClanName);
    });
    world.client.SetClanBriefList(clans);
    LobbyData& lobby = world.client.GetLobbyData();
    lobby.profile = new PlayerProfile(0, DemoWorld::CannedAccountName, 1);
    lobby.profile->playerId = 1;
    lobby.profile->clanId = kCardsClan;
    lobby.profile->flags = PlayerProfile::ClanLeaderFlag;
}

IntrusivePtr<PlayerInfo> Member(const std::string& name, uint8_t level, int8_t rank, uint8_t flags)
{
    IntrusivePtr<PlayerInfo> member(new PlayerInfo());
    member->name = name;
    member->level = level;
    member->rank = rank;
    member->clanId = uint16_t(kCardsClan);
    member->flags = flags;
    return member;
}

} // namespace

IntrusivePtr<Screen> OpenDemoApprove(DemoWorld& world)
{
    GiveCannedClan(world);
    IntrusivePtr<LocationPlayerList> players(new LocationPlayerList());
    players->Add(Member("Brenna", 14, 3, PlayerProfile::ClanLeaderFlag));
    world.client.SetPlayerList(GameClient::LocationPlayers, players);
    IntrusivePtr<ApprovalRequest> request(new ApprovalRequest(31, 0, ApprovalRequest::ClanInvite));
    request->number = 31;
    request->text = "Brenna";
    // Outside the queue: an answer from the demo sends nothing.
    return new ApproveScreen(request);
}

namespace {

// The card of the player of that id and name, in the canned clan (given
// before): the own card when the id is the own profile's.
IntrusivePtr<Screen> OpenCannedCard(DemoWorld& world, int64_t playerId, const std::string& name)
{
    PlayerCard card;
    PlayerProfile& shown = *card.profile;
    shown.playerId = playerId;
    shown.name = name;
    shown.clanId = kCardsClan;
    shown.level = 14;
    shown.experience = 5000000123LL;
    shown.gamesWon = 140;
    shown.gamesLost = 100;
    shown.gamesQuit = 9;
    shown.unitsKilled = 812;
    shown.unitsLost = 305;
    shown.damageGiven = 6100000000LL;
    shown.damageTaken = 4200000000LL;
    shown.silencedUntil = world.client.GetServerNow() + 95 * 600000000LL;
    const char* const names[PlayerCard::UnitCount] = {"Hakon", "Sigrid", "Torve"};
    for (int32_t unit = 0; unit < PlayerCard::UnitCount; ++unit)
        card.units[unit] = CannedUnit(unit, names[unit]);
    card.last = 1;
    IntrusivePtr<PlayerInfoScreen> screen = new PlayerInfoScreen();
    screen->ShowPlayer(card);
    return screen;
}

} // namespace

IntrusivePtr<Screen> OpenDemoPlayerCard(DemoWorld& world)
{
    GiveCannedClan(world);
    return OpenCannedCard(world, kCannedPlayerId, "Brenna");
}

IntrusivePtr<Screen> OpenDemoOwnPlayerCard(DemoWorld& world)
{
    GiveCannedClan(world);
    const PlayerProfile& own = *world.client.GetLobbyData().profile;
    // The ability that lets the player rename its units.
    MemoryFile abilities;
    WriteField(abilities, uint16_t(1));
    WriteField(abilities, int8_t(FindName(PlayerAbilityTypeNames, "renameunit")));
    WriteField(abilities, int16_t(1));
    abilities.Seek(0, BaseFile::SeekBegin);
    own.abilities->Read(abilities);
    return OpenCannedCard(world, own.playerId, own.name);
}

IntrusivePtr<Screen> OpenDemoClanCard(DemoWorld& world)
{
    GiveCannedClan(world);
    IntrusivePtr<ClanRecord> clan(new ClanRecord(kCardsClan, kCannedClanName));
    clan->level = 4;
    clan->stats.features[FeatureMaxStuffWeight] = 2.6f;
    clan->stats.features[FeatureHp] = 5.0f;
    clan->stats.features[8] = 0.125f;
    clan->stats.features[16] = -0.05f;
    // The room for members comes from the clan's perks, as a server's card
    // gives them: two steps of five.
    clan->features.AddPerk(1);
    clan->features.AddPerk(2);
    // The first area is the clan's while the card is filled, and then the
    // world's again.
    const LocationAreas areas = LocationManager::Instance()->CollectAreas();
    const int16_t holder = areas.empty() ? 0 : areas.front()->controllingClan;
    if (!areas.empty())
        areas.front()->controllingClan = kCardsClan;
    IntrusivePtr<PlayerList> members(new PlayerList());
    members->Append(Member("Haldor", 12, 2, 0));
    members->Append(Member("Brenna", 14, 3, PlayerProfile::ClanLeaderFlag));
    members->Append(Member("Orm", 9, 1, 0));
    IntrusivePtr<ClanInfoScreen> screen = new ClanInfoScreen();
    screen->ShowClan(clan, members);
    if (!areas.empty())
        areas.front()->controllingClan = holder;
    return screen;
}
