#include <gtest/gtest.h>

#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "client/PeerRoundTrip.h"
#include "client/items/NameTables.h"
#include "client/items/StuffPrototype.h"
#include "client/items/StuffRepository.h"
#include "client/units/LocationPlayerList.h"
#include "client/units/ClanRecord.h"
#include "client/units/PlayerCard.h"
#include "client/units/PlayerList.h"
#include "client/units/PlayerRank.h"
#include "client/units/Unit.h"
#include "core/util/file/BaseFile.h"
#include "net/CommandFields.h"
#include "peer/PeerDemoChat.h"
#include "peer/PeerDemoClan.h"
#include "peer/PeerDemoSocial.h"
#include "peer/PeerLobbyCommands.h"
#include "peer/PeerDemoLobby.h"
#include "peer/PeerDemoRoom.h"
#include "peer/PeerDemoShop.h"

// The demo peer's evening as the client reads it with the sample data: a
// squad that can fight with what it is given and buys, the names and looks
// chosen at team creation, and cards at the levels the lists show.
namespace {

// The first page's rifle, the one the road buys.
const int16_t kFirstRifle = 12;

class DemoEvening : public testing::Test {
protected:
    DemoEvening() : folder(StuffRepository::Instance()->GetFolder())
    {
        StuffRepository::Instance()->SetFolder(PrototypeFolder);
    }
    ~DemoEvening() override { StuffRepository::Instance()->SetFolder(folder); }

    static IntrusivePtr<Unit> ClientUnit(const PeerUnit& sent)
    {
        PeerWriter writer;
        sent.Write(writer);
        IntrusivePtr<Unit> unit(new Unit());
        EXPECT_TRUE(ReadsWhole(writer.Get(), [&unit](BaseFile& file) { return unit->Read(file); }));
        return unit;
    }

    // The player as the location's list gives him; null when not listed.
    static IntrusivePtr<PlayerInfo> Listed(const std::string& name)
    {
        IntrusivePtr<MemoryFile> file = FileOf(PeerDemoLocationCommand(PeerDemoSquadName).payload);
        int16_t area = 0;
        LocationPlayerList list;
        if (!ReadField(*file, area) || !list.Read(*file))
            return nullptr;
        return list.FindByName(name);
    }

    // What the demo answers "/whois NAME" of its own squad.
    static std::vector<PeerCommand> WhoisReplies(const std::string& name)
    {
        PeerDemoSocial social;
        return PeerDemoChatReplies(PeerDemoSquadStats(PeerDemoSquadId, PeerDemoSquadName), social, "", "/whois " + name);
    }

