/*
 * Checks how a unit's figure is put together and animated: which pictures are stacked for its face
 * and equipment, which frame they show for a direction and motion, and when step sounds play. The
 * fixture's tests make a figure, change it through calls such as Build and SetDirection, and call
 * Refresh to bring the scene node up to date. What was drawn is read back from that node, where
 * pictures are matched to sample sheets and frame numbers. The direction tests call static
 * functions and need no scene.
 */
#include "client/units/UnitFaceManager.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

#include "FaceFixtures.h"
#include "client/items/NameTables.h"
#include "client/items/StuffRepository.h"
#include "scene/NodeFixture.h"

namespace {

// Each fixture element draws a sample sheet of its own (see the fixture's
// comments), so a sheet names the element that put it there.
const char* const kSheets[] = {"body-male", "eyes", "hair-male-black", "hair-male-blond", "brows-black",
                               "brows-red", "hat", "undershirt", "party-hat", "jacket", "backpack", "gloves",
                               "face-male", "face-female", "clips", "eyeglasses", "shoes", "pants",
                               "hair-female-red"};
// Already a full path, unlike the names in kSheets, so SheetPath returns it as it is. It serves
// the test that needs a sheet without frame 82.
const char kShortSheet[] = "tests/client/fixtures/faces/parts/short.xml";

// The fixture's sheets cut the sample pictures into 108 frames at places of
// their own (the sample sheets let frames that look alike share one), so the
// place a picture is cut from tells its frame.
std::string SheetPath(const std::string& sheet)
{
    return sheet == kShortSheet ? sheet : "tests/client/fixtures/faces/sheets/" + sheet + ".xml";
}

// Face slots of the fixture face.
const int32_t kEyesSlot = 2;
const int32_t kHairSlot = 6;
const int32_t kShirtSlot = 7;
const int32_t kHatSlot = 8;

// Stuff of the fixture folder.
const int16_t kPistol = 12;     // element 1321, animation class 0
const int16_t kRifle = 14;      // element 1321, animation class 2
const int16_t kFaceless = 15;   // no element, animation class 3
const int16_t kHelmet = 30;     // hides the hair for men
const int16_t kPack = 31;       // one picture in layer 14
const int16_t kBadArmour = 32;  // an element nobody knows
const int16_t kFirstScope = 51; // 51 to 55 all draw in layer 22
const int16_t kBayonet = 56;    // draws in layers 20 and 21

// The figure on the fixture faces and stuff, the game timer moved by a
// ManualClock, the step sounds recorded with the frame they were played at.
class UnitFaceManagerTest : public NodeFileTest {
protected:
    // The folders must be switched before a figure is made, because making one already looks up
    // the elements of the face: an unknown id in face.base is warned about at that moment, before
    // the first Refresh.
    void SetUp() override
    {
        NodeFileTest::SetUp();
        UseFaceFolder("tests/client/fixtures/faces/figure/elements");
        StuffRepository::Instance()->SetFolder("tests/client/fixtures/faces/figure");
        face.base[0] = 1;
        face.base[kEyesSlot] = 201;
        face.base[kHairSlot] = 601;
        face.base[kShirtSlot] = 701;
    }
    // Undoes SetUp in reverse order. The repositories are shared by the whole test program, so a
    // folder left on the fixture would change what later tests find.
    void TearDown() override
    {
        StuffRepository::Instance()->SetFolder(PrototypeFolder);
        UseFaceFolder(FaceElementFolder);
        NodeFileTest::TearDown();
    }

    // Changes to face have to come before this call, since the figure's layers are filled from it
    // here. Tests that go through several faces therefore make a new figure for each case.
    IntrusivePtr<UnitFaceManager> MakeFigure(bool male = true)
    {
        IntrusivePtr<UnitFaceManager> figure = new UnitFaceManager(face, male);
        figure->SetFaceNode(faceNode);
        // The lambda holds a plain pointer: an owning one, kept inside the figure's own sound
        // player, would have the figure hold itself alive. The frame is read while the sound is
        // being played, so a step played before the frame index moved on would be recorded with
        // the wrong number.
        figure->SetSoundPlayer([this, figure = figure.Get()](const std::string& name) {
            sounds.push_back(name + " " + std::to_string(figure->GetFrameIndex()));
        });
        return figure;
    }

