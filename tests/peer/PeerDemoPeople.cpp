/*
 * Holds the fixed table of the demo's players and derives from it what other players see of them:
 * rating rank, list entry and card. A card is filled from the same entry the lists show, so level,
 * rank, clan and leader's mark cannot drift apart. A player's place in the table decides his ids
 * and his units' looks, so reordering the table changes both. The squad's card is built
 * differently, by looking up the item ids its units hold in their containers.
 */
#include "peer/PeerDemoPeople.h"

#include "peer/PeerDemoClan.h"
#include "peer/PeerDemoShop.h"

#include <algorithm>

namespace
{

// Levels 2 to 10 of the player curve begin at 1200, 3240, 6120, 9840,
// 14400, 19800, 26040, 33120 and 41040.
const std::vector<PeerDemoPerson> People = {
    {"Hild", 2, false, 11, 2000, 5, 8, 0, {"Dagny", "Frida", "Inga"}},
    {"Orm", 4, true, 11, 6500, 60, 50, 4, {"Gorm", "Knut", "Arne"}},
    {"Ann", 3, false, 12, 4100, 20, 25, 1, {"Brita", "Kari", "Liv"}},
    {"Tove", 4, false, 12, 7300, 35, 35, 2, {"Runa", "Edda", "Saga"}},
    {"Sigvar", 5, true, 12, 10400, 70, 60, 3, {"Bjorn", "Leif", "Ulv"}},
    {"Ketil", 9, true, 22, 35000, 62, 58, 2, {"Sten", "Vidar", "Egil"}},
    {"Ylva", 6, false, 21, 15000, 51, 49, 0, {"Tyra", "Maja", "Vera"}},
    {"Asa", 3, false, 31, 3500, 10, 10, 0, {"Signe", "Tora", "Una"}},
};

// The rank table: the games a rank asks for and the share of them won.
struct RankRow
{
    // Games won plus games lost; games quit do not count here.
    uint32_t games;
    float share;
};
// The index of a row is the rank, 0 to 19. Rows must stay in rising order of games, since the
// search stops at the first row that asks for more than were played.
const RankRow RankRows[] = {{0, 0.0f},          {20, 0.0f},           {40, 1.0f / 3},      {60, 4.0f / 9},
                            {100, 0.5f},        {120, 10.0f / 19},    {150, 5.0f / 9},     {200, 100.0f / 177},
                            {250, 4.0f / 7},    {300, 10.0f / 17},    {400, 25.0f / 42},   {500, 20.0f / 33},
                            {600, 100.0f / 163}, {800, 5.0f / 8},     {1000, 100.0f / 157}, {1500, 20.0f / 31},
                            {2000, 100.0f / 153}, {3000, 2.0f / 3},   {4000, 20.0f / 29},  {5000, 5.0f / 7}};
// The index is the number of ranks taken off, the value the share of games quit from which it
// applies. Shares must rise, as the search runs from the end and takes the first that fits.
const float QuitPenalties[] = {0.0f, 0.05f, 0.1f, 0.15f, 0.2f, 0.3f, 0.4f, 0.5f, 0.6f, 0.7f};

// Place in a unit's equipped ids; the places after it are the weapons.
constexpr size_t ArmourSlot = 0;

// The looks of the sample face elements by slot, for a man and a woman:
// bodies, faces, eyes, hair of three kinds, jackets, hats, trousers, boots,
// gloves and a backpack. Each unit's look is picked by its place n among
// everybody's units, the body, hair and jacket as the digits of n in base
// 3, so no two of the first 27 units look alike.
struct Looks
{
    std::vector<int32_t> bodies;
    int32_t face;
    std::vector<int32_t> hair;
};
const Looks ManLooks = {{1, 3, 5}, 101, {601, 642, 663}};
const Looks WomanLooks = {{2, 4, 6}, 102, {611, 652, 673}};
const int32_t Jackets[] = {701, 702, 703};
const int32_t Trousers[] = {901, 902, 903};
const int32_t Boots[] = {1001, 1002, 1003};

// Wraps around, so any n is valid; the array's length comes from its type.
template <class T, size_t N>
T Pick(const T (&choices)[N], size_t n)
{
    return choices[n % N];
}

// For a man with n = 4: body 4 % 3 = 1 gives 3, hair 4 / 3 % 3 = 1 gives 642, jacket 4 / 9 = 0
// gives 701. He also gets the hat, as 4 is even, and the backpack, as 4 % 3 is 1.
PeerUnitFace DressedFace(bool male, size_t n)
{
    const Looks& looks = male ? ManLooks : WomanLooks;
    PeerUnitFace face;
    face.base[0] = looks.bodies[n % looks.bodies.size()];
    face.base[1] = looks.face;
    face.base[2] = 201;
    face.base[6] = looks.hair[n / 3 % looks.hair.size()];
    face.base[7] = Pick(Jackets, n / 9);
    // Trousers and boots follow the same base-3 digit as the body. They add variety but do not
    // help to keep two looks apart.
    face.base[9] = Pick(Trousers, n + 1);
    face.base[10] = Pick(Boots, n + 2);
    face.base[11] = 1101;
    if (n % 2 == 0)
        face.base[8] = 801;
    if (n % 3 == 1)
        face.base[12] = 1201;
    return face;
}

// A vest or, from level 5 on, heavy armour; one of the three sample
// firearms in the hands.
PeerEquippedStuff DressedStuff(uint8_t level, size_t n)
{
    const int16_t firearms[] = {12, 13, 17};
    PeerEquippedStuff stuff;
    // Heavy armour needs both the level and an even n. At level 9, n = 15, 16 and 17 get 30, 31
    // and 30.
    stuff.armorId = level >= 5 && n % 2 == 0 ? 31 : 30;
    stuff.weapons[0].prototypeId = Pick(firearms, n);
    return stuff;
}

// The pointer leads into the container and holds only while its items are not changed. Null when
// no item has that id.
const PeerStuffItem* FindItem(const PeerContainer& container, uint64_t id)
{
    const auto found = std::find_if(container.items.begin(), container.items.end(),
                                    [id](const PeerStuffItem& item) { return uint64_t(item.id) == id; });
    return found != container.items.end() ? &*found : nullptr;
}

} // namespace

