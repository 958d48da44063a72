#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "client/PeerRoundTrip.h"
#include "client/items/NameTables.h"
#include "client/items/StuffPrototype.h"
#include "client/items/StuffRepository.h"
#include "client/units/LocationPlayerList.h"
#include "client/units/PlayerCard.h"
#include "client/units/Unit.h"
#include "core/util/file/BaseFile.h"
#include "net/CommandFields.h"
#include "peer/PeerDemoChat.h"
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

    // The level the location's list gives the player.
    static int ListedLevel(const std::string& name)
    {
        IntrusivePtr<MemoryFile> file = FileOf(PeerDemoLocationCommand(PeerDemoSquadName).payload);
        int16_t area = 0;
        LocationPlayerList list;
        if (!ReadField(*file, area) || !list.Read(*file))
            return -1;
        IntrusivePtr<PlayerInfo> player = list.FindByName(name);
        return player ? player->level : -1;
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

TEST_F(DemoEvening, AWhoisGetsTheCardOfThatPlayerAtTheLevelTheLocationAndTheRoomShow)
{
    for (const std::string name : {"Ann", "Tove", "Sigvar"}) {
        const std::vector<PeerCommand> replies = PeerDemoChatReplies(PeerDemoSquadName, "", "/whois " + name);
        ASSERT_EQ(replies.size(), 1u) << name;
        EXPECT_EQ(replies[0].id, 36) << name;
        PlayerCard card;
        ASSERT_TRUE(ReadsWhole(replies[0].payload, [&card](BaseFile& file) { return card.Read(file); })) << name;
        EXPECT_EQ(card.profile->name, name);
        EXPECT_EQ(card.profile->level, ListedLevel(name)) << name;
        EXPECT_EQ(int(PeerDemoLevelOf(name)), ListedLevel(name)) << name << " in a room";
    }
    EXPECT_TRUE(PeerDemoChatReplies(PeerDemoSquadName, "", "/whois ").empty()) << "no name, no card";
}

} // namespace
