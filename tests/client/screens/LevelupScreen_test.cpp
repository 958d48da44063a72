/*
 * Checks what a rise in level brings and how the level-up box shows it. The free functions
 * LevelGifts, NewAreas and NewPerks are tested on their own with an old and a new level, then the
 * screen is opened with the same levels and its captions are compared with those results. The
 * level rows, areas and perks come from fixture files, so the expected numbers follow from the
 * rows described at the fixture class. The prototype folder is shared by the whole process, so the
 * fixture swaps it and restores it afterwards.
 */
#include "client/screens/lobby/LevelupScreen.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "client/items/SkillPreset.h"
#include "client/items/StuffRepository.h"
#include "client/levelgen/LocationManager.h"
#include "client/screens/lobby/LevelupGifts.h"
#include "client/units/UnitStats.h"
#include "core/FormatText.h"
#include "gui/KeyCodes.h"
#include "gui/ScreenFixture.h"

namespace {

const std::string kLevelupFixtures = "tests/client/fixtures/levelup/";

// The level rows, areas and perks of the level-up fixture: rows 2 to 4 give
// 1 hit point, 1 weight and 1 skill point each, row 5 gives 5, 0, 1 perk
// point and 2, row 6 gives 7, 0, 0 and 3, rows 7 to 99 give 2, 1, 0 and 1,
// row 100 gives 11, 3, 1 and 4.
class Levelup : public ScreenTest {
protected:
    // The old folder is saved in the initializer list, before the body replaces it; the destructor
    // needs that value.
    Levelup() : folder(StuffRepository::Instance()->GetFolder()) { StuffRepository::Instance()->SetFolder(kLevelupFixtures); }
    ~Levelup() override { StuffRepository::Instance()->SetFolder(folder); }

    static std::string Text(const char* key) { return LanguageManager::Instance()->GetLocalText(key); }

    // Opens the box and runs 20 frames before a test reads captions or sends input.
    IntrusivePtr<LevelupScreen> OpenLevelup(int16_t oldLevel, int16_t newLevel)
    {
        IntrusivePtr<LevelupScreen> screen = new LevelupScreen(oldLevel, newLevel, preset, locations);
        screens->AddScreen(screen, 0);
        Frames(20);
        return screen;
    }