    // Moving the clock is followed by an update of the game timer, so that the next Refresh works
    // with the new time. Refresh is left to the caller, which lets a test look at the state on
    // both sides of a limit.
    void Advance(int64_t milliseconds)
    {
        clock.Advance(milliseconds);
        Core::Instance()->GetGameTimer()->Update();
    }

    // The sheets the face node shows, each with the frame drawn of it.
    std::map<std::string, int32_t> Shown() const
    {
        std::map<std::string, int32_t> shown;
        // A drawn figure is one frame node under the face node, with one child for each picture.
        // Any other count fails the test and returns an empty map, so there must have been a
        // Refresh that drew before this is called.
        const NodeList frames = faceNode->SnapshotChildren();
        EXPECT_EQ(frames.size(), 1u);
        if (frames.size() != 1)
            return shown;
        for (const IntrusivePtr<HierarchyNode>& child : frames[0]->SnapshotChildren()) {
            const SceneNode& picture = static_cast<const SceneNode&>(*child);
            const std::string found = Identify(picture, shown);
            EXPECT_FALSE(found.empty()) << "a picture of no known sheet";
        }
        return shown;
    }

    // The one frame every sheet shows; -1 when they differ or none is drawn.
    int32_t ShownFrame() const
    {
        // The set folds equal frame numbers together: five sheets at frame 34 leave the one entry
        // 34, while a single sheet lagging at 33 leaves two entries and gives -1.
        std::set<int32_t> frames;
        for (const auto& entry : Shown())
            frames.insert(entry.second);
        return frames.size() == 1 ? *frames.begin() : -1;
    }

    std::set<std::string> ShownSheets() const
    {
        std::set<std::string> sheets;
        for (const auto& entry : Shown())
            sheets.insert(entry.first);
        return sheets;
    }

    // Builds the same text as the sound player in MakeFigure, the playlist name, a space and the
    // frame, so both must change together.
    std::vector<std::string> StepsAt(const std::vector<int32_t>& frames) const
    {
        std::vector<std::string> steps;
        for (int32_t frame : frames)
            steps.push_back(std::string(UnitFaceManager::StepPlaylist) + " " + std::to_string(frame));
        return steps;
    }

    UnitFace face;
    IntrusivePtr<SceneNode> faceNode = new SceneNode();
    std::vector<std::string> sounds;

private:
    // Compares texture key and texture corner with the nodes of the known sheets. The first match
    // in the order of the list wins, which is right only while no two frames share both values.
    // The result is also entered in shown, where a sheet found a second time fails the test. A
    // picture that matches nothing gives an empty string, which Shown reports.
    std::string Identify(const SceneNode& picture, std::map<std::string, int32_t>& shown) const
    {
        std::vector<std::string> sheets(std::begin(kSheets), std::end(kSheets));
        sheets.push_back(kShortSheet);
        PackedNodeRepository& nodes = UnitFaceRepository::Instance()->GetPackedNodes();
        for (const std::string& sheet : sheets) {
            IntrusivePtr<PackedNodeSet> set = nodes.GetSet(SheetPath(sheet), 0);
            for (int32_t frame = 0; frame < set->GetCount(); ++frame) {
                IntrusivePtr<SceneNode> node = set->GetNode(frame);
                if (node && picture.GetTextureKey() && *node->GetTextureKey() == *picture.GetTextureKey() &&
                    node->GetQuad().textureX == picture.GetQuad().textureX &&
                    node->GetQuad().textureY == picture.GetQuad().textureY) {
                    EXPECT_EQ(shown.count(sheet), 0u) << sheet << " drawn twice";
                    shown[sheet] = frame;
                    return sheet;
                }
            }
        }
        return "";
    }
};

// Index 0 of weapons is the slot that the test cases call slot 1. An id of 0 means nothing is
// carried there.
EquippedStuffInfo Carrying(int16_t weapon, int16_t armour = 0)
{
    EquippedStuffInfo info;
    info.weapons[0].prototypeId = weapon;
    info.armorId = armour;
    return info;
}

} // namespace

