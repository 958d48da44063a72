/*
 * Builds figures from the sample items and checks which pictures end up under a shared face node,
 * then plays sample sounds against a null output. The figure tests point the face and stuff
 * repositories at the sample folders first, because UnitFaceManager is given ids, not sheets. A
 * drawn picture is recognised by its texture key, compared with the key of the node loaded from
 * the expected sheet. The sound test builds no figure and takes only the playlist name from
 * UnitFaceManager.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "FaceFixtures.h"
#include "client/items/NameTables.h"
#include "client/items/StuffRepository.h"
#include "client/units/UnitFaceManager.h"
#include "scene/NodeFixture.h"
#include "sound/NullOutputFixture.h"
#include "sound/SoundRepository.h"

namespace {

// The sample stuff on a figure of the sample faces: every item draws the
// sheets of its face element.
class SampleFigureTest : public NodeFileTest {
protected:
    void SetUp() override
    {
        // The folders are chosen after the base set-up, so they are the ones in force when the
        // test body runs.
        NodeFileTest::SetUp();
        UseFaceFolder(FaceElementFolder);
        StuffRepository::Instance()->SetFolder(PrototypeFolder);
    }
    void TearDown() override
    {
        UseFaceFolder(FaceElementFolder);
        NodeFileTest::TearDown();
    }

    // The texture keys of the pictures under the face node.
    std::vector<IntrusivePtr<TextureKey>> Drawn() const
    {
        std::vector<IntrusivePtr<TextureKey>> keys;
        for (const IntrusivePtr<HierarchyNode>& frame : faceNode->SnapshotChildren()) {
            // Pictures sit two levels down: face node, frame, picture. The cast is unchecked, so
            // each child of a frame has to be a SceneNode.
            for (const IntrusivePtr<HierarchyNode>& picture : frame->SnapshotChildren())
                keys.push_back(static_cast<const SceneNode&>(*picture).GetTextureKey());
        }
        return keys;
    }

    bool Draws(const std::string& visual) const
    {
        IntrusivePtr<SceneNode> node =
            UnitFaceRepository::Instance()->GetPackedNodes().GetSet(visual, 0)->GetNode(0);
        // Keys are compared by value, since the drawn node and the one loaded here may hold
        // different key objects. A null node or key counts as not drawn.
        for (const IntrusivePtr<TextureKey>& key : Drawn()) {
            if (node && key && *key == *node->GetTextureKey())
                return true;
        }
        return false;
    }

    IntrusivePtr<SceneNode> faceNode = new SceneNode();
};

} // namespace

TEST_F(SampleFigureTest, EveryDrawnItemShowsItsElementsSheets)
{
    UnitFace face;
    face.base[0] = 1;
    face.base[6] = 601;
    struct Case {
        int16_t weapon;
        int16_t upgrade;
        int16_t armour;
        std::vector<const char*> sheets;
        bool hair;
    };
    // Weapon 12 shows a bayonet only with upgrade 50, while weapon 13 shows one with no upgrade.
    // The row with the helmet is the one that expects no hair.
    const Case cases[] = {
        {12, 0, 30, {"/object/face/rifle.xml", "/object/face/vest.xml"}, true},
        {13, 0, 0, {"/object/face/rifle.xml", "/object/face/bayonet.xml"}, true},
        {17, 51, 31, {"/object/face/laser-rifle.xml", "/object/face/launcher.xml", "/object/face/heavy-armour.xml",
                      "/object/face/helmet.xml"}, false},
        {12, 50, 0, {"/object/face/rifle.xml", "/object/face/bayonet.xml"}, true},
    };
    for (bool male : {true, false}) {
        for (const Case& c : cases) {
            EquippedStuffInfo info;
            info.weapons[0].prototypeId = c.weapon;
            info.weapons[0].upgradeIds[0] = c.upgrade;
            info.armorId = c.armour;
            IntrusivePtr<UnitFaceManager> figure = new UnitFaceManager(face, male);
            // The figures share one face node, so the pictures of the figure before must be gone
            // when the checks run: the second row draws hair and the third expects none.
            figure->SetFaceNode(faceNode);
            figure->Build(info);
            figure->Refresh(false);
            for (const char* sheet : c.sheets)
                EXPECT_TRUE(Draws(sheet)) << c.weapon << " " << sheet;
            EXPECT_EQ(Draws("/object/face/hair-male-black.xml"), c.hair) << c.armour;
            EXPECT_TRUE(Draws("/object/face/body-male.xml"));
        }
    }
    // The streamed message is evaluated only on failure, when at least one message exists, so
    // front() is not called on an empty log.
    EXPECT_EQ(log.CountFrom(LogLevel::Warning), 0u) << log.Messages().front();
}

// The weapon of an empty weapon slot: bare hands, drawn as nothing.
TEST_F(SampleFigureTest, TheFistsAreAWeaponWithoutAPicture)
{
    // 58999 does not fit a signed 16-bit id and becomes 58999 - 65536 = -6537; FillSlot below gets
    // the same value.
    IntrusivePtr<StuffPrototype> fists = StuffRepository::Instance()->FindStuffPrototype(int16_t(58999));
    ASSERT_TRUE(fists);
    EXPECT_EQ(fists->GetKind(), StuffWeapon);
    EXPECT_EQ(fists->GetFaceIdMale(), 0);
    EXPECT_EQ(fists->GetFaceIdFemale(), 0);
    UnitFace face;
    face.base[0] = 1;
    IntrusivePtr<UnitFaceManager> figure = new UnitFaceManager(face, true);
    EXPECT_FALSE(figure->FillSlot(int16_t(58999)));
}

namespace {

class SampleFigureSoundTest : public NullOutputFixture {};

} // namespace

TEST_F(SampleFigureSoundTest, TheStepPlaylistPlaysOneStepAtATime)
{
    SoundRepository sounds{tasks, device};
    IntrusivePtr<PlayList> steps = sounds.GetPlaylist(UnitFaceManager::StepPlaylist);
    ASSERT_TRUE(steps);
    std::set<std::string> heard;
    for (int32_t step = 0; step < 4; ++step) {
        steps->Play();
        Step(10);
        const std::vector<std::string> playing = Playing();
        // Stops the test here if nothing plays, because playing[0] is read next.
        ASSERT_EQ(playing.size(), 1u);
        heard.insert(playing[0]);
        // Ends the step by hand, so that the next round again finds exactly one sound playing.
        output->EndPlaying(playing[0]);
        Step(10);
    }
    EXPECT_EQ(heard, std::set<std::string>({"data/sound/step1.ogg", "data/sound/step2.ogg"}));

    sounds.GetSound("/sound/unit_eliminated.ogg")->Play();
    Step(10);
    EXPECT_EQ(Playing(), std::vector<std::string>({"data/sound/unit_eliminated.ogg"}));
}