    std::string folder;
    SkillPreset preset{kLevelupFixtures + "preset.xml"};
    LocationManager locations{kLevelupFixtures + "locations.xml"};
};

TEST_F(Levelup, GainsSumTheRowsAboveTheOldLevelUpToTheNewOne)
{
    // The old level's own row does not count, the new one's does: 4 to 6 sums rows 5 and 6. Their
    // weights are 0 and 0, so that gift is left out and the perk point moves up to index 1.
    const std::vector<LevelGift> gifts = LevelGifts(preset, 4, 6);
    ASSERT_EQ(gifts.size(), 3u) << "the weight gain is 0";
    EXPECT_STREQ(gifts[0].textKey, "Screen.GameFinish.maximumHP");
    EXPECT_EQ(gifts[0].amount, 5 + 7);
    EXPECT_STREQ(gifts[1].textKey, "Screen.GameFinish.freePerk");
    EXPECT_EQ(gifts[1].amount, 1);
    EXPECT_STREQ(gifts[2].textKey, "Screen.GameFinish.freeSkill");
    EXPECT_EQ(gifts[2].amount, 2 + 3);

    const std::vector<LevelGift> one = LevelGifts(preset, 6, 7);
    ASSERT_EQ(one.size(), 3u) << "no perk point at 7";
    // Row 7 gives 2, 1, 0 and 1. The zero perk point is dropped, so index 1 is the weight here,
    // while it was the perk point above.
    EXPECT_EQ(one[1].amount, 1) << "weight";
}

TEST_F(Levelup, AboveLevelHundredRowHundredRepeats)
{
    // Levels 101, 102 and 103 have no rows of their own and each counts row 100 again, hence three
    // times its 11, 3, 1 and 4.
    const std::vector<LevelGift> gifts = LevelGifts(preset, 100, 103);
    ASSERT_EQ(gifts.size(), 4u);
    EXPECT_EQ(gifts[0].amount, 3 * 11);
    EXPECT_EQ(gifts[1].amount, 3 * 3);
    EXPECT_EQ(gifts[2].amount, 3 * 1);
    EXPECT_EQ(gifts[3].amount, 3 * 4);
    // Level 100 takes its own row and level 101 repeats it, which makes 22 hit points.
    EXPECT_EQ(LevelGifts(preset, 99, 101)[0].amount, 2 * 11) << "rows 100 and again 100";
}

TEST_F(Levelup, ZeroGainsLeaveNoGapInTheGiftBoxes)
{
    IntrusivePtr<LevelupScreen> screen = OpenLevelup(4, 6);
    // The sums of rows 5 and 6 in the order the boxes are filled: 5 + 7 hit points, 1 perk point,
    // 2 + 3 skill points.
    const std::pair<const char*, int32_t> shown[] = {{"maximumHP", 12}, {"freePerk", 1}, {"freeSkill", 5}};
    for (int32_t slot = 0; slot < 3; ++slot) {
        IntrusivePtr<GUIComponent> gift = screen->GetComponent("gift" + std::to_string(slot + 1));
        const std::string key = std::string("Screen.GameFinish.") + shown[slot].first;
        EXPECT_TRUE(gift->IsVisible()) << slot;
        EXPECT_EQ(gift->GetCaption(), FormatText(Text(key.c_str()), shown[slot].second)) << slot;
        // Guards against a text without a placeholder: the comparison above would pass with the
        // amount missing from both sides.
        EXPECT_NE(gift->GetCaption().find(std::to_string(shown[slot].second)), std::string::npos) << slot;
        EXPECT_EQ(gift->FindComponent("gifttitle")->GetCaption(), Text((key + "title").c_str())) << slot;
    }
    // Three gains fill the first three boxes, so the fourth has nothing to show and must be
    // hidden.
    EXPECT_FALSE(screen->GetComponent("gift4")->IsVisible());
    EXPECT_EQ(screen->GetComponent("levelmessage")->GetCaption(), FormatText(Text("Screen.GameFinish.LevelUp"), 6));
    EXPECT_NE(screen->GetComponent("levelmessage")->GetCaption().find('6'), std::string::npos);
}

TEST_F(Levelup, NewAreasAreThoseTheOldLevelDidNotReach)
{
    const LocationAreas areas = NewAreas(locations, 4, 6);
    ASSERT_EQ(areas.size(), 2u);
    EXPECT_EQ(areas[0]->id, 12);
    EXPECT_EQ(areas[1]->id, 13);
    EXPECT_TRUE(NewAreas(locations, 6, 7).empty());
}

TEST_F(Levelup, FreshUnitsAreOfferedTheFirstStepOfEachLine)
{
    // No perk has been taken yet, so a later step of a line stays out whatever the level.
    const UnitStats fresh(UnitPerks);
    // The line anyone can start offers its first step only; the gated perk
    // stays alone in its line; the hard line offers its lowest step.
    EXPECT_EQ(fresh.GetAvailablePerks(1), (std::set<uint16_t>{1, 5, 7}));
    EXPECT_EQ(fresh.GetAvailablePerks(10), (std::set<uint16_t>{1, 4, 5, 7}));

    UnitStats started(UnitPerks);
    // Taking step 1 removes it from the offer and opens step 2. The last argument of CanTakePerk
    // leaves the earlier steps out of account, so perk 3 passes at level 10 with true and fails
    // with false.
    started.AddPerk(1);
    EXPECT_TRUE(started.CanTakePerk(2, 4, false));
    EXPECT_FALSE(started.CanTakePerk(3, 10, false)) << "step 2 is missing";
    EXPECT_TRUE(started.CanTakePerk(3, 10, true)) << "the level alone suffices";
    EXPECT_EQ(started.GetAvailablePerks(10), (std::set<uint16_t>{2, 4, 5, 7})) << "step 3 waits for step 2";
}

TEST_F(Levelup, RisingFromLevelOneListsEveryAvailablePerk)
{
    const UnitStats fresh(UnitPerks);
    // Perks open at level 1 were never announced by an earlier rise, so an old level of 1 or 0
    // lists them too. From 4 to 6 the perks 1, 5 and 7 were already available, and only perk 4
    // remains.
    EXPECT_EQ(NewPerks(1, 6), fresh.GetAvailablePerks(6));
    EXPECT_EQ(NewPerks(1, 6), (std::set<uint16_t>{1, 4, 5, 7}));
    EXPECT_EQ(NewPerks(0, 6), (std::set<uint16_t>{1, 4, 5, 7}));
    EXPECT_EQ(NewPerks(4, 6), (std::set<uint16_t>{4})) << "from a later level only what is new";
}

TEST_F(Levelup, TheCentreListsNewAreasThenNewPerkIcons)
{
    IntrusivePtr<LevelupScreen> screen = OpenLevelup(4, 6);
    const std::string centre = screen->GetComponent("giftcenter")->GetCaption();
    // Areas come first, one per line with its name coloured, then the perk heading and the icon of
    // the single new perk. The second area has id 13 but the text key location.area21, so the key
    // does not follow from the id.
    const std::string expected = Text("Screen.GameFinish.newArea") + "#[*0]#{!0xFFFFFF22}" +
                                 Text("location.area12") + "#{!}\n#[*0]#{!0xFFFFFF22}" + Text("location.area21") +
                                 "#{!}\n" + Text("Screen.GameFinish.newPerk") + "#{solo}";
    EXPECT_EQ(centre, expected);

    screen = OpenLevelup(6, 7);
    EXPECT_EQ(screen->GetComponent("giftcenter")->GetCaption(), "") << "nothing new";
}

TEST_F(Levelup, WorkingOutTheNewPerksLooksUpNoPerkThatIsNone)
{
    OpenLevelup(1, 10);
    for (const std::string& message : log.Messages())
        EXPECT_EQ(message.find("Perk not found"), std::string::npos) << message;
}

TEST_F(Levelup, OkCloses)
{
    IntrusivePtr<LevelupScreen> screen = OpenLevelup(1, 2);
    Click(screen->GetComponent("okbutton"));
    Frames(20);
    EXPECT_FALSE(IsOpen(screen.Get()));
}

// The box has one answer: Return and Escape close it alike.
TEST_F(Levelup, ReturnAndEscapeCloseItAsOk)
{
    for (int32_t key : {KEY_RETURN, KEY_ESCAPE}) {
        IntrusivePtr<LevelupScreen> screen = OpenLevelup(1, 2);
        screen->DispatchInput(-300, -250, key, 0, 0, 0, false, false);
        // The second call sends no key, which ends the press before the next round of the loop.
        screen->DispatchInput(-300, -250, 0, 0, 0, 0, false, false);
        Frames(20);
        EXPECT_FALSE(IsOpen(screen.Get())) << key;
    }
}

} // namespace
