/*
 * Checks how a unit or clan picks a new perk: the rules that build, sort, colour and separate the
 * entries, and the screen that lists them. Stats, level, free points and implants go in; the tests
 * read the perk ids back, move the selection and accept it. An accepted perk reaches RecordChoice,
 * which stores it in Chosen, so an empty Chosen means that nothing was taken. The last test
 * compares the drawn scroll arrows corner by corner.
 */
#include "client/screens/unit/PercAddScreen.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <utility>
#include <vector>

#include "client/screens/unit/PercAddRules.h"
#include "client/screens/UnitPercFixtures.h"
#include "gui/IconSet.h"
#include "gui/ScreenFixture.h"

namespace {

const size_t kMelee = 0;

// At file scope because RecordChoice is a plain function with no object to write to. The fixture
// clears it, or one test's choice would show up in the next.
std::vector<uint16_t> Chosen;

void RecordChoice(uint16_t perk)
{
    Chosen.push_back(perk);
}

class PercAddTest : public ScreenTest {
protected:
    PercAddTest() { Chosen.clear(); }

    IntrusivePtr<PercAddScreen> Open(const IntrusivePtr<UnitStats>& stats, int16_t level, int16_t freePoints,
                                     const std::set<uint16_t>& implants, bool privileged = false)
    {
        IntrusivePtr<PercAddScreen> screen = new PercAddScreen(stats, level, freePoints, implants, privileged);
        screen->SetPerkCallback(&RecordChoice);
        screens->AddScreen(screen, 0);
        Frame();
        return screen;
    }
    static std::vector<int32_t> Ids(const PercAddScreen& screen)
    {
        std::vector<int32_t> ids;
        const ListWidget& list = *screen.GetPerkList();
        for (int32_t index = 0; index < list.GetItemCount(); ++index)
            ids.push_back(list.GetItem(index)->valueLow);
        return ids;
    }
    static std::vector<int32_t> Ids(const std::vector<PerkEntry>& entries)
    {
        std::vector<int32_t> ids;
        for (const PerkEntry& entry : entries)
            ids.push_back(entry.perk->GetId());
        return ids;
    }
    // Sets selectable by hand, so the order can be tested without stats that would allow or forbid
    // the perk.
    PerkEntry Entry(int16_t id, bool selectable) const
    {
        return PerkEntry{StuffRepository::Instance()->FindPerk(UnitPerks, id), selectable};
    }

