#include "peer/PeerAccounts.h"
#include "peer/PeerDemoChat.h"
#include "peer/PeerDemoClan.h"
#include "peer/PeerDemoPeople.h"
#include "peer/PeerLobbyCommands.h"
#include "peer/PeerDemoSocial.h"
#include "peer/PeerDemoWorld.h"
#include "peer/PeerPayload.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace
{

const std::string Own = "Haldor";

struct Line
{
    std::string sender;
    std::string recipient;
    std::string text;
};

std::vector<Line> Lines(const std::vector<PeerCommand>& commands)
{
    std::vector<Line> lines;
    for (const PeerCommand& command : commands)
    {
        EXPECT_EQ(command.id, 54);
        PeerReader reader(command.payload);
        Line line;
        EXPECT_TRUE(reader.String(line.sender) && reader.String(line.recipient) && reader.String(line.text) &&
                    reader.Left() == 0);
        lines.push_back(line);
    }
    return lines;
}

// The demo's answers to the squad of that name, made on the evening,
// standing in the area.
std::vector<PeerCommand> Replies(const std::string& recipient, const std::string& text, int16_t area = PeerDemoArea)
{
    PeerDemoSocial social;
    PeerPlayerStats squad = PeerDemoSquadStats(PeerFirstSquadId, Own);
    squad.profile.areaId = area;
    return PeerDemoChatReplies(squad, social, recipient, text);
}

bool Names(const Line& line, const std::string& name)
{
    return line.text.find(name) != std::string::npos;
}

} // namespace

// Who speaks after each line the squad writes: its own line comes back as
// written where it goes to somebody, then the answer of a player of the
// location, which names the squad.
TEST(PeerDemoChat, TheSquadsLinesComeBackAndThePlayersOfTheLocationAnswer)
{
    struct Case
    {
        const char* what;
        std::string recipient;
        std::string text;
        bool echoed;
        std::string answerer; // empty: no answer
        std::string answeredTo;
    };
    const std::vector<Case> cases = {
        {"to everybody", "", "Hello all", true, PeerDemoGreeterIn(PeerDemoArea), ""},
        {"to the team", "$", "Left flank", true, "", ""},
        {"to a friend", "Ann", "Up for a game?", true, "Ann", Own},
        {"to a player who is away", "Tove", "Are you there?", true, "Tove", Own},
        {"to a player in a fight", "Sigvar", "Good luck", true, "Sigvar", Own},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        const std::vector<Line> lines = Lines(Replies(c.recipient, c.text));
        ASSERT_EQ(lines.size(), c.answerer.empty() ? 1u : 2u);
        EXPECT_EQ(lines[0].sender, Own);
        EXPECT_EQ(lines[0].recipient, c.recipient);
        EXPECT_EQ(lines[0].text, c.text);
        if (c.answerer.empty())
            continue;
        EXPECT_EQ(lines[1].sender, c.answerer);
        EXPECT_EQ(lines[1].recipient, c.answeredTo);
        EXPECT_TRUE(Names(lines[1], Own)) << lines[1].text;
        EXPECT_NE(lines[1].text, c.text);
    }
}

TEST(PeerDemoChat, LinesToNobodyHereGetASystemLineAndOtherCommandsNothing)
{
    for (const std::string& nobody : {std::string("Bob"), std::string("ann"), Own, std::string("Orm")})
    {
        SCOPED_TRACE(nobody);
        const std::vector<Line> lines = Lines(Replies(nobody, "Hi"));
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_EQ(lines[0].sender, "");
        EXPECT_EQ(lines[0].recipient, "");
        // A key of the client's texts, so the player reads it in his language.
        EXPECT_EQ(lines[0].text, std::string(PeerDemoNobodyHereLine) + "|" + nobody);
    }
    const std::vector<PeerCommand> card = Replies("", "/whois Ann");
    ASSERT_EQ(card.size(), 1u) << "a card, no chat line";
    EXPECT_EQ(card[0].id, 36);
    EXPECT_TRUE(Replies("", "/friend Ann 1").empty());
}

// Wherever the squad stands, every player its location lists answers a
// private line, a player of another area is not there to answer, and a
// line to everybody is greeted by a player of the area, naming it.
TEST(PeerDemoChat, EveryPlayerOfTheSquadsAreaAnswersAndTheGreeterNamesTheArea)
{
    for (const PeerDemoWorldArea& area : PeerDemoWorldAreas())
    {
        SCOPED_TRACE(area.name);
        bool anybody = false;
        for (const PeerDemoPerson& person : PeerDemoPeople())
        {
            SCOPED_TRACE(person.name);
            const std::vector<Line> lines = Lines(Replies(person.name, "Hi", area.id));
            if (person.area != area.id)
            {
                ASSERT_EQ(lines.size(), 1u);
                EXPECT_EQ(lines[0].text, std::string(PeerDemoNobodyHereLine) + "|" + person.name);
                continue;
            }
            anybody = true;
            ASSERT_EQ(lines.size(), 2u);
            EXPECT_EQ(lines[1].sender, person.name);
            EXPECT_EQ(lines[1].recipient, Own);
            EXPECT_TRUE(Names(lines[1], Own)) << lines[1].text;
        }
        const std::vector<Line> greeted = Lines(Replies("", "Hello all", area.id));
        ASSERT_EQ(greeted.size(), anybody ? 2u : 1u);
        if (!anybody)
            continue;
        const PeerDemoPerson* greeter = PeerDemoFindPerson(greeted[1].sender);
        ASSERT_TRUE(greeter) << greeted[1].sender;
        EXPECT_EQ(greeter->area, area.id);
        EXPECT_TRUE(Names(greeted[1], Own)) << greeted[1].text;
        EXPECT_TRUE(Names(greeted[1], area.name)) << greeted[1].text;
    }
}

