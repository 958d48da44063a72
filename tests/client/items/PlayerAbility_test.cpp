/*
 * Loads player abilities from the XML files of a fixture folder, singly by path and all together
 * through the repository, and checks their fields, names and views. Tests that need texts or
 * glyphs run on PlayerAbilityText; those that compare only types, warnings or the repository's
 * contents are plain tests. Several rely on a file without a usable type giving type -1, which
 * then yields no name and no text in the view.
 */
#include <gtest/gtest.h>

#include <string>

#include "StuffFixtures.h"
#include "client/items/PlayerAbility.h"
#include "core/LogLevel.h"
#include "gui/LanguageManager.h"
#include "gui/TextFixture.h"
#include "support/LogCapture.h"

namespace {

const std::string Abilities = StuffFixtureFolder + "/abilities/playerability";

// The language loads icon sets, whose pictures must come from the
// fixture's application.
class PlayerAbilityText : public TextTest {
protected:
    // Starts once the base class has been constructed, so messages from that constructor are not
    // in it.
    LogCapture log;
};

TEST_F(PlayerAbilityText, ReadsItsFile)
{
    IntrusivePtr<PlayerAbility> ability(new PlayerAbility(Abilities + "/friend.xml"));
    EXPECT_TRUE(ability->IsValid());
    EXPECT_EQ(ability->GetId(), 3);
    EXPECT_EQ(ability->GetType(), 3);
    EXPECT_EQ(ability->GetValue(), 5);
    EXPECT_EQ(ability->GetMaxValue(), 100);
    EXPECT_EQ(ability->GetRequiredLevel(), 2);
    EXPECT_EQ(ability->GetRequiredClan(), -1);
    EXPECT_EQ(ability->GetLocalName(), LanguageManager::Instance()->GetLocalText("Ability.friend"));
    // Without this, the comparison above would also pass if both texts were empty.
    EXPECT_FALSE(ability->GetLocalName().empty());
}

TEST(PlayerAbility, TypesThatNameNoEntry)
{
    // An unknown type and an empty one both end as -1, and the two known ones show that the lookup
    // itself works.
    const struct {
        const char* file;
        int32_t type;
    } cases[] = {{"/friend.xml", 3}, {"/unknown.xml", -1}, {"/emptytype.xml", -1}, {"/more/visual.xml", 30}};
    for (const auto& c : cases) {
        IntrusivePtr<PlayerAbility> ability(new PlayerAbility(Abilities + c.file));
        EXPECT_EQ(ability->GetType(), c.type) << c.file;
    }
}

TEST_F(PlayerAbilityText, NoTypeHasNoName)
{
    IntrusivePtr<PlayerAbility> ability(new PlayerAbility(Abilities + "/emptytype.xml"));
    // Drops whatever building the ability logged, so that the check below judges GetLocalName
    // alone.
    log.Clear();
    EXPECT_EQ(ability->GetLocalName(), "");
    EXPECT_TRUE(log.Lines().empty()) << "no text is looked up";
}

TEST(PlayerAbility, AFileThatIsNoAbilityKeepsTheDefaults)
{
    LogCapture log;
    IntrusivePtr<PlayerAbility> ability(new PlayerAbility(Abilities + "/wrongroot.xml"));
    EXPECT_TRUE(log.Has(LogLevel::Warning, "Invalid PlayerAbility prototype: " + Abilities + "/wrongroot.xml"));
    EXPECT_FALSE(ability->IsValid());
    // The defaults differ: the id stays 0 while the type stays -1.
    EXPECT_EQ(ability->GetId(), 0);
    EXPECT_EQ(ability->GetType(), -1);

    // The wrong root has just logged its warning, which must not count against the empty path.
    log.Clear();
    IntrusivePtr<PlayerAbility> none(new PlayerAbility(""));
    EXPECT_TRUE(log.Lines().empty()) << "an empty path reads nothing";
    EXPECT_EQ(none->GetType(), -1);
}

TEST(PlayerAbility, TheRepositoryDropsNegativeIdsAndFilesThatAreNoAbility)
{
    StuffRepository& repository = UseStuffFixture("abilities");
    // Capturing starts after the fixture is chosen and still sees the loading messages, so it is
    // the first lookup below that loads the files.
    LogCapture log;
    ASSERT_NE(repository.FindPlayerAbility(7), nullptr);
    EXPECT_TRUE(log.Has(LogLevel::Warning, "PlayerAbility prototype corrupt: " + Abilities + "/negative.xml"));
    EXPECT_TRUE(log.Has(LogLevel::Hint, "Player Ability loaded: 4"));
    EXPECT_EQ(repository.GetAbilities().size(), 4u);
}

TEST_F(PlayerAbilityText, TheViewShowsTheSignedValue)
{
    FixtureFonts fonts(font);
    // A positive value gets an explicit plus and a negative one keeps its minus. Text is left out
    // both when the caller asks for none and when the type is unknown.
    const struct {
        const char* file;
        bool show;
        std::string text;
    } cases[] = {{"/more/visual.xml", true, "-3"}, {"/friend.xml", true, "+5"}, {"/friend.xml", false, ""},
                 {"/unknown.xml", true, ""}};
    for (const auto& c : cases) {
        IntrusivePtr<PlayerAbility> ability(new PlayerAbility(Abilities + c.file));
        IntrusivePtr<SceneNode> view = ability->BuildView(c.show);
        ASSERT_NE(view, nullptr);
        std::string shown;
        // A view without text may have no list of children or an empty one. Either way the shown
        // text stays empty, and the comparison below still decides the case.
        if (view->GetChildren() && !view->GetChildren()->nodes.empty()) {
            IntrusivePtr<SceneNode> text = NodeAs<SceneNode>(*view->GetChildren()->nodes.begin());
            EXPECT_EQ(text->GetPosition().x, -50.0f);
            EXPECT_EQ(text->GetPosition().y, 20.0f);
            for (const DrawnGlyph& glyph : Drawn(text)) {
                shown += glyph.character;
                EXPECT_EQ(glyph.colour, 0xFF000000u);
            }
        }
        EXPECT_EQ(shown, c.text) << c.file;
        // The first view is still held here, so a new node cannot turn up at its address by
        // chance.
        EXPECT_NE(ability->BuildView(c.show), view) << "each call builds a new node";
    }
}

} // namespace
