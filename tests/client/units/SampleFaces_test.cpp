/*
 * Checks the sample face elements under data/ against what the figures and screens need from them:
 * choices for both genders, matching brows, sheet sizes, hot spots, layer orders and texts in both
 * languages. Many of the tests walk the elements that the shared repository finds and load their
 * picture sheets through its packed nodes. SetUp and TearDown point that repository at the sample
 * folder anew, so that one test's pictures don't reach the next. Several tests end by asking that
 * no warning was logged, since a bad file may show in the log alone.
 */
#include <gtest/gtest.h>

#include <set>
#include <utility>
#include <string>
#include <vector>

#include "FaceFixtures.h"
#include "client/items/NameTables.h"
#include "client/screens/lobby/MakeTeamRules.h"
#include "core/util/xml/XMLLoader.h"
#include "gui/IconSet.h"
#include "gui/LanguageManager.h"
#include "scene/NodeFixture.h"

namespace {

// The sample face elements of data/, with an application and a node
// factory of the test's own for their pictures, which the repository
// forgets again before they go.
class SampleFacesTest : public NodeFileTest {
protected:
    void SetUp() override
    {
        // The base class comes first because the pictures need the application and node factory it
        // sets up.
        NodeFileTest::SetUp();
        UseFaceFolder(FaceElementFolder);
    }
    void TearDown() override
    {
        UseFaceFolder(FaceElementFolder);
        // The language manager's icons, when a test made it, hold this
        // test's device.
        IconSet::RegistryInstance()->Clear();
        // Last, since the pictures and icons released above belong to what the base class takes
        // down.
        NodeFileTest::TearDown();
    }

    // Gives the messages themselves and not a count, so a failed comparison with an empty list
    // prints what was logged.
    std::vector<std::string> Warnings() const
    {
        std::vector<std::string> warnings;
        for (const LogCapture::Line& line : log.Lines()) {
            if (line.level >= LogLevel::Warning.GetValue())
                warnings.push_back(line.message);
        }
        return warnings;
    }

    // A process-wide instance that outlives the test, which is why its folder is set again both
    // before and after each one.
    UnitFaceRepository& repository = *UnitFaceRepository::Instance();
};

std::vector<IntrusivePtr<UnitFaceElement>> AllElements(UnitFaceRepository& repository)
{
    std::vector<IntrusivePtr<UnitFaceElement>> elements;
    // The repository is asked id by id, and ids without an element are passed over. An element
    // numbered 2000 or higher would be left out of the tests that use this list.
    for (int32_t id = 1; id < 2000; ++id) {
        if (IntrusivePtr<UnitFaceElement> element = repository.Find(id))
            elements.push_back(element);
    }
    return elements;
}

} // namespace

TEST_F(SampleFacesTest, EverySlotHasElementsForBothGenders)
{
    repository.Preload();
    EXPECT_TRUE(log.Has(LogLevel::Hint, "UnitFaceRepository: element loaded: " +
                                            std::to_string(repository.GetElementCount())));
    EXPECT_EQ(Warnings(), std::vector<std::string>());

    for (int32_t slot = 0; slot < FaceSlotCount; ++slot) {
        // Gender 1 is male and 2 female; an empty list for a slot would leave a face with nothing
        // to choose there.
        EXPECT_FALSE(repository.GetElements(slot, 1, true).empty()) << FaceSlotNames[slot];
        EXPECT_FALSE(repository.GetElements(slot, 2, true).empty()) << FaceSlotNames[slot];
    }
    bool timed = false;
    bool remover = false;
    for (const IntrusivePtr<UnitFaceElement>& element : AllElements(repository)) {
        // A remover with a lifetime doesn't count as timed, so the samples must hold both kinds as
        // separate elements.
        timed = timed || (element->GetLifetime() != 0 && !element->IsRemover());
        remover = remover || element->IsRemover();
        if (element->GetGroup() != 0) {
            // A set counts a colour once however many elements share it; more than one is wanted,
            // or the group would offer no choice.
            std::set<int32_t> colors;
            repository.CollectColors(element->GetId(), colors);
            EXPECT_GT(colors.size(), 1u) << "the colour group of " << element->GetId();
        }
    }
    EXPECT_TRUE(timed);
    EXPECT_TRUE(remover);
}