// Whoever's card is asked for, its level agrees with its experience on the
// player curve (steps of 1200 growing by 0.7 of that a level) and its units
// carry names of their own.
TEST(PeerDemoChat, ACardsLevelAgreesWithItsExperienceAndItsUnitsHaveNames)
{
    const auto levelStart = [](int level) {
        int64_t start = 0;
        for (int reached = 2; reached <= level; ++reached)
            start += int64_t(((reached - 2) * 0.7 + 1.0) * 1200 + 0.5);
        return start;
    };
    std::vector<std::string> unitNames;
    for (const char* name : {"Ann", "Tove", "Sigvar", "Orm"})
    {
        SCOPED_TRACE(name);
        const PeerCard card = PeerDemoCard(name);
        EXPECT_EQ(card.profile.name, name);
        EXPECT_EQ(card.profile.level, PeerDemoLevelOf(name));
        EXPECT_GE(card.profile.experience, levelStart(card.profile.level));
        EXPECT_LT(card.profile.experience, levelStart(card.profile.level + 1));
        for (const PeerUnit& unit : card.units)
            unitNames.push_back(unit.name);
    }
    std::vector<std::string> distinct = unitNames;
    std::sort(distinct.begin(), distinct.end());
    distinct.erase(std::unique(distinct.begin(), distinct.end()), distinct.end());
    EXPECT_EQ(distinct.size(), unitNames.size()) << "every player's units are his own";
}

// "/claninfo" gets the card of whichever clan it names, with the players
// whose entries say they are in it, the leader first; the squad is among
// its own clan's members only. An id no clan has, or no id, gets nothing.
TEST(PeerDemoChat, AClanInfoGetsTheCardOfAnyClanWithItsMembers)
{
    const auto membersOf = [](int16_t clanId, const std::string& squad) {
        PeerPlayerList members;
        for (const PeerDemoPerson& person : PeerDemoPeople())
            if (PeerDemoEntry(person).clanId == uint16_t(clanId))
                members.entries.insert(PeerDemoMembershipOf(person.name).leads ? members.entries.begin()
                                                                              : members.entries.end(),
                                       PeerDemoEntry(person));
        if (!squad.empty())
            members.entries.push_back(PeerDemoClanMembers(squad).entries.back());
        return members;
    };
    const PeerPlayerStats inClan = PeerDemoSquadStats(PeerFirstSquadId, Own);
    const PeerPlayerStats outside = PeerDemoSquadStats(PeerFirstSquadId + 1, Own);
    ASSERT_EQ(inClan.profile.clanId, PeerDemoClanId);
    ASSERT_EQ(outside.profile.clanId, 0);
    struct Case
    {
        const char* what;
        const PeerPlayerStats& squad;
        std::string text;
        std::vector<PeerCommand> card;
    };
    const std::vector<Case> cases = {
        {"the own clan", inClan, "/claninfo 9", {PeerClanInfoCommand(PeerDemoClan(), membersOf(PeerDemoClanId, Own))}},
        {"the rival clan", inClan, "/claninfo 4",
         {PeerClanInfoCommand(PeerDemoRivalClan(), membersOf(PeerDemoRivalClanId, ""))}},
        {"the demo clan, asked from outside", outside, "/claninfo 9",
         {PeerClanInfoCommand(PeerDemoClan(), membersOf(PeerDemoClanId, ""))}},
        {"no clan of that id", inClan, "/claninfo 7", {}},
        {"not a number", inClan, "/claninfo Grey Ravens", {}},
        {"beyond 16 bits", inClan, "/claninfo 65540", {}},
        {"a sign", inClan, "/claninfo -4", {}},
        {"no id", inClan, "/claninfo ", {}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        PeerDemoSocial social;
        const std::vector<PeerCommand> answer = PeerDemoChatReplies(c.squad, social, "", c.text);
        ASSERT_EQ(answer.size(), c.card.size());
        for (size_t index = 0; index < answer.size(); ++index)
        {
            EXPECT_EQ(answer[index].id, 45);
            EXPECT_EQ(answer[index].payload, c.card[index].payload);
        }
    }
    EXPECT_EQ(membersOf(PeerDemoRivalClanId, "").entries.size(), 2u) << "the rival clan has its players";
}