TEST(UnitFaceDirectionTest, AStepFacesOneOfEightDirections)
{
    struct Case {
        int16_t x, y;
        int32_t direction;
    };
    // Directions go round in steps of 45 degrees starting at negative x, and a step of no length
    // gives 7, which a new figure faces too. {-5, -1} lies about 11 degrees off direction 0, less
    // than half a step, so it stays 0. {300, 0} has a squared length of 90000, more than 16 bits
    // hold, and -32768 has no positive 16-bit counterpart.
    const Case cases[] = {
        {-1, 0, 0}, {-1, -1, 1}, {0, -1, 2}, {1, -1, 3}, {1, 0, 4}, {1, 1, 5}, {0, 1, 6}, {-1, 1, 7},
        {0, 0, 7}, {-2, -2, 1}, {3, -3, 3},
        // Nearer one direction than the next: rounded to it.
        {-5, -1, 0}, {-5, 1, 0}, {2, -5, 2},
        // Steps too long for the map's 16-bit length.
        {300, 0, 4}, {-30000, 30000, 7}, {-32768, 0, 0}};
    for (const Case& c : cases)
        EXPECT_EQ(UnitFaceManager::GetDirectionIndex(Point16(c.x, c.y)), c.direction) << c.x << ", " << c.y;
}

TEST(UnitFaceDirectionTest, StandingAndActingFramesFollowEachWalkingRange)
{
    struct Row {
        int32_t first, last;
        int32_t standing[4];
        int32_t acting[4];
    };
    // Direction 7 walks in frames 28 to 33; classes 0 to 3 stand at last + 1, 2, 4 and 6 (34, 35,
    // 37, 39) and act at last + 1, 3, 5 and 7 (34, 36, 38, 40). Class 0 thus has the same frame in
    // both columns. Directions 1 and 5 walk in eight frames, the others in six, and together with
    // the seven extra frames of each direction they fill 0 to 107 without a gap.
    const Row table[UnitFaceManager::DirectionCount] = {
        {82, 87, {88, 89, 91, 93}, {88, 90, 92, 94}},    {67, 74, {75, 76, 78, 80}, {75, 77, 79, 81}},
        {95, 100, {101, 102, 104, 106}, {101, 103, 105, 107}}, {15, 20, {21, 22, 24, 26}, {21, 23, 25, 27}},
        {54, 59, {60, 61, 63, 65}, {60, 62, 64, 66}},    {0, 7, {8, 9, 11, 13}, {8, 10, 12, 14}},
        {41, 46, {47, 48, 50, 52}, {47, 49, 51, 53}},    {28, 33, {34, 35, 37, 39}, {34, 36, 38, 40}}};
    for (int32_t direction = 0; direction < UnitFaceManager::DirectionCount; ++direction) {
        const Row& row = table[direction];
        const UnitFaceManager::FrameRange range = UnitFaceManager::GetWalkRange(direction);
        EXPECT_EQ(range.first, row.first) << direction;
        EXPECT_EQ(range.last, row.last) << direction;
        for (int32_t animationClass = 0; animationClass < 4; ++animationClass) {
            EXPECT_EQ(UnitFaceManager::GetFrameOffsetA(range, animationClass), row.standing[animationClass]);
            EXPECT_EQ(UnitFaceManager::GetFrameOffsetB(range, animationClass), row.acting[animationClass]);
        }
        // A class outside 0 to 3 falls back to the last walking frame, which still shows the right
        // direction.
        for (int32_t unknownClass : {-1, 4, 99}) {
            EXPECT_EQ(UnitFaceManager::GetFrameOffsetA(range, unknownClass), row.last);
            EXPECT_EQ(UnitFaceManager::GetFrameOffsetB(range, unknownClass), row.last);
        }
    }
}

