/*
 * Plays the skills screen as a user would, over a recording client and GUI link, and checks what
 * it shows, sends and sounds. Tests prepare the lobby's units first, then open the screen, which
 * keeps the record found at opening as the saved one. They then call its static button handlers
 * directly, and these change the unit's live record in the lobby. An edit ends by being sent or
 * reverted, or by the server's stored unit taking its place. Frames are run where a screen has to
 * be laid out or has to finish closing.
 */
#include "client/screens/unit/UnitPercScreen.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "client/items/ItemFixtures.h"
#include "client/items/PlayerAbilitySet.h"
#include "client/protocol/ClientLoopback.h"
#include "client/screens/ScreenGuiLink.h"
#include "client/screens/lobby/LocationScreen.h"
#include "client/screens/unit/PercAddScreen.h"
#include "client/screens/UnitPercFixtures.h"
#include "core/util/file/MemoryFile.h"
#include "demo/DemoScreens.h"
#include "gui/MessageBoxScreen.h"
#include "gui/ScreenCheck.h"
#include "gui/ScreenFixture.h"
#include "net/CommandFields.h"

namespace {

// The skill after pistol, whose row moves up when the pistol row hides.
const size_t kShotgun = 2;
// The numbers under which the two give-back allowances are written into the profile's abilities
// and read back.
const int32_t kBackSkill = 5;
const int32_t kBackPerk = 6;
// The sounds are compared as whole steps of the recording link, so these strings have to match
// what the screen asks for to the letter.
const char kSwitchSound[] = "PlaySound /sound/switchweapon.ogg";
const char kFailedSound[] = "PlaySound /sound/exchange_failed.ogg";
const char kSentSound[] = "PlaySound /sound/exchange_complete.ogg";

// The skills screen over the demo's recording client, a squad of three at
// the level the test sets, and a screen link that records the steps.
class UnitPercScreenTest : public ScreenTest {
protected:
    UnitPercScreenTest()
    {
        world.client.SetGuiLink(gui);
        LobbyData& lobby = world.client.GetLobbyData();
        // Level 5 stands behind the figures of most tests here: 8 skill points and one perk point
        // to spend.
        lobby.profile = new PlayerProfile(0, "Haldor", 1);
        lobby.profile->level = 5;
        for (int32_t slot = 0; slot < 3; ++slot) {
            // Ids are slot + 5, so the first payload byte tells which unit was sent: 5, 6 or 7.
            lobby.units[slot] = new Unit(1, uint64_t(slot + 5));
            // Without this the placeholder perk of a new unit would take part in the perk lists
            // and payloads.
            lobby.units[slot]->GetStats()->RemovePerk(0);
            lobby.unitContainers[slot] = new GameContainer(slot + 1, 20);
        }
        // The pending unit is static and outlives a test, so a switch left unanswered by one would
        // reach the next.
        UnitPercScreen::PendingUnit() = -1;
    }

    // Looks the unit up on each call, since some tests put another unit into the slot; a reference
    // kept from before would not follow it.
    UnitStats& Stats(int32_t slot) { return *world.client.GetLobbyData().units[slot]->GetStats(); }
    // Every point of levels 2 to 5 spent: 8 skill points, one perk.
    void SpendAll(int32_t slot)
    {
        Stats(slot).SetSkill(kMeleeSkill, 8);
        Stats(slot).AddPerk(1);
    }
    // Feeds the abilities through their own reader: a count of 2, then an 8-bit number and a
    // 16-bit value for each. A later call replaces the values of an earlier one, also while a
    // screen is open.
    void SetAbilities(int16_t backskill, int16_t backperk)
    {
        MemoryFile bytes;
        WriteField(bytes, uint16_t(2));
        WriteField(bytes, int8_t(kBackSkill));
        WriteField(bytes, backskill);
        WriteField(bytes, int8_t(kBackPerk));
        WriteField(bytes, backperk);
        // Writing leaves the position at the end, where the reader would find nothing.
        bytes.Seek(0, BaseFile::SeekBegin);
        world.client.GetLobbyData().profile->abilities->Read(bytes);
    }