// The figure takes the brows of part layer 19 from the hair's colour: the
// groups 2 (male) and 199 (female) hold one for every hair colour.
TEST_F(SampleFacesTest, EveryHairColourHasItsBrows)
{
    for (int32_t gender : {1, 2}) {
        // Slot 6 holds the hair. An element's colour is looked up in the brow group of its gender,
        // so a new hair colour needs a matching brow element in group 2 or 199.
        for (int32_t id : repository.GetElements(6, gender, true)) {
            IntrusivePtr<UnitFaceElement> brows =
                repository.FindByGroupColor(gender == 1 ? 2 : 199, repository.Find(id)->GetColor());
            ASSERT_TRUE(brows) << id;
            ASSERT_FALSE(brows->GetParts().empty());
            EXPECT_EQ(brows->GetParts()[0].type, 19);
        }
    }
}

TEST_F(SampleFacesTest, EveryPartIsASheetOf108Frames)
{
    for (const IntrusivePtr<UnitFaceElement>& element : AllElements(repository)) {
        for (const UnitFaceElement::Part& part : element->GetParts()) {
            if (part.visual.empty())
                continue;
            IntrusivePtr<PackedNodeSet> set = repository.GetPackedNodes().GetSet(part.visual, 0);
            ASSERT_TRUE(set);
            EXPECT_EQ(set->GetCount(), 108) << part.visual;
            EXPECT_TRUE(set->GetTexture()) << part.visual;
            for (int32_t frame = 0; frame < set->GetCount(); ++frame)
                EXPECT_TRUE(set->GetNode(frame)) << part.visual << " " << frame;
        }
    }
    EXPECT_EQ(Warnings(), std::vector<std::string>());
}

// The loader keeps every texture from start-up on: a part's sheet holds
// each distinct picture once, so it fits a texture of 512 x 128 (256 KB)
// rather than the 2 MB that all 108 frames of 40 x 66 would take.
TEST_F(SampleFacesTest, EveryPartSheetFitsASmallTexture)
{
    // Counts the sheets looked at, so that the test can't pass when no element was found.
    size_t parts = 0;
    for (const IntrusivePtr<UnitFaceElement>& element : AllElements(repository)) {
        for (const UnitFaceElement::Part& part : element->GetParts()) {
            if (part.visual.empty())
                continue;
            IntrusivePtr<PackedNodeSet> set = repository.GetPackedNodes().GetSet(part.visual, 0);
            ASSERT_TRUE(set) << part.visual;
            ++parts;
            EXPECT_LE(set->GetWidth(), 512) << part.visual;
            EXPECT_LE(set->GetHeight(), 128) << part.visual;
        }
    }
    EXPECT_GT(parts, 0u);
}

// A figure hangs 45 pixels above its unit's cell, below a health bar 71
// pixels above it: every frame of every part is about 60 to 70 pixels tall
// and has its hot spot 45 pixels above its bottom row, so the feet stand on
// the cell.
TEST_F(SampleFacesTest, EveryFrameStandsItsFeetOnTheUnitsCell)
{
    const float kFigureAboveCell = 45.0f;
    for (const IntrusivePtr<UnitFaceElement>& element : AllElements(repository)) {
        for (const UnitFaceElement::Part& part : element->GetParts()) {
            if (part.visual.empty())
                continue;
            IntrusivePtr<PackedNodeSet> set = repository.GetPackedNodes().GetSet(part.visual, 0);
            ASSERT_TRUE(set) << part.visual;
            for (int32_t frame = 0; frame < set->GetCount(); ++frame) {
                const IntrusivePtr<SceneNode> node = set->GetNode(frame);
                ASSERT_TRUE(node) << part.visual << " " << frame;
                const QuadGeometry& quad = node->GetQuad();
                EXPECT_GE(quad.height, 60.0f) << part.visual;
                EXPECT_LE(quad.height, 70.0f) << part.visual;
                // The bottom row is height - 1 because rows count from 0. A frame 66 pixels tall
                // must have hotSpotY 20: 66 - 1 - 20 = 45.
                EXPECT_EQ(quad.height - 1.0f - quad.hotSpotY, kFigureAboveCell) << part.visual << " " << frame;
                // The hot spot lies halfway across, so the figure is centred on the cell: 20 for a
                // width of 40.
                EXPECT_EQ(quad.hotSpotX * 2.0f, quad.width) << part.visual << " " << frame;
            }
        }
    }
}