const std::vector<PeerDemoPerson>& PeerDemoPeople()
{
    return People;
}

const PeerDemoPerson* PeerDemoFindPerson(const std::string& name)
{
    const auto found =
        std::find_if(People.begin(), People.end(), [&](const PeerDemoPerson& person) { return name == person.name; });
    return found != People.end() ? &*found : nullptr;
}

int8_t PeerDemoRatingRank(int32_t gamesWon, int32_t gamesLost, int32_t gamesQuit)
{
    const uint32_t won = uint32_t(gamesWon);
    const uint32_t lost = uint32_t(gamesLost);
    const uint32_t quit = uint32_t(gamesQuit);
    const uint32_t games = won + lost;
    // Avoids a division by zero. Games quit cost nothing until at least one game was won or lost.
    if (games < 1)
        return 0;
    const float share = float(won) / float(games);
    int rank = 0;
    // Later rows overwrite earlier ones, so the highest row met wins. 3600 won and 2400 lost make
    // 6000 games, enough for every row, but the share of 0.6 lies between rows 10 (25/42) and 11
    // (20/33), so the rank is 10.
    for (size_t row = 0; row < sizeof(RankRows) / sizeof(RankRows[0]) && RankRows[row].games <= games; ++row)
        if (share >= RankRows[row].share)
            rank = int(row);
    int penalty = 0;
    // Up to five games quit are forgiven, and so is any number while no game is lost.
    if (quit > 5 && lost > 0) {
        // Counting at least 100 lost games keeps a few quits from weighing too much early on: 10
        // quit with 20 lost is 10 / 100 = 0.1, a penalty of 2, not 10 / 20 = 0.5.
        const float quitShare = float(quit) / float(std::max<uint32_t>(lost, 100));
        for (int row = 9; row >= 1 && penalty == 0; --row)
            if (QuitPenalties[row] <= quitShare)
                penalty = row;
    }
    // Lies between -9 and 19, so it fits. 60 won, 100 lost and 80 quit give rank 2 less penalty 9,
    // which is -7.
    return int8_t(rank - penalty);
}