    UnitPercData data;
};

// Category decides first, with implants ahead of the others; then selectable before grey; then the
// lower id. So implant 5 comes before perk 1 even when grey, and 7 before 4 when 4 is grey. The
// last case compares a perk with itself and expects false, as a sort needs from a strict order.
TEST_F(PercAddTest, EntryOrder)
{
    // 5 is an implant perk (category 3), 1 is in category 1, 4 and 7 in 2.
    struct Case {
        int16_t a;
        bool aSelectable;
        int16_t b;
        bool bSelectable;
        bool less;
    } cases[] = {
        {5, false, 1, true, true},  {1, true, 5, false, false}, {1, false, 4, true, true},
        {4, true, 1, true, false},  {7, true, 4, false, true},  {4, false, 7, true, false},
        {4, true, 7, true, true},   {7, true, 4, true, false},  {4, true, 4, true, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(PerkEntryLess(Entry(c.a, c.aSelectable), Entry(c.b, c.bSelectable)), c.less)
            << c.a << "/" << c.aSelectable << " " << c.b << "/" << c.bSelectable;
}

TEST_F(PercAddTest, EntriesColoursAndSeparators)
{
    IntrusivePtr<UnitStats> stats = MakeStats({}, {});
    const std::vector<PerkEntry> entries = BuildPerkEntries(*stats, 1, 1, 1, {5});
    // At level 1: the implant, the line's first step, the two perks of
    // category 2 it cannot take yet, the energy perk; 12 needs level 10.
    EXPECT_EQ(Ids(entries), (std::vector<int32_t>{5, 1, 4, 7, 6}));
    std::vector<uint32_t> colours;
    for (const PerkEntry& entry : entries)
        colours.push_back(PerkEntryColour(entry));
    EXPECT_EQ(colours, (std::vector<uint32_t>{0xFFFFAA77, 0xFFFF8822, 0xFFAAAAAA, 0xFFAAAAAA, 0xFFFF8822}));
    // True marks an entry whose category differs from the one before: 5 to 1 and 1 to 4 change, 4
    // to 7 does not, 7 to 6 does. The first entry has nothing before it and stays false.
    EXPECT_EQ(CategorySeparators(entries), (std::vector<bool>{false, true, true, false, true}));
    EXPECT_TRUE(CategorySeparators({}).empty());

    // Level 8 brings the hit points perk 7 needs: it moves before grey 4.
    EXPECT_EQ(Ids(BuildPerkEntries(*stats, 8, 8, 1, {})), (std::vector<int32_t>{1, 7, 4, 6}));
}

TEST_F(PercAddTest, WithoutAPointOnlyTheImplantIsSelectable)
{
    IntrusivePtr<UnitStats> stats = MakeStats({}, {});
    // With zero free points the equality checks both sides: perk 5 can be taken without a point,
    // and the rest cannot.
    for (const PerkEntry& entry : BuildPerkEntries(*stats, 3, 3, 0, {5}))
        EXPECT_EQ(entry.selectable, entry.perk->GetId() == 5) << entry.perk->GetId();
}

TEST_F(PercAddTest, APrivilegedPlayerSeesPerksAboveHisLevelGreyAndRefused)
{
    IntrusivePtr<UnitStats> stats = MakeStats({}, {});
    IntrusivePtr<PercAddScreen> plain = Open(stats, 1, 1, {});
    EXPECT_EQ(Ids(*plain), (std::vector<int32_t>{1, 4, 7, 6}));

    IntrusivePtr<PercAddScreen> privileged = Open(stats, 1, 1, {}, true);
    EXPECT_EQ(Ids(*privileged), (std::vector<int32_t>{1, 4, 7, 6, 12}));
    ListWidget& list = *privileged->GetPerkList();
    // Index 4 is perk 12, which needs level 10. AcceptSelection has to refuse by itself as well,
    // since it can be called without the button.
    list.SetSelection(4);
    EXPECT_FALSE(privileged->GetOkButton()->IsEnabled());
    EXPECT_FALSE(privileged->AcceptSelection());
    list.SetSelection(0);
    EXPECT_TRUE(privileged->GetOkButton()->IsEnabled());
    EXPECT_TRUE(privileged->AcceptSelection());
    EXPECT_EQ(Chosen, std::vector<uint16_t>{1});
}

TEST_F(PercAddTest, OkWithAGreyPerkIsDisabledAndWithNothingOnlyCloses)
{
    IntrusivePtr<UnitStats> stats = MakeStats({}, {});
    IntrusivePtr<PercAddScreen> screen = Open(stats, 3, 1, {});
    ListWidget& list = *screen->GetPerkList();
    list.SetSelection(1); // perk 4, without melee 3
    EXPECT_FALSE(screen->GetOkButton()->IsEnabled());
    // Past the end of the list, so no perk is selected.
    list.SetSelection(100);
    EXPECT_FALSE(screen->AcceptSelection());
    PercAddScreen::OnOkButton(screen->GetOkButton(), 0, 0);
    Frames(120);
    EXPECT_FALSE(IsOpen(screen.Get()));
    EXPECT_TRUE(Chosen.empty());

    stats->SetSkill(kMelee, 3);
    // A second screen is opened after the skill rises. Perk 4 is now selectable and still at index
    // 1.
    IntrusivePtr<PercAddScreen> able = Open(stats, 3, 1, {});
    able->GetPerkList()->SetSelection(1);
    EXPECT_TRUE(able->GetOkButton()->IsEnabled());
}

TEST_F(PercAddTest, ScrollingClampsAndFollowsTheSelection)
{
    struct Case {
        int32_t count, selection, top, visible, direction;
        int32_t newSelection, newTop;
    } cases[] = {
        {10, 0, 0, 7, -1, 0, 0}, {10, 9, 3, 7, 1, 9, 3}, {10, 6, 0, 7, 1, 7, 1},
        {10, 3, 3, 7, -1, 2, 2}, {10, 2, 0, 7, 1, 3, 0}, {0, 0, 0, 7, 1, 0, 0},
    };
    // The selection stops at both ends, and the top row moves just enough to keep it in view. With
    // 7 visible rows from top 0, going from 6 to 7 leaves the view, so top becomes 1; going from 3
    // to 2 with top 3 pulls top to 2.
    for (const Case& c : cases) {
        const ListPosition position = StepListSelection(c.count, c.selection, c.top, c.visible, c.direction);
        EXPECT_EQ(position.selection, c.newSelection) << c.count << " " << c.selection << " " << c.direction;
        EXPECT_EQ(position.top, c.newTop) << c.count << " " << c.selection << " " << c.direction;
    }

    IntrusivePtr<PercAddScreen> screen = Open(MakeStats({}, {}), 1, 1, {});
    IntrusivePtr<GUIComponent> down = screen->GetComponent("downbutton");
    IntrusivePtr<GUIComponent> up = screen->GetComponent("upbutton");
    PercAddScreen::OnScrollButton(up, 0, 0);
    EXPECT_EQ(screen->GetPerkList()->GetSelection(), 0);
    // Six presses on a list of four perks stop at index 3.
    for (int step = 0; step < 6; ++step)
        PercAddScreen::OnScrollButton(down, 0, 0);
    EXPECT_EQ(screen->GetPerkList()->GetSelection(), 3);
}

TEST_F(PercAddTest, AnEmptyListIsHarmless)
{
    // Everything held or out of reach: only perks 3 and 12 remain, above level 2.
    IntrusivePtr<UnitStats> stats = MakeStats({{kMelee, 3}, {9, 1}}, {1, 2, 4, 5, 6, 7});
    IntrusivePtr<PercAddScreen> screen = Open(stats, 2, 1, {});
    EXPECT_EQ(screen->GetPerkList()->GetItemCount(), 0);
    // A selection of 0 has no item behind it here, so neither scrolling nor accepting may rely on
    // the index alone.
    PercAddScreen::OnScrollButton(screen->GetComponent("downbutton"), 0, 0);
    PercAddScreen::OnScrollButton(screen->GetComponent("upbutton"), 0, 0);
    EXPECT_FALSE(screen->AcceptSelection());
    EXPECT_FALSE(screen->GetOkButton()->IsEnabled());
}

TEST_F(PercAddTest, TheClanModeTakesTheClanTitleAndPerks)
{
    IntrusivePtr<UnitStats> clan = MakeStats({}, {}, ClanPerks);
    IntrusivePtr<PercAddScreen> screen = Open(clan, 4, 1, {});
    EXPECT_EQ(screen->GetComponent("title")->GetCaption(), "{TitleClan 4}");
    EXPECT_EQ(Ids(*screen), std::vector<int32_t>{101});
    // Accepted without setting a selection: the first entry is selected from the start.
    EXPECT_TRUE(screen->AcceptSelection());
    EXPECT_EQ(Chosen, std::vector<uint16_t>{101});

    // The level fills one place in these titles and the other placeholders stay as text; a
    // printf-style call would read arguments nobody passed.
    FixtureLanguage bad("tests/client/fixtures/unitperc/language/badformats.xml");
    EXPECT_EQ(Open(clan, 4, 1, {})->GetComponent("title")->GetCaption(), "C4 %d %p");
    EXPECT_EQ(Open(MakeStats({}, {}), 4, 1, {})->GetComponent("title")->GetCaption(), "L4 %s %n");
}

// The two scroll buttons show one arrow picture, the lower one turned upside
// down: the same texture drawn with its rows in reverse order.
TEST_F(PercAddTest, TheLowerScrollArrowIsTheUpperOneFlipped)
{
    ASSERT_TRUE(IconSet::RegistryInstance()->Load("/gui/icons.xml"));
    IntrusivePtr<PercAddScreen> screen = Open(MakeStats({}, {}), 1, 1, {});
    const std::vector<GraphicsQuad> quads = Draw();
    // The arrow is the one textured picture inside the button's caption.
    const auto arrowTexture = [&](const char* button) {
        // Walks the caption's nodes with a stack of its own and collects texture handles in a set,
        // so a texture met twice counts once. Handle 0 counts as no texture.
        std::vector<const SceneNode*> open{screen->GetComponent(button)->GetCaptionNode().Get()};
        std::set<TextureHandle> textures;
        while (!open.empty()) {
            const SceneNode* node = open.back();
            open.pop_back();
            if (node->GetTextureKey() && node->GetTextureKey()->GetHandle() != 0)
                textures.insert(node->GetTextureKey()->GetHandle());
            if (node->GetChildren()) {
                for (const IntrusivePtr<HierarchyNode>& child : node->GetChildren()->nodes)
                    open.push_back(NodeAs<SceneNode>(child.Get()));
            }
        }
        // Not an ASSERT, since those return without a value and this lambda returns one. For the
        // upper button, the 0 returned below is caught by the ASSERT_NE after the call.
        EXPECT_EQ(textures.size(), 1u) << button;
        return textures.empty() ? TextureHandle(0) : *textures.begin();
    };
    const TextureHandle texture = arrowTexture("upbutton");
    ASSERT_NE(texture, 0u);
    EXPECT_EQ(arrowTexture("downbutton"), texture);

    std::vector<GraphicsQuad> arrows;
    for (const GraphicsQuad& quad : quads) {
        if (quad.texture == texture)
            arrows.push_back(quad);
    }
    ASSERT_EQ(arrows.size(), 2u);
    // Sorts the two by height on screen, as the draw order need not match; the smaller y is the
    // upper button.
    if (arrows[0].v[0].y > arrows[1].v[0].y)
        std::swap(arrows[0], arrows[1]);
    const GraphicsQuad& upper = arrows[0];
    const GraphicsQuad& lower = arrows[1];
    // Corners run top-left, top-right, bottom-right, bottom-left.
    EXPECT_LT(upper.v[0].v, upper.v[3].v) << "the upper arrow is drawn as its picture stands";
    // Pairs each corner with the other one on the same side. u stays and v is swapped, which makes
    // a mirror image; a half turn would swap u too.
    for (const auto& [corner, mirror] : {std::pair{0, 3}, std::pair{1, 2}, std::pair{2, 1}, std::pair{3, 0}}) {
        EXPECT_FLOAT_EQ(lower.v[corner].u, upper.v[corner].u) << corner;
        EXPECT_FLOAT_EQ(lower.v[corner].v, upper.v[mirror].v) << corner;
    }
    // Equal width and height, with the same signs: the flip lies in the texture coordinates, not
    // in the corner positions.
    EXPECT_FLOAT_EQ(lower.v[2].x - lower.v[0].x, upper.v[2].x - upper.v[0].x);
    EXPECT_FLOAT_EQ(lower.v[2].y - lower.v[0].y, upper.v[2].y - upper.v[0].y);
}

} // namespace