    // Units and abilities have to be set before this call, because the screen takes its saved
    // record when it opens. A unit of -1 leaves the choice to the screen.
    IntrusivePtr<UnitPercScreen> Open(int32_t unit)
    {
        IntrusivePtr<UnitPercScreen> screen = new UnitPercScreen(unit);
        screens->AddScreen(screen, 0);
        Frame();
        // Drops whatever opening recorded, so that tests can compare the steps as a whole.
        gui->steps.clear();
        return screen;
    }
    // Rows use the same button names, so the search has to start from the row of the skill.
    IntrusivePtr<GUIComponent> Button(UnitPercScreen& screen, size_t skill, const char* name)
    {
        return screen.GetSkillRow(skill)->FindComponent(name);
    }
    static IntrusivePtr<GUIComponent> Component(UnitPercScreen& screen, const std::string& name)
    {
        return screen.GetComponent(name);
    }
    // The question box on top, answered yes.
    void AnswerYes()
    {
        IntrusivePtr<ScreenBase> top = screens->GetTopScreen();
        // A failed ASSERT leaves only this helper, not the test that called it.
        ASSERT_NE(dynamic_cast<MessageBoxScreen*>(top.Get()), nullptr);
        // The box goes first, so that the skills screen is on top again when the confirmation
        // runs.
        screens->RemoveScreen(top);
        UnitPercScreen::OnChangeConfirmed(nullptr);
    }
    size_t CountSteps(const std::string& step) const
    {
        return size_t(std::count(gui->steps.begin(), gui->steps.end(), step));
    }

