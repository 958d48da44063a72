#include "peer/PeerAccounts.h"
#include "peer/PeerDemoChat.h"
#include "peer/PeerDemoSocial.h"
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

// The demo's answers to the squad of that name, made on the evening.
std::vector<PeerCommand> Replies(const std::string& recipient, const std::string& text)
{
    PeerDemoSocial social;
    return PeerDemoChatReplies(PeerDemoSquadStats(PeerFirstSquadId, Own), social, recipient, text);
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
        {"to everybody", "", "Hello all", true, PeerDemoGreeter, ""},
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
    for (const std::string& nobody : {std::string("Bob"), std::string("ann"), Own})
    {
        SCOPED_TRACE(nobody);
        const std::vector<Line> lines = Lines(Replies(nobody, "Hi"));
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_EQ(lines[0].sender, "");
        EXPECT_EQ(lines[0].recipient, "");
        EXPECT_TRUE(Names(lines[0], nobody)) << lines[0].text;
    }
    const std::vector<PeerCommand> card = Replies("", "/whois Ann");
    ASSERT_EQ(card.size(), 1u) << "a card, no chat line";
    EXPECT_EQ(card[0].id, 36);
    EXPECT_TRUE(Replies("", "/friend Ann 1").empty());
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
