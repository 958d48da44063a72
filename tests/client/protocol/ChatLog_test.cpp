/*
 * Checks the queue of chat lines between their arrival and their display: order, size limit, the
 * ignore switches, the approval hook and system lines. Lines go in through Add and come out one
 * per PopMessage, which consults the ignore list and the player's settings at that moment. The
 * chat log is never handed the game client or the settings, so the fixture merely has to keep all
 * of them alive together. A null from PopMessage has two meanings, an empty queue or a line just
 * dropped, and the tests tell them apart by the count.
 */
#include "client/protocol/ChatLog.h"

#include <gtest/gtest.h>

#include <iterator>
#include <string>
#include <vector>

#include "client/items/FormatLocalText.h"
#include "client/protocol/GameClient.h"
#include "client/protocol/UserConfig.h"
#include "client/units/LocationPlayerList.h"
#include "core/Core.h"
#include "gui/InputManager.h"
#include "support/LogCapture.h"
#include "support/TempFolder.h"

namespace {

// A chat log over a game client whose ignore list holds "Eve", and the
// player's settings with every ignore switch off.
class ChatQueue : public ::testing::Test {
protected:
    // Runs after all members below are built, so the client and settings it fills in already
    // exist.
    ChatQueue()
    {
        IntrusivePtr<LocationPlayerList> ignored(new LocationPlayerList());
        IntrusivePtr<PlayerInfo> eve(new PlayerInfo());
        eve->name = "Eve";
        ignored->Add(eve);
        game.SetPlayerList(GameClient::Ignored, ignored);
        // Set explicitly so that the tests don't lean on the defaults of a new settings object.
        SetSwitches(false, false, false);
    }

    // Changes the live settings in place, so lines already queued are judged by the new values
    // too.
    void SetSwitches(bool common, bool isPrivate, bool team)
    {
        UserSettings& settings = config.GetSettings();
        settings.flags[UserSettings::IgnoreMessageCommon] = common ? 1 : 0;
        settings.flags[UserSettings::IgnoreMessagePrivate] = isPrivate ? 1 : 0;
        settings.flags[UserSettings::IgnoreMessageTeam] = team ? 1 : 0;
    }

    // Members are built in this order and destroyed in reverse: the folder has to exist before
    // config takes its path, and input before game, which is constructed from it.
    TempFolder folder;
    UserConfig config{folder.Path() + "/"};
    ChatLog chat;
    InputManager input{*Core::Instance()};
    GameClient game{input};
};

} // namespace

// Add discards a line with no text, with or without a sender, so two of the four stay. An empty
// sender makes a system line and the recipient "$" a team line.
TEST_F(ChatQueue, LinesComeOutOldestFirstAndEmptyTextsAreNeverQueued)
{
    chat.Add(ChatMessage("", "", "$msg.antiflood"));
    chat.Add(ChatMessage("ann", "", ""));
    chat.Add(ChatMessage("", "", ""));
    chat.Add(ChatMessage("bob", "$", "hi team"));
    EXPECT_EQ(chat.GetCount(), 2u);
    IntrusivePtr<ChatMessage> message = chat.PopMessage();
    ASSERT_TRUE(message);
    EXPECT_TRUE(message->IsSystem());
    EXPECT_EQ(message->text, "$msg.antiflood");
    message = chat.PopMessage();
    ASSERT_TRUE(message);
    EXPECT_EQ(message->sender, "bob");
    EXPECT_TRUE(message->IsTeam());
    EXPECT_FALSE(chat.PopMessage());
}

// Here the newest lines win: with MaxMessages + 3 added, "0", "1" and "2" fall out and "3" is the
// oldest left. The three losses share one warning.
TEST_F(ChatQueue, AFullLogDropsTheOldestLineAndSaysSoOncePerOverflow)
{
    LogCapture capture;
    for (size_t i = 0; i < ChatLog::MaxMessages + 3; ++i)
        chat.Add(ChatMessage("p", "", std::to_string(i)));
    EXPECT_EQ(chat.GetCount(), ChatLog::MaxMessages);
    EXPECT_EQ(capture.Count(LogLevel::Warning, "Chat log full: the oldest lines are dropped"), 1u);
    IntrusivePtr<ChatMessage> message = chat.PopMessage();
    ASSERT_TRUE(message);
    EXPECT_EQ(message->text, "3");
}

