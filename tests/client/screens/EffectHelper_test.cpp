/*
 * Tests the helper behind the background music, the hint bubble and the copy of a node that rises
 * and fades away. Time moves only when a test steps the clock, which then updates the timers and
 * the playlists, so volumes and animation states can be compared at exact moments. Music is
 * switched by playlist path but observed at the recording sound output, by the path of the sound
 * file. The bubble and the copy are checked through the scene nodes they produce: positions,
 * corner offsets, layers and animation keys.
 */
#include "client/screens/EffectHelper.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/Config.h"
#include "gui/RichText.h"
#include "gui/TextFixture.h"
#include "platform/NullAudioDevice.h"
#include "sound/SoundRepository.h"

namespace {

// Each playlist is paired with the sound file it plays: the tests hand kOne to the helper and then
// look for kOneFile among the output's streams.
const std::string kOne = "tests/client/fixtures/music/click.xml";
const std::string kTwo = "tests/client/fixtures/music/over.xml";
const std::string kThree = "tests/client/fixtures/music/out.xml";
const char* const kOneFile = "data/sound/mouseclick.wav";
const char* const kTwoFile = "data/sound/mouseover.wav";
const char* const kThreeFile = "data/sound/mouseout.wav";

// A helper on a recording sound output and the fixture font, with the
// application on the null device; the test clock drives the playlists and
// the nodes alike.
class Effects : public TextTest {
protected:
    // The cross-fades end at this volume, so the 0.5 and 0.25 expected in the fade tests depend on
    // it.
    Effects() { Config::Instance()->GetSettings().musicVolume = 0.5f; }

    // Moves the clock and runs the playlists once.
    void Step(int64_t milliseconds)
    {
        // The order matters: the clock moves first, the timers then pick up the new time, and the
        // playlists run last so that they work with it. A step of 0 still runs the playlists once.
        clock.Advance(milliseconds);
        Core::Instance()->GetSystemTimer()->Update();
        timer->Update();
        tasks->Update();
    }
    // Reads the timer that the sound device and the helper were given, so the times computed in
    // the tests are on the same scale as the fades.
    int64_t Now() const { return tasks->GetSystemTimer()->GetTime(); }

    // Searches the list last fetched by Playing, not the live output. The pointer leads into that
    // list and is stale once Playing fetches it again.
    const NullAudioDevice::Stream* StreamOf(const std::string& path) const
    {
        for (const NullAudioDevice::Stream& stream : streams)
            if (stream.path == path)
                return &stream;
        return nullptr;
    }
    // The volume the file plays at now, or -1 when it does not play.
    float Playing(const std::string& path)
    {
        streams = output->Streams();
        const NullAudioDevice::Stream* stream = StreamOf(path);
        // A silent stream that still plays gives 0, so -1 tells a stopped or absent one apart from
        // it.
        return stream && stream->playing ? stream->volume : -1.0f;
    }