    std::string folder;
};

TEST_F(DemoEvening, TheSquadsUnitsHaveHitPointsAndCanUseAndCarryTheFirstRifle)
{
    const PeerPlayerStats squad = PeerDemoSquadStats(PeerDemoSquadId, PeerDemoSquadName);
    const IntrusivePtr<StuffPrototype> rifle = StuffRepository::Instance()->FindStuffPrototype(kFirstRifle);
    ASSERT_TRUE(rifle);
    const int32_t skill = rifle->GetSkillIndex();
    ASSERT_GE(skill, 0);
    for (const PeerUnit& sent : squad.units) {
        const IntrusivePtr<Unit> unit = ClientUnit(sent);
        StatBlock block;
        unit->GetStats()->Apply(block, squad.profile.level);
        EXPECT_GT(block.features[FeatureHp], 0.0f) << sent.name;
        EXPECT_GE(float(block.features[FeatureMaxStuffWeight]), float(rifle->GetWeight())) << sent.name;
        EXPECT_GE(block.skills[size_t(skill)], rifle->GetSkill()) << sent.name;
        EXPECT_GE(squad.profile.level, rifle->GetLevel()) << sent.name;
    }
}

TEST_F(DemoEvening, TheNamesAndLooksChosenAtTeamCreationAreTheSquads)
{
    PeerGameTeam team;
    team.name = "Ranta's";
    team.unitNames = {"Ranta", "Vide", ""};
    team.faces[0].base[0] = 2;
    team.faces[1].base[0] = 3;
    const PeerPlayerStats squad = PeerDemoSquadStats(PeerDemoSquadId, team);
    const PeerPlayerStats plain = PeerDemoSquadStats(PeerDemoSquadId, team.name);
    struct Case {
        size_t slot;
        std::string name;
        int32_t body;
    };
    const Case cases[] = {
        {0, "Ranta", 2},
        {1, "Vide", 3},
        // Neither a name nor a look chosen: the demo's.
        {2, plain.units[2].name, plain.units[2].face.base[0]},
    };
    for (const Case& c : cases) {
        const IntrusivePtr<Unit> unit = ClientUnit(squad.units[c.slot]);
        EXPECT_EQ(unit->GetName(), c.name) << c.slot;
        EXPECT_EQ(unit->GetFace().base[0], c.body) << c.slot;
    }
    EXPECT_EQ(squad.profile.name, "Ranta's");
}

// A card says what the location's list says: the level, and the rank the
// client computes from the card's games is the list's; its units are
// dressed, each in a look of its own.
TEST_F(DemoEvening, AWhoisGetsTheCardOfThatPlayerAtTheLevelAndRankTheLocationAndTheRoomShow)
{
    std::set<std::vector<int32_t>> looks;
    for (const std::string name : {"Ann", "Tove", "Sigvar"}) {
        SCOPED_TRACE(name);
        const std::vector<PeerCommand> replies = WhoisReplies(name);
        ASSERT_EQ(replies.size(), 1u);
        EXPECT_EQ(replies[0].id, 36);
        PlayerCard card;
        ASSERT_TRUE(ReadsWhole(replies[0].payload, [&card](BaseFile& file) { return card.Read(file); }));
        const IntrusivePtr<PlayerInfo> listed = Listed(name);
        ASSERT_TRUE(listed);
        EXPECT_EQ(card.profile->name, name);
        EXPECT_EQ(card.profile->level, listed->level);
        EXPECT_EQ(int(PeerDemoLevelOf(name)), listed->level) << "in a room";
        EXPECT_EQ(ComputeRatingRank(*card.profile, nullptr), listed->rank);
        for (int32_t slot = 0; slot < 3; ++slot) {
            const UnitFace& face = card.units[slot]->GetFace();
            EXPECT_TRUE(looks.insert(std::vector<int32_t>(std::begin(face.base), std::end(face.base))).second);
            EXPECT_NE(card.equipped[slot].armorId, 0) << "dressed";
        }
    }
    EXPECT_TRUE(WhoisReplies("").empty()) << "no name, no card";
}

// The demo's clan by the client's own rules: its level is the one its
// experience reaches, every perk is in the clan catalogue, it has room for
// members, and its leader is the one its member list marks.
TEST_F(DemoEvening, TheClanAddsUpByTheClientsRules)
{
    ClanRecord clan(0, "");
    ASSERT_TRUE(ReadsWhole(PeerClanRecordCommand(PeerDemoClan()).payload,
                           [&clan](BaseFile& file) { return clan.Read(file); }));
    EXPECT_EQ(ClanRecord::LevelForExperience(clan.experience), int16_t(clan.level));
    EXPECT_EQ(ClanRecord::LevelForExperience(clan.experience + 100), int16_t(clan.level));
    EXPECT_EQ(clan.GetMaxMembers(), 5);
    for (uint16_t perk : clan.features.GetPerks())
        EXPECT_TRUE(StuffRepository::Instance()->FindPerk(ClanPerks, int16_t(perk))) << perk;
    PlayerList members;
    ASSERT_TRUE(ReadsWhole(PeerEncode(PeerDemoClanMembers(PeerDemoSquadName)),
                           [&members](BaseFile& file) { return members.Read(file); }));
    const IntrusivePtr<PlayerInfo> leader = members.FindClanLeader();
    ASSERT_TRUE(leader);
    EXPECT_EQ(leader->name, PeerDemoClanLeader);
}

} // namespace