// Each look switcher of the team creation has at least three choices for
// both genders, and every hair style comes in each of the three colours.
TEST_F(SampleFacesTest, TeamCreationOffersThreeLooksPerSwitcher)
{
    for (int32_t gender : {1, 2}) {
        const SwitcherValues values = BuildSwitcherValues(repository, gender);
        for (int32_t switcher = 0; switcher < FaceSwitcherCount; ++switcher) {
            const std::vector<int32_t>& choices = values[size_t(switcher)];
            EXPECT_GE(choices.size(), 3u) << "switcher " << switcher << ", gender " << gender;
            // The values of this switcher are colours and not element ids, so Find can't check
            // them.
            if (switcher == HairColorSwitcher)
                continue;
            for (int32_t choice : choices)
                EXPECT_TRUE(repository.Find(choice)) << "switcher " << switcher << ": " << choice;
        }
        SwitcherIndices indices = {};
        // Style and colour together pick one element, so each pair is tried: with the least
        // allowed, three styles and three colours, that is nine elements for a gender.
        for (size_t style = 0; style < values[HairSwitcher].size(); ++style)
            for (int32_t colour = 0; colour < int32_t(values[HairColorSwitcher].size()); ++colour) {
                indices[HairSwitcher] = int32_t(style);
                indices[HairColorSwitcher] = colour;
                const int32_t id = SwitcherElement(values, indices, HairSwitcher);
                IntrusivePtr<UnitFaceElement> hair = repository.Find(id);
                ASSERT_TRUE(hair) << id;
                EXPECT_EQ(hair->GetCategory(), 6) << id;
                // 0 means that the element suits both genders.
                EXPECT_TRUE(hair->GetForGender() == 0 || hair->GetForGender() == gender) << id;
            }
    }
}

TEST_F(SampleFacesTest, TheUnitLayerOrderStacksAllLayersInEveryOrder)
{
    const LayerOrder order = MultiLayerAnimation::LoadLayerOrder(UnitLayerOrderFile);
    ASSERT_FALSE(order.empty());
    EXPECT_EQ(order.rbegin()->first, 0) << "every frame has an order";
    for (const auto& entry : order) {
        std::set<int32_t> layers(entry.second->GetLayers().begin(), entry.second->GetLayers().end());
        // As many different layers as there are parts, with 0 the lowest and FigurePartCount - 1
        // the highest, leave no room for a gap: each layer is present.
        EXPECT_EQ(layers.size(), size_t(FigurePartCount)) << entry.first;
        EXPECT_EQ(*layers.begin(), 0);
        EXPECT_EQ(*layers.rbegin(), FigurePartCount - 1);
    }
    EXPECT_EQ(Warnings(), std::vector<std::string>());
}

TEST_F(SampleFacesTest, EveryElementHasItsTextInBothLanguages)
{
    for (const char* file : {"data/language/english.xml", "data/language/russian1251.xml"}) {
        // The files are read directly rather than through the language manager, so both are
        // checked whichever language is in use.
        IntrusivePtr<XMLElement> root = XMLLoader(file).Execute(true, false, 0);
        ASSERT_TRUE(root);
        EXPECT_TRUE(root->GetByPath("hierarchy.faceelement.expired")) << file;
        for (const IntrusivePtr<UnitFaceElement>& element : AllElements(repository))
            EXPECT_TRUE(root->GetByPath("hierarchy.faceelement.id" + std::to_string(element->GetId())))
                << file << " " << element->GetId();
    }
}