// Per line kind, whether an ignored sender's line comes out under each set of
// switches; a free sender's line always does.
TEST_F(ChatQueue, TheIgnoreSwitchesDropLinesOfIgnoredPlayersByKind)
{
    struct Switches {
        const char* name;
        bool common;
        bool isPrivate;
        bool team;
    };
    const Switches switches[] = {{"none", false, false, false},
                                 {"common", true, false, false},
                                 {"private", false, true, false},
                                 {"team", false, false, true},
                                 {"all", true, true, true}};
    struct Kind {
        const char* name;
        const char* recipient;
        // Shown under each of the switch sets above, in their order.
        bool shown[5];
    };
    // The switches overlap in one place: the private switch drops team lines as well, while the
    // team switch leaves private lines alone.
    const Kind kinds[] = {
        {"common", "", {true, false, true, true, false}},
        {"team", "$", {true, true, false, false, false}},
        {"private", "Me", {true, true, false, true, false}},
    };
    for (size_t s = 0; s < std::size(switches); ++s) {
        SetSwitches(switches[s].common, switches[s].isPrivate, switches[s].team);
        for (const Kind& kind : kinds) {
            // Names are compared with regard to case, so "eve" is a free sender although "Eve" is
            // on the list.
            for (const char* sender : {"Eve", "Ann", "eve"}) {
                chat.Add(ChatMessage(sender, kind.recipient, "hello"));
                // The queue holds just this line, so null means it was dropped. For example, Eve's
                // team line under "private" has shown[2] false and must not come out, while Ann's
                // does.
                IntrusivePtr<ChatMessage> message = chat.PopMessage();
                const bool ignored = std::string(sender) == "Eve";
                EXPECT_EQ(bool(message), !ignored || kind.shown[s])
                    << kind.name << " line of " << sender << " with switches " << switches[s].name;
            }
        }
        // A system line has no sender to ignore, whatever the switches.
        chat.Add(ChatMessage("", "", "$msg.antiflood"));
        EXPECT_TRUE(chat.PopMessage()) << switches[s].name;
        // A system line that carries a recipient still passes the private switch.
        chat.Add(ChatMessage("", "Me", "$msg.antiflood"));
        EXPECT_TRUE(chat.PopMessage()) << switches[s].name;
    }
    EXPECT_EQ(chat.GetCount(), 0u);
}

// One call takes one line and doesn't go on to the next when it drops it. A caller that stopped at
// the first null would leave "hi" waiting, so emptiness has to be read from the count.
TEST_F(ChatQueue, ADroppedLineGivesNullAndTheNextCallTheNextLine)
{
    SetSwitches(true, false, false);
    chat.Add(ChatMessage("Eve", "", "spam"));
    chat.Add(ChatMessage("Ann", "", "hi"));
    EXPECT_FALSE(chat.PopMessage());
    EXPECT_EQ(chat.GetCount(), 1u);
    IntrusivePtr<ChatMessage> message = chat.PopMessage();
    ASSERT_TRUE(message);
    EXPECT_EQ(message->text, "hi");
}

// Both lines arrive with the switches off; the second is dropped because the switch is on by the
// time it is taken out.
TEST_F(ChatQueue, TheSwitchesApplyWhenALineIsTakenOutNotWhenItArrives)
{
    chat.Add(ChatMessage("Eve", "", "first"));
    chat.Add(ChatMessage("Eve", "", "second"));
    EXPECT_TRUE(chat.PopMessage());
    SetSwitches(true, false, false);
    EXPECT_FALSE(chat.PopMessage());
}

TEST_F(ChatQueue, EveryPollGivesTheApprovalHookItsTurnEvenWithNothingQueued)
{
    int turns = 0;
    // The hook refers to a local variable while chat outlives the test body, so chat must not be
    // polled after the body ends.
    chat.SetApprovalHook([&] { ++turns; });
    // Asking whether there are messages counts as a poll too, so the hook runs once here and once
    // in each PopMessage.
    EXPECT_FALSE(chat.HasMessages());
    EXPECT_EQ(turns, 1);
    EXPECT_FALSE(chat.PopMessage());
    EXPECT_EQ(turns, 2);
    chat.Add(ChatMessage("Ann", "", "hi"));
    EXPECT_TRUE(chat.PopMessage());
    EXPECT_EQ(turns, 3);
}

TEST_F(ChatQueue, SystemLinesOfTheClientGoToTheProgramsLog)
{
    // Called without an object, yet the line arrives in the fixture's chat: the static call finds
    // the existing log by itself.
    ChatLog::AddSystemLine("$msg.noonetoreply");
    IntrusivePtr<ChatMessage> message = chat.PopMessage();
    ASSERT_TRUE(message);
    EXPECT_TRUE(message->IsSystem());
    EXPECT_FALSE(message->IsAddressed());
    EXPECT_EQ(message->text, "$msg.noonetoreply");
}

TEST(SystemLineArgument, APlayersTextFillsExactlyOneArgument)
{
    // The second argument stays the second, whatever the first holds.
    const std::string line = "%s made %s|" + SystemLineArgument("a|b%s") + "|" + SystemLineArgument("#{x}");
    // An argument's "|" would start a new argument, so it comes out as \xA6, and its "%s" stays
    // plain text instead of taking the second argument. "#{" is broken up in a similar way. The
    // expected string is split after \xA6 because the b that follows would otherwise be read as
    // another hex digit.
    EXPECT_EQ(FormatLocalText(line), "a\xA6" "b%s made ##{<0}{x}");
}