TEST_F(UnitFaceManagerTest, AStandingFigureFacesSevenAndRedrawsOnlyWhenChanged)
{
    IntrusivePtr<UnitFaceManager> figure = MakeFigure();
    EXPECT_EQ(figure->GetDirection(), 7);
    EXPECT_EQ(figure->GetMotion(), FaceStanding);
    EXPECT_TRUE(figure->IsDirty());
    figure->Refresh(false);
    EXPECT_FALSE(figure->IsDirty());
    EXPECT_EQ(ShownSheets(), std::set<std::string>({"body-male", "eyes", "hair-male-black", "brows-black",
                                                    "undershirt"}));
    // Direction 7 ends its walk at 33 and animation class 0 stands one frame after it, hence 34.
    // Direction 5 ends at 7, which gives the 8 further down.
    EXPECT_EQ(ShownFrame(), 34);
    // The snapshot is kept to compare node identity later: a redraw puts a new frame node under
    // the face node, so an equal list proves that Refresh left the old one alone.
    const NodeList frames = faceNode->SnapshotChildren();
    ASSERT_EQ(frames.size(), 1u);
    const SceneNode& frame = static_cast<const SceneNode&>(*frames[0]);
    EXPECT_TRUE(frame.IsVivid());
    EXPECT_EQ(frame.GetPosition().y, -45.0f);
    EXPECT_FLOAT_EQ(frame.GetPosition().z, -0.1f);

    Advance(1000);
    figure->Refresh(false);
    EXPECT_EQ(faceNode->SnapshotChildren(), frames) << "nothing changed: the same frame stays";

    figure->SetDirection(5, FaceStanding);
    figure->Refresh(false);
    EXPECT_EQ(ShownFrame(), 8);
    EXPECT_NE(faceNode->SnapshotChildren(), frames);
    EXPECT_TRUE(sounds.empty());
}

TEST_F(UnitFaceManagerTest, WalkingFacingFiveShowsEachFrameForAHundredMilliseconds)
{
    IntrusivePtr<UnitFaceManager> figure = MakeFigure();
    figure->SetDirection(5, FaceWalking);
    // Starting to walk clears the frame index, and the next Refresh picks the first frame of the
    // range.
    EXPECT_EQ(figure->GetFrameIndex(), -1);
    figure->Refresh(false);
    EXPECT_EQ(ShownFrame(), 0);
    // Sixteen steps are two full rounds of the eight frames. Refreshing at 99 ms and again 1 ms
    // later pins the change to exactly 100 ms, and shows that the extra refresh does not disturb
    // the count.
    for (int32_t step = 1; step <= 16; ++step) {
        Advance(99);
        figure->Refresh(false);
        EXPECT_EQ(ShownFrame(), (step - 1) % 8) << "still the frame before, at step " << step;
        Advance(1);
        figure->Refresh(false);
        EXPECT_EQ(ShownFrame(), step % 8) << step;
    }
    // Facing 5 has two step sounds in a round, at frames 1 and 5. The last step is back at frame
    // 0, so a third round has not sounded yet.
    EXPECT_EQ(sounds, StepsAt({1, 5, 1, 5}));
}

TEST_F(UnitFaceManagerTest, WalkingFacingZeroStepsOnlyAtFrame85)
{
    IntrusivePtr<UnitFaceManager> figure = MakeFigure();
    figure->SetDirection(0, FaceWalking);
    figure->Refresh(false);
    std::vector<int32_t> shown = {ShownFrame()};
    // The first frame was taken before the loop, so eleven more make twelve, two rounds of six.
    // Frame 85 is the fourth of the range and comes up once in each round.
    for (int32_t step = 1; step < 12; ++step) {
        Advance(100);
        figure->Refresh(false);
        shown.push_back(ShownFrame());
    }
    EXPECT_EQ(shown, std::vector<int32_t>({82, 83, 84, 85, 86, 87, 82, 83, 84, 85, 86, 87}));
    EXPECT_EQ(sounds, StepsAt({85, 85}));
}