int8_t PeerDemoRankOf(const PeerDemoPerson& person)
{
    return PeerDemoRatingRank(person.gamesWon, person.gamesLost, person.gamesQuit);
}

PeerPlayerInfo PeerDemoEntry(const PeerDemoPerson& person)
{
    PeerPlayerInfo entry = PeerPlayerInfo::Named(person.name);
    entry.level = person.level;
    entry.rank = PeerDemoRankOf(person);
    entry.male = person.male ? 1 : 0;
    entry.areaId = person.area;
    // Clan and leadership are looked up by name, so a name here must match the clan's spelling.
    const PeerDemoMembership membership = PeerDemoMembershipOf(person.name);
    entry.clanId = membership.clanId;
    entry.flags = membership.leads ? PeerClanLeaderFlag : 0;
    return entry;
}

PeerCard PeerDemoPersonCard(const PeerDemoPerson& person)
{
    // The reference must be to an element of the table itself, as the accessors return it; for a
    // copy this subtraction is meaningless.
    const size_t place = size_t(&person - People.data());
    const PeerPlayerInfo entry = PeerDemoEntry(person);
    PeerCard card;
    PeerProfile& profile = card.profile;
    profile.playerId = int64_t(2001 + place);
    profile.name = person.name;
    profile.male = entry.male;
    profile.level = person.level;
    profile.experience = person.experience;
    profile.areaId = person.area;
    profile.clanId = int16_t(entry.clanId);
    profile.flags = entry.flags;
    profile.gamesWon = person.gamesWon;
    profile.gamesLost = person.gamesLost;
    profile.gamesQuit = person.gamesQuit;
    profile.statisticD = 1;
    for (size_t slot = 0; slot < card.units.size(); ++slot) {
        // Numbers the units across all players: place 2 has n = 6, 7 and 8. Eight players reach
        // 23; beyond 26 the base-3 digits start to repeat.
        const size_t n = place * card.units.size() + slot;
        PeerUnit& unit = card.units[slot];
        unit.ownerId = uint64_t(profile.playerId);
        // Player 2001 gets units 20010, 20011 and 20012. The factor 10 keeps the ids of different
        // players apart as long as slots stay below 10.
        unit.unitId = uint64_t(profile.playerId * 10 + int64_t(slot));
        profile.teamUnitIds[slot] = int64_t(unit.unitId);
        unit.name = person.units[slot];
        unit.face = DressedFace(person.male, n);
        unit.stats = PeerDemoUnitStats();
        card.equipped[slot] = DressedStuff(person.level, n);
    }
    return card;
}

PeerCard PeerDemoSquadCard(const PeerPlayerStats& squad)
{
    PeerCard card;
    card.profile = squad.profile;
    card.units = squad.units;
    for (size_t slot = 0; slot < card.units.size(); ++slot) {
        const PeerUnit& unit = squad.units[slot];
        PeerEquippedStuff& carried = card.equipped[slot];
        for (size_t place = 0; place < unit.equippedIds.size(); ++place) {
            const PeerStuffItem* item = FindItem(squad.containers[slot], unit.equippedIds[place]);
            // An empty place or an id without an item leaves the card's entry at its default. With
            // ids 21, 22 and 0, the third finds nothing and the second weapon stays empty.
            if (!item)
                continue;
            if (place == ArmourSlot) {
                carried.armorId = int16_t(item->prototypeId);
                carried.armorModifications = item->modifications;
                // Needed because place - 1 below would wrap around to a huge index for the
                // armour's place 0.
                continue;
            }
            PeerEquippedStuff::WeaponEntry& weapon = carried.weapons[place - 1];
            weapon.prototypeId = int16_t(item->prototypeId);
            for (size_t upgrade = 0; upgrade < weapon.upgradeIds.size(); ++upgrade)
                weapon.upgradeIds[upgrade] = int16_t(item->upgradeIds[upgrade]);
            weapon.modifications = item->modifications;
        }
    }
    return card;
}