    FixtureFonts fonts{font};
    // The order of these members is needed: the device and the helper take their timer from tasks,
    // and sounds takes both tasks and the device. Destruction runs the other way, so the helper
    // goes before what it refers to.
    IntrusivePtr<TaskManager> tasks{new TaskManager()};
    std::shared_ptr<NullAudioDevice> output = std::make_shared<NullAudioDevice>();
    IntrusivePtr<AudioSoundDevice> device{new AudioSoundDevice(tasks->GetSystemTimer(), output)};
    SoundRepository sounds{tasks, device};
    EffectHelper helper{sounds, tasks->GetSystemTimer()};
    std::vector<NullAudioDevice::Stream> streams;
};

TEST_F(Effects, IsTheInstanceWhileItLives)
{
    EXPECT_EQ(EffectHelper::Instance(), &helper);
}

TEST_F(Effects, TheFirstMusicStartsAtOnceWithoutAFade)
{
    ASSERT_TRUE(helper.SwitchMusic(kOne));
    EXPECT_EQ(helper.GetMusic(), sounds.GetPlaylist(kOne));
    EXPECT_FLOAT_EQ(Playing(kOneFile), 1.0f) << "at the playlist's own volume";
    // 1500 ms is half the length of a cross-fade, so a fade that had begun by mistake would show
    // in the volume.
    Step(1500);
    EXPECT_FLOAT_EQ(Playing(kOneFile), 1.0f);
}

TEST_F(Effects, TheMusicThatPlaysOrAMissingListChangesNothing)
{
    ASSERT_TRUE(helper.SwitchMusic(kOne));
    // A refused switch must not restart the current music either, and the number of starts would
    // give that away.
    const size_t starts = output->Starts().size();
    EXPECT_FALSE(helper.SwitchMusic(kOne));
    EXPECT_FALSE(helper.SwitchMusic("tests/client/fixtures/music/none.xml"));
    EXPECT_EQ(output->Starts().size(), starts);
    EXPECT_EQ(helper.GetMusic(), sounds.GetPlaylist(kOne));
    Step(100);
    EXPECT_FLOAT_EQ(Playing(kOneFile), 1.0f);
}

TEST_F(Effects, ASwitchCrossFadesOverThreeSecondsToTheMusicVolume)
{
    ASSERT_TRUE(helper.SwitchMusic(kOne));
    Step(100);
    ASSERT_TRUE(helper.SwitchMusic(kTwo));
    EXPECT_FLOAT_EQ(Playing(kTwoFile), 0.0f) << "the new music starts silent";
    Step(1500);
    // Halfway through the 3000 ms both volumes are 0.5 * 0.5 = 0.25. The old music played at 1.0
    // before, but its fade begins at the music volume; from 1.0 it would still be at 0.5 here.
    EXPECT_FLOAT_EQ(Playing(kOneFile), 0.25f);
    EXPECT_FLOAT_EQ(Playing(kTwoFile), 0.25f);
    Step(1500);
    EXPECT_EQ(Playing(kOneFile), -1.0f) << "the old music stops at the end of its fade";
    EXPECT_FLOAT_EQ(Playing(kTwoFile), 0.5f);
    Step(1000);
    EXPECT_FLOAT_EQ(Playing(kTwoFile), 0.5f) << "the new one plays on";
}

TEST_F(Effects, ASecondSwitchWithinTheFadeLeavesTheFirstOneItsOwnFade)
{
    ASSERT_TRUE(helper.SwitchMusic(kOne));
    const int64_t start = Now();
    Step(0);
    ASSERT_TRUE(helper.SwitchMusic(kTwo));
    Step(1000);
    ASSERT_TRUE(helper.SwitchMusic(kThree));
    Step(1500);
    // The first fades from 0.5 at start to 0 at start + 3000; the second
    // from 0.5 (at once) to 0 over 1000 .. 4000; the third rises likewise.
    EXPECT_FLOAT_EQ(Playing(kOneFile), 0.5f * (1.0f - 2500.0f / 3000.0f));
    // This one had risen only to about 0.17 when the second switch came, yet its fade out starts
    // from 0.5. 1500 of its 3000 ms have passed, which leaves 0.25.
    EXPECT_FLOAT_EQ(Playing(kTwoFile), 0.25f);
    EXPECT_FLOAT_EQ(Playing(kThreeFile), 0.25f);
    // Steps to a moment counted from the first switch, here 500 ms ahead. The first fade ends
    // exactly then, while the second still has 1000 ms to go.
    Step(start + 3000 - Now());
    EXPECT_EQ(Playing(kOneFile), -1.0f);
    EXPECT_GT(Playing(kTwoFile), 0.0f);
    Step(start + 4000 - Now());
    EXPECT_EQ(Playing(kTwoFile), -1.0f);
    EXPECT_FLOAT_EQ(Playing(kThreeFile), 0.5f);
    EXPECT_EQ(helper.GetMusic(), sounds.GetPlaylist(kThree));
}

// The bubble's two children: the text (the node with glyphs) and the
// pointer; they live as long as the group.
struct Bubble {
    SceneNode* text = nullptr;
    SceneNode* pointer = nullptr;
};

Bubble Parts(const IntrusivePtr<SceneNode>& group)
{
    Bubble parts;
    for (const IntrusivePtr<HierarchyNode>& child : group->GetChildren()->nodes) {
        // The conditional picks which field is assigned: a child with nodes of its own becomes
        // text, one without becomes pointer. A kind that does not occur leaves its field null,
        // which the callers assert on before use.
        SceneNode* node = NodeAs<SceneNode>(child.Get());
        (node->GetChildren() && !node->GetChildren()->nodes.empty() ? parts.text : parts.pointer) = node;
    }
    return parts;
}

// One row for each side. The corners are in the order of the quad's vertexOffsets and are relative
// to the point the bubble belongs to.
struct SideCase {
    int32_t side;
    Vector3 text; // the text's position for a text of 32 x 16
    Vector2 corners[4];
};

TEST_F(Effects, TheBubbleSitsOnItsSideWithAPointerTowardThePoint)
{
    // Built only to measure the text, because the positions in the table hold for this size alone.
    Vector2 size;
    BuildRichTextNode("hint", size, false);
    ASSERT_EQ(Tuple(size), Tuple(Vector2(32.0f, 16.0f))) << "four glyphs of 8 x 16";
    // The text is centred along one axis, -32 / 2 = -16 or -16 / 2 = -8, and lies 37 from the
    // point along the other. On sides 0 and 3 its own extent comes off as well: -37 - 16 = -53 and
    // -37 - 32 = -69. The pointer's tip is 20 from the point and its base 32; the tip is given
    // twice, which makes the quad a triangle.
    const SideCase cases[] = {
        {0, Vector3(-16.0f, -53.0f, -1.0f), {{-12.0f, -32.0f}, {12.0f, -32.0f}, {0.0f, -20.0f}, {0.0f, -20.0f}}},
        {1, Vector3(-16.0f, 37.0f, -1.0f), {{-12.0f, 32.0f}, {12.0f, 32.0f}, {0.0f, 20.0f}, {0.0f, 20.0f}}},
        {2, Vector3(37.0f, -8.0f, -1.0f), {{20.0f, 0.0f}, {20.0f, 0.0f}, {32.0f, -12.0f}, {32.0f, 12.0f}}},
        {3, Vector3(-69.0f, -8.0f, -1.0f), {{-20.0f, 0.0f}, {-20.0f, 0.0f}, {-32.0f, 12.0f}, {-32.0f, -12.0f}}},
    };
    for (const SideCase& c : cases) {
        IntrusivePtr<SceneNode> group = helper.CreateAnimatedQuad("hint", c.side, false);
        EXPECT_EQ(group->GetOwner(), nullptr) << "the caller adds it";
        Bubble parts = Parts(group);
        ASSERT_NE(parts.text, nullptr);
        ASSERT_NE(parts.pointer, nullptr);
        EXPECT_EQ(Tuple(parts.text->GetPosition()), Tuple(c.text)) << "side " << c.side;
        const QuadGeometry& quad = parts.pointer->GetQuad();
        EXPECT_EQ(quad.colours[0], 0xAA000000u);
        for (int corner = 0; corner < 4; ++corner)
            EXPECT_EQ(Tuple(quad.vertexOffsets[corner]), Tuple(c.corners[corner]))
                << "side " << c.side << ", corner " << corner;
        EXPECT_EQ(Tuple(group->GetScale()), Tuple(Vector2(1.0f, 1.0f))) << "no pop-in";
        EXPECT_TRUE(group->GetKeys().empty());
    }
}

TEST_F(Effects, AnUnknownSideLeavesThePlainQuadAndTheTextInPlace)
{
    IntrusivePtr<SceneNode> group = helper.CreateAnimatedQuad("hint", 7, false);
    Bubble parts = Parts(group);
    ASSERT_NE(parts.text, nullptr);
    ASSERT_NE(parts.pointer, nullptr);
    EXPECT_EQ(Tuple(parts.text->GetPosition()), Tuple(Vector3(0.0f, 0.0f, -1.0f)));
    for (const Vector2& offset : parts.pointer->GetQuad().vertexOffsets)
        EXPECT_FALSE(QuadGeometry::IsOffsetSet(offset));
}

TEST_F(Effects, TheWholeBubbleIsOnItsLayerAndPopsIn)
{
    Step(1000); // keys at clock time 0 read as "not reached yet"
    IntrusivePtr<SceneNode> group = helper.CreateAnimatedQuad("hint", 1, true);
    // Walks the whole tree with a stack, since a single glyph left on another layer would be drawn
    // apart from its bubble.
    std::vector<SceneNode*> pending = {group.Get()};
    size_t count = 0;
    while (!pending.empty()) {
        SceneNode* node = pending.back();
        pending.pop_back();
        ++count;
        EXPECT_EQ(node->GetLayer(), 20);
        if (node->GetChildren())
            for (const IntrusivePtr<HierarchyNode>& child : node->GetChildren()->nodes)
                pending.push_back(NodeAs<SceneNode>(child.Get()));
    }
    EXPECT_GT(count, 6u) << "group, pointer, text, box and glyphs";

    const int64_t now = group->Now();
    const std::vector<IntrusivePtr<AnimationKey>>& keys = group->GetKeys();
    ASSERT_EQ(keys.size(), 2u);
    EXPECT_EQ(keys[0]->GetTime(), now);
    EXPECT_EQ(keys[1]->GetTime(), now + 400);
    // From three times the size and transparent to its own size and opaque.
    const struct {
        int64_t at;
        float scale;
        uint8_t alpha;
    } steps[] = {{0, 3.0f, 0x00}, {200, 2.0f, 0x7F}, {400, 1.0f, 0xFF}, {600, 1.0f, 0xFF}};
    for (const auto& step : steps) {
        // The step is the distance to an absolute moment, so the rows advance the clock by 0, 200,
        // 200 and 200 ms. At 200 of 400 ms the scale is 3 - 2 * 0.5 = 2 and the alpha half of 255,
        // with a tolerance of 1 for rounding. The last row shows that the final key's values are
        // kept.
        Step(now + step.at - group->Now());
        // The test never adds the group to a scene, so it has to update it itself.
        group->Update();
        EXPECT_EQ(Tuple(group->GetScale()), Tuple(Vector2(step.scale, step.scale))) << step.at;
        EXPECT_NEAR(group->GetAlpha(), step.alpha, 1) << step.at;
    }
}

TEST_F(Effects, AMoveAndFadeCopyRisesGrowsFadesAndGoes)
{
    helper.PlayMoveAndFade(nullptr);
    EXPECT_TRUE(app->GetDrawSet().empty()) << "a null node does nothing";

    IntrusivePtr<SceneNode> parent = MakeNode(100.0f, 50.0f, 0.5f);
    IntrusivePtr<SceneNode> node = MakeQuadNode(10.0f, 10.0f);
    node->AddChild(MakeQuadNode(4.0f, 4.0f));
    node->SetPositionXYZ(-20.0f, 10.0f, 0.0f);
    parent->AddChild(node);
    // The copy is placed by the node's world position, so the parent's offset has to be worked
    // into the transforms before the call.
    parent->UpdateWorldTransform();

    helper.PlayMoveAndFade(node);
    ASSERT_EQ(app->GetDrawSet().size(), 2u) << "the copy and its child";
    SceneNode* copy = nullptr;
    for (const IntrusivePtr<HierarchyNode>& drawn : app->GetDrawSet()) {
        SceneNode* candidate = NodeAs<SceneNode>(drawn.Get());
        EXPECT_NE(candidate, node.Get());
        EXPECT_EQ(candidate->GetBlendMode(), 1u);
        // The copy's child has the copy as its parent, so the node without a parent is the copy
        // itself.
        if (candidate->GetParent() == nullptr)
            copy = candidate;
    }
    ASSERT_NE(copy, nullptr);
    // The node's world position is 100 - 20 = 80 and 50 + 10 = 60. The depth is the parent's 0.5
    // less 0.001.
    const Vector3 start(80.0f, 60.0f, 0.499f);
    EXPECT_EQ(Tuple(copy->GetPosition()), Tuple(start));
    EXPECT_EQ(copy->GetAlpha(), 0xAA);
    const int64_t now = copy->Now();
    // The timeout falls on the same moment as the only key, so the copy goes just when it has
    // become fully transparent, 70 above its start (60 - 70 = -10) and at three times its size.
    EXPECT_EQ(copy->GetTimeout(), now + 800);
    const std::vector<IntrusivePtr<AnimationKey>>& keys = copy->GetKeys();
    ASSERT_EQ(keys.size(), 1u);
    EXPECT_EQ(keys[0]->GetTime(), now + 800);
    EXPECT_EQ(keys[0]->GetColour(), 0x00FFFFFFu);
    EXPECT_EQ(Tuple(keys[0]->GetScale()), Tuple(Vector2(3.0f, 3.0f)));
    EXPECT_EQ(Tuple(keys[0]->GetPosition()), Tuple(Vector3(80.0f, -10.0f, 0.499f)));
    EXPECT_EQ(node->GetBlendMode(), 2u) << "the original stays as it was";
    EXPECT_EQ(node->GetOwner(), nullptr);

    Step(800);
    // Drops the copy, whose time is up, and its child with it. The raw pointer copy must not be
    // used after this.
    app->UpdateScene();
    EXPECT_TRUE(app->GetDrawSet().empty());
}

} // namespace