    // Declared before the world, so the fixture folder is set before the world is built and put
    // back only after it is gone.
    UnitPercData data;
    DemoWorld world{input};
    IntrusivePtr<RecordingGui> gui{new RecordingGui()};
};

TEST_F(UnitPercScreenTest, OpensOnTheFirstUnitWithPointsElseTheFirst)
{
    for (int32_t slot = 0; slot < 3; ++slot)
        SpendAll(slot);
    EXPECT_EQ(Open(-1)->GetSelectedUnit(), 0);
    // Taking back the perk leaves unit 1 one unspent perk point, which is enough to be chosen.
    Stats(1).RemovePerk(1);
    EXPECT_EQ(Open(-1)->GetSelectedUnit(), 1);
    // Unit 1 still has its point, but a unit that is named is taken as given.
    EXPECT_EQ(Open(2)->GetSelectedUnit(), 2);
}

TEST_F(UnitPercScreenTest, TitleGoesThroughTheCheckedFormatter)
{
    EXPECT_EQ(Component(*Open(0), "title")->GetCaption(), "{TitleUnit 5}");
    // Replaces the language for the rest of the test with one whose title holds more placeholders
    // than the screen has values for.
    FixtureLanguage bad("tests/client/fixtures/unitperc/language/badformats.xml");
    log.Clear();
    // Only the level is filled in; the two placeholders without a value stay in the text as they
    // are, and the log gets a message.
    EXPECT_EQ(Component(*Open(0), "title")->GetCaption(), "L5 %s %n");
    EXPECT_FALSE(log.Messages().empty());
}

TEST_F(UnitPercScreenTest, FeatureRowsCloseTheGapsOfZeroValues)
{
    // Level 5 gives 12 hit points and 6 of carrying weight; perk 1 adds 0.01
    // accuracy; nothing gives carrying places (feature 1).
    Stats(0).AddPerk(1);
    IntrusivePtr<UnitPercScreen> screen = Open(0);
    const auto row = [&](size_t feature) { return screen->GetFeatureRow(feature); };
    // Visible rows stand 20.5 apart from 25 on, in feature order: feature 0 at 25, feature 2 at
    // 45.5 and feature 8 at 66, the third visible one. Hidden rows take up no space.
    EXPECT_TRUE(row(0)->GetVisibleFlag());
    EXPECT_EQ(row(0)->GetCaption(), "6");
    EXPECT_FLOAT_EQ(row(0)->GetPosition().y, 25.0f);
    EXPECT_FALSE(row(1)->GetVisibleFlag());
    EXPECT_TRUE(row(2)->GetVisibleFlag());
    EXPECT_EQ(row(2)->GetCaption(), "12");
    EXPECT_FLOAT_EQ(row(2)->GetPosition().y, 45.5f);
    EXPECT_EQ(row(8)->GetCaption(), "+1%");
    EXPECT_FLOAT_EQ(row(8)->GetPosition().y, 66.0f);
    EXPECT_FALSE(row(17)->GetVisibleFlag());
}

TEST_F(UnitPercScreenTest, NegativeSkillsHideAndTheRestStand29Apart)
{
    // A negative value hides the row, whereas a skill at 0 keeps its row, as shotgun does below.
    Stats(0).SetSkill(kPistolSkill, -1);
    Stats(0).SetSkill(kMeleeSkill, 2);
    IntrusivePtr<UnitPercScreen> screen = Open(0);
    EXPECT_TRUE(screen->GetSkillRow(kMeleeSkill)->GetVisibleFlag());
    EXPECT_FLOAT_EQ(screen->GetSkillRow(kMeleeSkill)->GetPosition().y, 27.0f);
    EXPECT_FALSE(screen->GetSkillRow(kPistolSkill)->GetVisibleFlag());
    // Shotgun takes the second place, 27 + 29 = 56, since the hidden pistol row leaves no gap.
    EXPECT_FLOAT_EQ(screen->GetSkillRow(kShotgun)->GetPosition().y, 56.0f);
    EXPECT_EQ(screen->GetSkillRow(kMeleeSkill)->GetCaption(), "2");
}

TEST_F(UnitPercScreenTest, RaisedValuesShowGreenLoweredOnesOrangeRed)
{
    Stats(0).SetSkill(kMeleeSkill, 4);
    SetAbilities(1, 0);
    IntrusivePtr<UnitPercScreen> screen = Open(0);
    // Nothing to send yet, so there is no OK button, and the other button closes instead of
    // cancelling.
    EXPECT_FALSE(Component(*screen, "okbutton")->GetVisibleFlag());
    EXPECT_EQ(Component(*screen, "closebutton")->GetCaption(), "{close}");

    UnitPercScreen::OnIncButton(Button(*screen, kPistolSkill, "incbtn"), 0, 0);
    EXPECT_EQ(screen->GetSkillRow(kPistolSkill)->GetCaption(), "#{!0xFF22FF22}1");
    EXPECT_TRUE(Component(*screen, "okbutton")->GetVisibleFlag());
    EXPECT_EQ(Component(*screen, "closebutton")->GetCaption(), "{cancel}");
    // 8 points less 4 saved in melee and 1 new in pistol leave 3.
    EXPECT_EQ(Component(*screen, "freeskillvalue")->GetCaption(), "3");

    // Uses the single give-back: melee falls below its saved 4, and the allowance shows 1 - 1 = 0.
    UnitPercScreen::OnDecButton(Button(*screen, kMeleeSkill, "decbtn"), 0, 0);
    EXPECT_EQ(screen->GetSkillRow(kMeleeSkill)->GetCaption(), "#{!0xFFFF2200}3");
    EXPECT_EQ(Component(*screen, "freeskillbackvalue")->GetCaption(), "0");
}

TEST_F(UnitPercScreenTest, CloseWithChangesRevertsAndStaysOpen)
{
    IntrusivePtr<UnitPercScreen> screen = Open(0);
    UnitPercScreen::OnIncButton(Button(*screen, kMeleeSkill, "incbtn"), 0, 0);
    // Makes sure there is an edit to revert; otherwise the 0 expected below would prove nothing.
    ASSERT_EQ(Stats(0).GetSkill(kMeleeSkill), 1);
    UnitPercScreen::OnCloseButton(Component(*screen, "closebutton"), 0, 0);
    EXPECT_EQ(Stats(0).GetSkill(kMeleeSkill), 0);
    EXPECT_EQ(gui->steps, std::vector<std::string>{kFailedSound});
    // Closing takes some frames, so the screen is given time to go before it counts as still open.
    Frames(30);
    EXPECT_TRUE(IsOpen(screen.Get()));

    // Unchanged, it closes, and the lobby's statistics follow.
    UnitPercScreen::OnCloseButton(Component(*screen, "closebutton"), 0, 0);
    Frames(120);
    EXPECT_FALSE(IsOpen(screen.Get()));
    EXPECT_EQ(CountSteps("ShowPlayerStats"), 1u);
}

TEST_F(UnitPercScreenTest, OkSendsTheEditAfterTheQuestionAndCloses)
{
    SetAbilities(0, 0);
    world.client.GetLobbyData().units[0] = new Unit(1, 5);
    Stats(0).RemovePerk(0);
    Stats(0).SetSkill(11, 2);
    Stats(0).AddPerk(12);
    Stats(0).AddPerk(7);
    // Perk 12 needs level 10, and the record has to be valid to be sent. Level 12 also leaves
    // points for the three raises: 22 given less 2 spent.
    world.client.GetLobbyData().profile->level = 12;
    IntrusivePtr<UnitPercScreen> screen = Open(0);
    UnitPercScreen::OnIncButton(Button(*screen, kMeleeSkill, "incbtn"), 0, 0);
    UnitPercScreen::OnIncButton(Button(*screen, kMeleeSkill, "incbtn"), 0, 0);
    UnitPercScreen::OnIncButton(Button(*screen, kMeleeSkill, "incbtn"), 0, 0);
    // Only what OK sends may count, not what opening the screen may have sent.
    world.client.ClearSent();
    UnitPercScreen::OnOkButton(Component(*screen, "okbutton"), 0, 0);
    // OK merely puts up the question; the command waits for the answer.
    EXPECT_TRUE(world.client.GetSent().empty());
    AnswerYes();

    ASSERT_EQ(world.client.GetSent().size(), 1u);
    EXPECT_EQ(world.client.GetSent()[0].id, 37);
    // Unit id 5, melee 3 and zeros up to byte 30, then skill 11 at 2, two perks, 7 and 12. The
    // perks were added the other way round and are sent ascending.
    std::vector<uint8_t> expected = {5, 0, 0, 0, 0, 0, 0, 0, 3, 0};
    expected.resize(30, 0);
    for (uint8_t byte : {2, 0, 2, 0, 7, 0, 12, 0})
        expected.push_back(byte);
    EXPECT_EQ(world.client.GetSent()[0].payload, expected);
    EXPECT_EQ(gui->steps, (std::vector<std::string>{kSentSound, kSwitchSound}));
    Frames(120);
    EXPECT_FALSE(IsOpen(screen.Get()));
}

TEST_F(UnitPercScreenTest, OkWithoutChangesOnlyCloses)
{
    IntrusivePtr<UnitPercScreen> screen = Open(0);
    // No question is answered here, so the screen closing by itself shows that none was needed.
    UnitPercScreen::OnOkButton(Component(*screen, "okbutton"), 0, 0);
    Frames(120);
    EXPECT_FALSE(IsOpen(screen.Get()));
    EXPECT_TRUE(world.client.GetSent().empty());
}

TEST_F(UnitPercScreenTest, GiveBacksAreSpentOnlyByASentEdit)
{
    Stats(0).SetSkill(kMeleeSkill, 4);
    SetAbilities(2, 0);
    IntrusivePtr<UnitPercScreen> screen = Open(0);
    UnitPercScreen::OnDecButton(Button(*screen, kMeleeSkill, "decbtn"), 0, 0);
    ASSERT_EQ(Stats(0).GetSkill(kMeleeSkill), 3);

    // Not connected: the send is dropped, the edit reverted, backskill kept.
    world.client.SetCommandRecorder(nullptr);
    // A false result means that the edit is over and reverted, not that it waits for another try.
    EXPECT_FALSE(screen->SendChanges());
    EXPECT_EQ(Stats(0).GetSkill(kMeleeSkill), 4);
    // The allowance is lowered only once a command has gone out, so a dropped send leaves both
    // give-backs for the next edit.
    EXPECT_EQ(world.client.GetLobbyData().profile->abilities->GetValue(kBackSkill), 2);
    EXPECT_EQ(gui->steps, std::vector<std::string>{kFailedSound});
}

TEST_F(UnitPercScreenTest, ASentEditSpendsItsGiveBacks)
{
    Stats(0).SetSkill(kMeleeSkill, 4);
    SetAbilities(2, 0);
    IntrusivePtr<UnitPercScreen> screen = Open(0);
    UnitPercScreen::OnDecButton(Button(*screen, kMeleeSkill, "decbtn"), 0, 0);
    // The recorder is still in place here, so the command goes out and the one point given back is
    // charged: 2 - 1 = 1.
    EXPECT_TRUE(screen->SendChanges());
    EXPECT_EQ(world.client.GetLobbyData().profile->abilities->GetValue(kBackSkill), 1);
    EXPECT_EQ(world.client.GetSent().size(), 1u);
}

TEST_F(UnitPercScreenTest, MoreGiveBacksThanAllowedRevertInsteadOfSending)
{
    Stats(0).SetSkill(kMeleeSkill, 4);
    SetAbilities(2, 0);
    IntrusivePtr<UnitPercScreen> screen = Open(0);
    UnitPercScreen::OnDecButton(Button(*screen, kMeleeSkill, "decbtn"), 0, 0);
    // Withdraws the allowance after the point was given back. The button was right to allow it
    // then, so the check has to be made again on sending: 1 given back against 0 allowed.
    SetAbilities(0, 0);
    EXPECT_FALSE(screen->SendChanges());
    EXPECT_EQ(Stats(0).GetSkill(kMeleeSkill), 4);
    EXPECT_TRUE(world.client.GetSent().empty());
}

TEST_F(UnitPercScreenTest, SwitchingUnitsAsksFirstWhenChanged)
{
    IntrusivePtr<UnitPercScreen> screen = Open(0);
    // The unit is already selected, so the request reports false and makes no sound.
    EXPECT_FALSE(screen->RequestUnit(0));
    EXPECT_TRUE(gui->steps.empty());
    // Without changes there is nothing to ask, and the switch happens at once.
    EXPECT_TRUE(screen->RequestUnit(1));
    EXPECT_EQ(screen->GetSelectedUnit(), 1);
    EXPECT_EQ(gui->steps, std::vector<std::string>{kSwitchSound});

    UnitPercScreen::OnIncButton(Button(*screen, kMeleeSkill, "incbtn"), 0, 0);
    gui->steps.clear();
    // Face names count from 1 and units from 0, so face3 asks for unit 2.
    UnitPercScreen::OnFaceClick(Component(*screen, "face3"), 0, 0);
    EXPECT_EQ(screen->GetSelectedUnit(), 1);
    // The wish is kept while the question is open, and unit 1 stays selected with its edit.
    EXPECT_EQ(UnitPercScreen::PendingUnit(), 2);
    AnswerYes();
    EXPECT_EQ(screen->GetSelectedUnit(), 2);
    ASSERT_EQ(world.client.GetSent().size(), 1u);
    // Id 6 belongs to slot 1: the edit sent is that of the unit being left, sent before the
    // selection moves.
    EXPECT_EQ(world.client.GetSent()[0].payload[0], 6);
}

TEST_F(UnitPercScreenTest, TheServersStoredUnitStartsANewEdit)
{
    IntrusivePtr<UnitPercScreen> screen = Open(1);
    UnitPercScreen::OnIncButton(Button(*screen, kMeleeSkill, "incbtn"), 0, 0);
    ASSERT_TRUE(screen->HasChanges());
    // The answer replaces the unit with the stored one.
    IntrusivePtr<Unit> stored(new Unit(1, 6));
    stored->GetStats()->RemovePerk(0);
    stored->GetStats()->SetSkill(kMeleeSkill, 1);
    world.client.GetLobbyData().units[1] = stored;
    gui->steps.clear();
    ScreenGuiLink link;
    link.SelectUnit(0);
    // The link named another unit than the one shown, so the saved record must not be renewed:
    // live 1 still differs from saved 0.
    EXPECT_TRUE(screen->HasChanges());
    // Now it names the unit shown. The screen takes the stored record as its saved one, so 1
    // stands against 1 and the edit is over, without a sound of success or failure.
    link.SelectUnit(1);
    EXPECT_FALSE(screen->HasChanges());
    EXPECT_EQ(screen->GetSavedStats().GetSkill(kMeleeSkill), 1);
    EXPECT_TRUE(gui->steps.empty());
}

TEST_F(UnitPercScreenTest, ThePerkListShowsEachLineOnceAtItsStep)
{
    Stats(0).AddPerk(1);
    Stats(0).AddPerk(2);
    Stats(0).AddPerk(6);
    IntrusivePtr<UnitPercScreen> screen = Open(0);
    const ListWidget& list = *screen->GetPerkList();
    // Three perks make two entries: 1 and 2 are steps of one line, shown as the step reached, here
    // perk 2.
    ASSERT_EQ(list.GetItemCount(), 2);
    EXPECT_EQ(list.GetItem(0)->valueLow, 2);
    EXPECT_EQ(list.GetItem(1)->valueLow, 6);
}

// The information of every perk the unit has opens inside the 800 x 600
// view, its text included, and leaves the window's buttons free.
TEST_F(UnitPercScreenTest, ThePerkPanelStaysInsideTheViewAndOffTheButtons)
{
    for (uint16_t perk : {1, 2, 6})
        Stats(0).AddPerk(perk);
    IntrusivePtr<UnitPercScreen> screen = Open(0);
    const IntrusivePtr<ListWidget>& list = screen->GetPerkList();
    // With an empty list the loop below would check nothing and the test would pass.
    ASSERT_GT(list->GetItemCount(), 0);
    const IntrusivePtr<GUIComponent> panel = Component(*screen, "percinfopanel");
    ASSERT_TRUE(panel);
    // The origin lies in the middle of the view, so 800 x 600 reaches 400 and 300 to either side.
    const ViewBox view{-400.0f, -300.0f, 400.0f, 300.0f};
    for (int32_t index = 0; index < list->GetItemCount(); ++index) {
        // Setting the selection is followed by a direct call of the handler, and then by a frame,
        // so that the panel is laid out for this perk before it is measured.
        list->SetSelection(index);
        UnitPercScreen::OnPerkListChange(list, index);
        Frame();
        ASSERT_TRUE(panel->GetVisibleFlag()) << index;
        ViewBox box;
        ASSERT_TRUE(DrawnBox(*panel->GetNode(), box));
        EXPECT_TRUE(Inside(box, view)) << index << ": " << box.Describe();
        for (const char* name : {"okbutton", "closebutton", "addperkbutton"}) {
            const IntrusivePtr<GUIComponent> button = Component(*screen, name);
            ViewBox taken;
            // A button that is hidden or draws nothing cannot be covered; OK is hidden here, as
            // the unit has no changes.
            if (button && button->GetVisibleFlag() && DrawnBox(*button->GetNode(), taken)) {
                EXPECT_FALSE(box.Overlaps(taken, 0.0f)) << name << " under " << box.Describe();
            }
        }
    }
}

TEST_F(UnitPercScreenTest, AddingAPerkThroughThePerkScreen)
{
    // Level 5: one perk point.
    IntrusivePtr<UnitPercScreen> screen = Open(0);
    UnitPercScreen::OnAddPerkButton(Component(*screen, "addperkbutton"), 0, 0);
    PercAddScreen* add = dynamic_cast<PercAddScreen*>(screens->GetTopScreen().Get());
    ASSERT_NE(add, nullptr);
    ASSERT_GT(add->GetPerkList()->GetItemCount(), 0);
    // The entry's low value is the perk id. Accepting without choosing a row first has to take
    // this first one.
    const int32_t first = add->GetPerkList()->GetItem(0)->valueLow;
    EXPECT_TRUE(add->AcceptSelection());
    // The perk goes straight into the unit's live record, so the skills screen below sees a change
    // and shows OK.
    EXPECT_TRUE(Stats(0).HasPerk(uint16_t(first)));
    EXPECT_TRUE(Component(*screen, "okbutton")->GetVisibleFlag());
}

TEST_F(UnitPercScreenTest, TheLobbysSkillsButtonOpensTheScreen)
{
    LocationScreen::OnSkillsButton(nullptr, 0, 0);
    // The cast gives null both when no screen has that name and when it is of another type, so one
    // check covers both.
    EXPECT_NE(dynamic_cast<UnitPercScreen*>(screens->FindScreen(UnitPercScreenName).Get()), nullptr);
}

TEST_F(UnitPercScreenTest, AnEmptyTeamPositionShowsNothingAndTakesNoPoint)
{
    // Cleared before opening, so the screen has no record to keep or to edit from the start.
    world.client.GetLobbyData().units[1] = nullptr;
    IntrusivePtr<UnitPercScreen> screen = Open(1);
    EXPECT_EQ(screen->GetLiveStats(), nullptr);
    // The handlers have to bear a missing unit: raising does nothing, and the add button opens no
    // perk screen, which the check of the top screen confirms.
    UnitPercScreen::OnIncButton(Button(*screen, kMeleeSkill, "incbtn"), 0, 0);
    UnitPercScreen::OnAddPerkButton(Component(*screen, "addperkbutton"), 0, 0);
    EXPECT_FALSE(screen->HasChanges());
    EXPECT_FALSE(screen->SendChanges());
    EXPECT_EQ(screens->GetTopScreen().Get(), screen.Get());
}

} // namespace