TEST_F(SampleFacesTest, TheTextOfATimedElementNamesItsDays)
{
    const std::string name = LanguageManager::Instance()->GetLocalText("faceelement.id811");
    ASSERT_FALSE(name.empty());
    struct Case {
        int32_t lifetime;
        bool days;
    };
    // A lifetime of 0 or 500 adds nothing to the name, while 30 and 499 add the days, so the limit
    // lies between 499 and 500.
    for (const Case& c : {Case{0, false}, Case{30, true}, Case{499, true}, Case{500, false}}) {
        // The element is built from XML here so that one id, and with it one name, can be tried
        // with several lifetimes.
        const UnitFaceElement element(
            *Parse("<unitfaceelement><id>811</id><lifetime>" + std::to_string(c.lifetime) + "</lifetime></unitfaceelement>"));
        const std::string text = element.BuildText();
        // Searching backwards from position 0 can match at the start alone, so this asks whether
        // the text begins with the name.
        EXPECT_EQ(text.rfind(name, 0), 0u) << text;
        EXPECT_EQ(text.size() > name.size(), c.days) << text;
        if (c.days) {
            EXPECT_NE(text.find(std::to_string(c.lifetime)), std::string::npos) << text;
        }
    }
    EXPECT_EQ(Warnings(), std::vector<std::string>());
}

TEST_F(SampleFacesTest, HairViewShowsTheStandingFrameOnAHeadDummyInItsPlace)
{
    struct Case {
        int32_t id;
        const char* dummy; // empty: none
    };
    // A body, a male and a female element, one for both genders.
    const Case cases[] = {{1, ""}, {601, "/texture/face/dummy-male.png"}, {611, "/texture/face/dummy-female.png"},
                          {801, "/texture/face/dummy-male.png"}};
    for (const Case& c : cases) {
        IntrusivePtr<UnitFaceElement> element = repository.Find(c.id);
        ASSERT_TRUE(element) << c.id;
        IntrusivePtr<SceneNode> view = BuildHairView(*element);
        NodeList children = view->SnapshotChildren();
        // The dummy is a second child beside the frame; without one the frame is alone.
        ASSERT_EQ(children.size(), c.dummy[0] != '\0' ? 2u : 1u) << c.id;
        // The frame is the one with the pictures below it.
        if (!children[0]->GetChildren())
            std::swap(children[0], children[1]);
        const SceneNode& frame = static_cast<const SceneNode&>(*children[0]);
        EXPECT_TRUE(frame.IsVivid());
        EXPECT_EQ(frame.GetPosition().y, -13.0f);
        EXPECT_FLOAT_EQ(frame.GetPosition().z, -0.1f);
        // One picture per drawn part, each frame 34 of its sheet.
        const NodeList pictures = frame.SnapshotChildren();
        ASSERT_EQ(pictures.size(), element->GetParts().size()) << c.id;
        IntrusivePtr<SceneNode> expected = repository.GetPackedNodes().GetSet(element->GetParts()[0].visual, 0)->GetNode(34);
        // Equal texture coordinates mean the same place on the sheet, which shows that the view
        // took the picture of frame 34.
        EXPECT_EQ(static_cast<const SceneNode&>(*pictures[0]).GetQuad().textureX, expected->GetQuad().textureX);
        EXPECT_EQ(static_cast<const SceneNode&>(*pictures[0]).GetQuad().textureY, expected->GetQuad().textureY);
        if (c.dummy[0] != '\0') {
            const SceneNode& dummy = static_cast<const SceneNode&>(*children[1]);
            EXPECT_EQ(dummy.GetTextureName(), c.dummy) << c.id;
            // The head lies where the frame's head lies: the same picture
            // size, with the same top left corner.
            const SceneNode& picture = static_cast<const SceneNode&>(*pictures[0]);
            const QuadGeometry& head = dummy.GetQuad();
            const QuadGeometry& part = picture.GetQuad();
            EXPECT_EQ(head.width, part.width) << c.id;
            EXPECT_EQ(head.height, part.height) << c.id;
            // The top left corner is the position less the hot spot. The picture's position is
            // relative to the frame, so both are added before the comparison with the dummy, which
            // hangs directly in the view.
            EXPECT_FLOAT_EQ(dummy.GetPosition().x - head.hotSpotX,
                            frame.GetPosition().x + picture.GetPosition().x - part.hotSpotX)
                << c.id;
            EXPECT_FLOAT_EQ(dummy.GetPosition().y - head.hotSpotY,
                            frame.GetPosition().y + picture.GetPosition().y - part.hotSpotY)
                << c.id;
        }
    }
    EXPECT_EQ(Warnings(), std::vector<std::string>());
}