TEST_F(UnitFaceManagerTest, TurningWhileWalkingKeepsThePhase)
{
    IntrusivePtr<UnitFaceManager> figure = MakeFigure();
    figure->SetDirection(5, FaceWalking);
    figure->Refresh(false);
    Advance(250);
    figure->Refresh(false);
    EXPECT_EQ(ShownFrame(), 2);

    // The motion stays the same, so the start time of the walk is kept and the frame index is not
    // reset to -1. From here the elapsed time is divided by the new range: 300 ms gives 3, and 600
    // ms gives 6, which wraps to 0 in six frames.
    figure->SetDirection(3, FaceWalking);
    EXPECT_EQ(figure->GetFrameIndex(), 2) << "the walk goes on";
    Advance(50);
    figure->Refresh(false);
    EXPECT_EQ(ShownFrame(), 15 + 3) << "300 ms into the walk: the fourth frame of direction 3";
    Advance(300);
    figure->Refresh(false);
    EXPECT_EQ(ShownFrame(), 15 + 0) << "600 ms: direction 3 has six frames";

    // Stopping and walking again starts over.
    figure->SetDirection(3, FaceStanding);
    figure->Refresh(false);
    EXPECT_EQ(ShownFrame(), 21);
    Advance(30);
    figure->SetDirection(3, FaceWalking);
    figure->Refresh(false);
    EXPECT_EQ(ShownFrame(), 15);
    Advance(100);
    figure->Refresh(false);
    EXPECT_EQ(ShownFrame(), 16);
}

TEST_F(UnitFaceManagerTest, ActingHoldsItsPoseForHalfASecondThenStands)
{
    struct Case {
        int16_t weapon;
        int32_t direction;
        int32_t acting;
        int32_t standing;
    };
    // Class 0 acts as class 1 but stands as class 0.
    const Case cases[] = {{0, 7, 36, 34}, {kPistol, 7, 36, 34}, {kRifle, 5, 12, 11}, {kFaceless, 0, 90, 88}};
    // For the pistol facing 7 the walk ends at 33: acting uses class 1, 33 + 3 = 36, and standing
    // uses class 0, 33 + 1 = 34. The rifle facing 5 gives 7 + 5 = 12 and 7 + 4 = 11. The last item
    // draws nothing, so its class 3 does not count and it gives the same offsets as bare hands, 90
    // and 88.
    for (const Case& c : cases) {
        IntrusivePtr<UnitFaceManager> figure = MakeFigure();
        figure->Build(Carrying(c.weapon));
        figure->SetDirection(c.direction, FaceActing);
        figure->Refresh(false);
        // Indexing the map yields 0 for a sheet that was not drawn. The expected frames here are
        // above 0, so a missing body fails as well.
        EXPECT_EQ(Shown()["body-male"], c.acting) << c.weapon;
        Advance(500);
        figure->Refresh(false);
        EXPECT_EQ(figure->GetMotion(), FaceActing) << "not past the half second yet";
        EXPECT_EQ(Shown()["body-male"], c.acting) << c.weapon;
        Advance(1);
        // At 501 ms this Refresh ends the pose by changing the motion, but the picture it leaves
        // is still the acting one. A second Refresh is needed to show the standing frame, even
        // though no time passes between them.
        figure->Refresh(false);
        EXPECT_EQ(figure->GetMotion(), FaceStanding);
        EXPECT_EQ(Shown()["body-male"], c.acting) << "the standing frame follows at the next refresh";
        figure->Refresh(false);
        EXPECT_EQ(Shown()["body-male"], c.standing) << c.weapon;
    }
    EXPECT_TRUE(sounds.empty());
}

TEST_F(UnitFaceManagerTest, PartSlot19TakesTheBrowsOfTheHairColour)
{
    struct Case {
        int32_t hair;
        bool male;
        const char* brows; // empty: none drawn
    };
    const Case cases[] = {
        {601, true, "brows-black"}, {601, false, "brows-red"},
        {602, true, ""}, // colour 0
        {603, true, ""}, // group 100
        {604, false, ""}, // group 200
        {605, true, ""}, // no brows of colour 9
        {0, true, ""},   // no hair
        {606, true, ""}, // the hair's own empty brows
    };
    for (const Case& c : cases) {
        face.base[kHairSlot] = c.hair;
        // All figures of the loop draw into the same face node, and Shown accepts only one frame
        // there, so the frame of the figure before must be gone by the time the new one has drawn.
        IntrusivePtr<UnitFaceManager> figure = MakeFigure(c.male);
        figure->Refresh(false);
        const std::set<std::string> sheets = ShownSheets();
        for (const char* brows : {"brows-black", "brows-red"})
            EXPECT_EQ(sheets.count(brows), std::string(brows) == c.brows ? 1u : 0u) << c.hair << " " << brows;
        EXPECT_EQ(sheets.count("hat"), 0u) << "only the first part of the brows element";
        EXPECT_EQ(sheets.count("eyes"), 1u);
    }
    // Without the eyes' empty part nothing asks for the brows.
    face.base[kHairSlot] = 601;
    // The hair was put back to 601 just above, since the loop leaves it at 606, which draws no
    // brows anyway. With 601 the missing brows can only come from the missing eyes.
    face.base[kEyesSlot] = 0;
    MakeFigure()->Refresh(false);
    EXPECT_EQ(ShownSheets().count("brows-black"), 0u);
}

TEST_F(UnitFaceManagerTest, ItemsLayTheirElementsOverTheFace)
{
    struct Case {
        const char* what;
        bool male;
        bool timedShirt;
        EquippedStuffInfo stuff;
        std::set<std::string> added;
        std::set<std::string> removed;
    };
    // Only the second weapon is filled in, to show that it adds no picture. The next record has an
    // upgrade but no weapon, so layer 20 is free and the bayonet draws both of its pictures; with
    // the pistol, layer 20 is taken and just the picture of layer 21 is added.
    EquippedStuffInfo secondSlotOnly;
    secondSlotOnly.weapons[1].prototypeId = kRifle;
    EquippedStuffInfo bayonetOnly;
    bayonetOnly.weapons[0].upgradeIds[0] = kBayonet;
    EquippedStuffInfo pistolAndBayonet = Carrying(kPistol);
    pistolAndBayonet.weapons[0].upgradeIds[2] = kBayonet;
    const Case cases[] = {
        {"a helmet hides the hair", true, false, Carrying(0, kHelmet), {"jacket"}, {"hair-male-black"}},
        {"her armour does not", false, false, Carrying(0, kHelmet), {"jacket"}, {}},
        {"no armour over a timed shirt", true, true, Carrying(0, kHelmet), {}, {}},
        {"a pack over a timed shirt neither", true, true, Carrying(0, kPack), {}, {}},
        {"a pack over a permanent shirt", true, false, Carrying(0, kPack), {"backpack"}, {}},
        {"the weapon of slot 1", true, false, Carrying(kPistol), {"gloves"}, {}},
        {"never the weapon of slot 2", true, false, secondSlotOnly, {}, {}},
        {"a weapon without an element", true, false, Carrying(kFaceless), {}, {}},
        {"an upgrade fills an empty layer 20", true, false, bayonetOnly, {"pants", "hair-female-red"}, {}},
        {"layer 20 keeps the weapon", true, false, pistolAndBayonet, {"gloves", "hair-female-red"}, {}},
    };
    for (const Case& c : cases) {
        // The timed shirt goes into the overlay while base 701 stays beneath it. It is set, or
        // cleared with 0, before the figure is made, because the face outlives the loop's figures.
        face.overlay[kShirtSlot] = c.timedShirt ? 702 : 0;
        IntrusivePtr<UnitFaceManager> figure = MakeFigure(c.male);
        // The figure is drawn once without items, so that the sets below hold only what Build
        // changed, whatever the shirt and gender of the case show by themselves.
        figure->Refresh(false);
        const std::set<std::string> before = ShownSheets();
        figure->Build(c.stuff);
        EXPECT_TRUE(figure->IsDirty()) << c.what;
        figure->Refresh(false);
        const std::set<std::string> after = ShownSheets();
        std::set<std::string> added;
        std::set<std::string> removed;
        for (const std::string& sheet : after) {
            if (before.count(sheet) == 0)
                added.insert(sheet);
        }
        for (const std::string& sheet : before) {
            if (after.count(sheet) == 0)
                removed.insert(sheet);
        }
        EXPECT_EQ(added, c.added) << c.what;
        EXPECT_EQ(removed, c.removed) << c.what;
        EXPECT_EQ(figure->GetEquippedStuff().armorId, c.stuff.armorId) << "the record is kept";
    }
}

TEST_F(UnitFaceManagerTest, TheAnimationClassComesFromADrawnWeaponOfSlot1)
{
    struct Case {
        int16_t weapon;
        int32_t animationClass;
    };
    const Case cases[] = {{0, 0}, {kPistol, 0}, {kRifle, 2}, {kFaceless, 0}, {kHelmet, 0}};
    IntrusivePtr<UnitFaceManager> figure = MakeFigure();
    for (const Case& c : cases) {
        // Building with the rifle first leaves the class at 2, so an expected 0 proves that the
        // second Build resets it and does not just keep a starting value. The item of class 3
        // gives 0 because it has no element to draw.
        figure->Build(Carrying(kRifle));
        figure->Build(Carrying(c.weapon));
        EXPECT_EQ(figure->GetAnimationClass(), c.animationClass) << c.weapon;
    }
}

TEST_F(UnitFaceManagerTest, UpgradesAreLaidInTheOrderOfPositions13204)
{
    // All five draw in layer 22: the one laid last shows.
    const char* const scopes[EquippedStuffInfo::UpgradeCount] = {"face-male", "face-female", "clips", "eyeglasses",
                                                                  "shoes"};
    struct Case {
        std::vector<int32_t> positions;
        int32_t last;
    };
    // The cases take away the winner step by step: with all five, position 4 shows; without it 0,
    // then 2, then 3, and 1 only when alone. That fixes the whole order 1, 3, 2, 0, 4. Positions
    // are indexes into upgradeIds, and position p holds stuff 51 + p.
    const Case cases[] = {{{0, 1, 2, 3, 4}, 4}, {{0, 1, 2, 3}, 0}, {{1, 2, 3}, 2}, {{1, 3}, 3}, {{2, 3}, 2}, {{1}, 1}};
    for (const Case& c : cases) {
        EquippedStuffInfo info;
        for (int32_t position : c.positions)
            info.weapons[0].upgradeIds[position] = int16_t(kFirstScope + position);
        IntrusivePtr<UnitFaceManager> figure = MakeFigure();
        figure->Build(info);
        figure->Refresh(false);
        const std::map<std::string, int32_t> shown = Shown();
        for (int32_t position = 0; position < EquippedStuffInfo::UpgradeCount; ++position)
            EXPECT_EQ(shown.count(scopes[position]), position == c.last ? 1u : 0u) << c.last << " " << position;
    }
}

TEST_F(UnitFaceManagerTest, ASetOfSlotsLimitsTheLayers)
{
    IntrusivePtr<UnitFaceManager> figure = MakeFigure();
    // These are layers of the figure, not face slots: 0 is the body and 19 the brows. The brows
    // appear although the eyes, whose empty part asks for them, are not drawn themselves.
    const std::set<int32_t> slots = {0, 19};
    figure->FillSlots(&slots);
    figure->Refresh(false);
    EXPECT_EQ(ShownSheets(), std::set<std::string>({"body-male", "brows-black"}));
}

TEST_F(UnitFaceManagerTest, BadDirectionsAndUnknownElementsAreLoggedAndHarmless)
{
    IntrusivePtr<UnitFaceManager> figure = MakeFigure();
    figure->SetDirection(5, FaceWalking);
    // The figure walks facing 5 beforehand, so a refused call that changed either value would be
    // noticed. Clearing the log in each round makes sure the warning belongs to this direction; 8
    // is the first value past the last direction.
    for (int32_t direction : {-1, 8, 1000}) {
        log.Clear();
        figure->SetDirection(direction, FaceStanding);
        EXPECT_TRUE(log.Has(LogLevel::Warning, "Invalid unit face direction")) << direction;
        EXPECT_EQ(figure->GetDirection(), 5);
        EXPECT_EQ(figure->GetMotion(), FaceWalking);
    }
    // The direction 2 is valid here, yet it must not be taken over: a bad motion refuses the whole
    // call.
    for (int32_t mode : {-1, 3}) {
        log.Clear();
        figure->SetDirection(2, mode);
        EXPECT_TRUE(log.Has(LogLevel::Warning, "Invalid unit face motion: " + std::to_string(mode)));
        EXPECT_EQ(figure->GetDirection(), 5);
        EXPECT_EQ(figure->GetMotion(), FaceWalking);
    }

    log.Clear();
    // The hat is changed only now, so the first figure was made without it. The warning is
    // expected right after MakeFigure, and the unknown element leaves its layers empty while the
    // rest of the face is drawn as usual.
    face.base[kHatSlot] = 777;
    IntrusivePtr<UnitFaceManager> unknown = MakeFigure();
    EXPECT_TRUE(log.Has(LogLevel::Warning, "Invalid face element id: 777"));
    unknown->Build(Carrying(0, kBadArmour));
    EXPECT_TRUE(log.Has(LogLevel::Warning, "UnitFaceManager::FillSlot(): invalid face element id: 9999"));
    unknown->Refresh(false);
    EXPECT_EQ(ShownSheets(), std::set<std::string>({"body-male", "eyes", "hair-male-black", "brows-black",
                                                    "undershirt"}));
    EXPECT_FALSE(unknown->FillSlot(999)) << "a prototype nobody knows";
    EXPECT_FALSE(unknown->FillSlot(0));
}

TEST_F(UnitFaceManagerTest, AFrameTheSheetLacksIsLoggedAndLeftOut)
{
    face.base[kHatSlot] = 801;
    IntrusivePtr<UnitFaceManager> figure = MakeFigure();
    // Walking in direction 0 starts at frame 82, which the short sheet of hat 801 does not reach.
    figure->SetDirection(0, FaceWalking);
    figure->Refresh(false);
    EXPECT_TRUE(log.Has(LogLevel::Warning, "PackedNodeSet \"" + std::string(kShortSheet) +
                                               "\": invalid node index: 82"));
    const std::map<std::string, int32_t> shown = Shown();
    EXPECT_EQ(shown.count(kShortSheet), 0u);
    EXPECT_EQ(shown.at("body-male"), 82) << "the other sheets are drawn";
}

TEST_F(UnitFaceManagerTest, NothingIsDrawnWithoutAFaceNodeAndANewNodeTakesTheFrame)
{
    // Made by hand, because MakeFigure would set the face node at once. Refresh without a node
    // must leave the figure dirty; otherwise the later Refresh would take it for up to date and
    // draw nothing.
    IntrusivePtr<UnitFaceManager> figure = new UnitFaceManager(face, true);
    figure->Refresh(false);
    EXPECT_TRUE(figure->IsDirty());
    // The draw layer is set before the figure draws, and is expected both on the frame node and on
    // the pictures beneath it.
    faceNode->SetLayer(3, false);
    figure->SetFaceNode(faceNode);
    figure->Refresh(false);
    EXPECT_EQ(ShownFrame(), 34);
    for (const IntrusivePtr<HierarchyNode>& frame : faceNode->SnapshotChildren()) {
        EXPECT_EQ(static_cast<const SceneNode&>(*frame).GetLayer(), 3);
        for (const IntrusivePtr<HierarchyNode>& picture : frame->SnapshotChildren())
            EXPECT_EQ(static_cast<const SceneNode&>(*picture).GetLayer(), 3) << "the face node's draw layer";
    }
    figure->SetShadowColor(0x80000000u);
    EXPECT_EQ(figure->GetShadowColor(), 0x80000000u);
    EXPECT_TRUE(figure->IsDirty());
}
