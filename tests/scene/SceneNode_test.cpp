/*
 * Drives scene nodes through time on a clock set by hand and checks motion, emitters, lifetimes,
 * noise, freezing and trails. A step has a fixed order: SetTime moves the clock, Update or
 * UpdateScene lets the nodes act on it, and then their fields or the drawn quads are read. Nodes
 * updated directly need no place in the application, while those the scene should update or draw
 * go through AddNode.
 */
#include "scene/SceneNode.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "SceneFixture.h"
#include "platform/NullAudioDevice.h"
#include "scene/VectorMath.h"
#include "sound/AudioSound.h"

namespace {

class SceneNodeTest : public SceneTest {
protected:
    // An emitter at (30, 40) whose template is a 2 x 2 quad.
    IntrusivePtr<SceneNode> MakeEmitter(int64_t spawnRate, int32_t count)
    {
        // The freeze comes after AddChild so that it finds the template. The template itself is
        // not drawn: an emitter that has not spawned yet adds no quad to the count.
        IntrusivePtr<SceneNode> emitter = MakeNode(30, 40, 0);
        IntrusivePtr<EmitterRecord> record = new EmitterRecord();
        record->spawnRate = spawnRate;
        record->count = count;
        emitter->SetEmitter(record);
        emitter->AddChild(MakeQuadNode(2, 2));
        emitter->FreezeEmitterTemplates();
        return emitter;
    }

    // Spawned copies on screen: one quad each.
    size_t Spawned() { return Draw().size(); }

    // Kept beside the sound device so that tests can read which sounds were started. It has to be
    // declared first, because the next initializer passes it on.
    std::shared_ptr<NullAudioDevice> output = std::make_shared<NullAudioDevice>();
    IntrusivePtr<AudioSoundDevice> sounds{new AudioSoundDevice(timer, output)};
};
} // namespace

TEST_F(SceneNodeTest, AMovingNodeMovesFromItsSecondUpdate)
{
    IntrusivePtr<SceneNode> node = MakeNode();
    node->SetVelocity(Vector3(100, 0, 7));
    SetTime(1000);
    // The first update only notes the time. The second covers 1500 - 1000 = 500 ms, so a speed of
    // 100 per second gives 50.
    node->Update();
    EXPECT_EQ(node->GetPosition().x, 0.0f);
    SetTime(1500);
    node->Update();
    EXPECT_FLOAT_EQ(node->GetPosition().x, 50.0f);
    EXPECT_EQ(node->GetPosition().z, 0.0f); // depth never moves
}

TEST_F(SceneNodeTest, AccelerationAndRoaming)
{
    IntrusivePtr<SceneNode> accelerated = MakeNode();
    accelerated->SetAcceleration(Vector3(10, 0, 0));
    IntrusivePtr<SceneNode> turning = MakeNode();
    turning->SetVelocity(Vector3(100, 0, 0));
    turning->SetRoam(kRoamTurn, kPi / 2);
    IntrusivePtr<SceneNode> wobbling = MakeNode();
    wobbling->SetVelocity(Vector3(100, 0, 0));
    wobbling->SetRoam(kRoamWobble, 0.5f);
    for (int64_t time : {1000, 2000, 2250}) {
        SetTime(time);
        accelerated->Update();
        turning->Update();
        wobbling->Update();
    }
    // Velocity is advanced before position. The update at 2000 gives velocity 10 and position 10;
    // the one at 2250 adds 2.5 to the velocity first and then moves by 12.5 * 0.25.
    EXPECT_FLOAT_EQ(accelerated->GetVelocity().x, 12.5f);
    EXPECT_FLOAT_EQ(accelerated->GetPosition().x, 10.0f + 12.5f * 0.25f);
    // A quarter turn per second, another eighth in the last quarter second.
    EXPECT_NEAR(turning->GetVelocity().x, -100 * std::sin(kPi / 8), 1e-3);
    EXPECT_NEAR(turning->GetVelocity().y, 100 * std::cos(kPi / 8), 1e-3);
    // Wobbling shifts the position only; the stored velocity stays as it was set.
    EXPECT_EQ(wobbling->GetVelocity().x, 100.0f);
    EXPECT_EQ(wobbling->GetVelocity().y, 0.0f);
    EXPECT_NE(wobbling->GetPosition().y, 0.0f);
}

TEST_F(SceneNodeTest, RotationFollowsTheDirectionOfMotion)
{
    IntrusivePtr<SceneNode> node = MakeNode();
    node->SetRotateToDirection(true);
    node->SetVelocity(Vector3(0, -100, 0));
    SetTime(1000);
    node->Update();
    // Motion towards negative y is half a turn, and the rotation is already set by the first
    // update, which does not move the node yet.
    EXPECT_FLOAT_EQ(node->GetRotation(), kPi);
}

TEST_F(SceneNodeTest, AnEmitterSpawnsOnceWhenItsRateHasPassed)
{
    IntrusivePtr<SceneNode> emitter = MakeEmitter(100, 3);
    // Set by hand so that the first spawn is not due at once. The comparison is strict: at 1100
    // exactly 100 ms have passed, which is not more than the rate.
    emitter->GetEmitter()->lastSpawn = 1000;
    app->AddNode(emitter, true, true);
    SetTime(1100);
    emitter->Update();
    EXPECT_EQ(Spawned(), 0u);
    SetTime(1101);
    emitter->Update();
    EXPECT_EQ(Spawned(), 3u);
    EXPECT_EQ(emitter->GetEmitter()->lastSpawn, 1101);
    // 7899 ms have passed, yet a single burst of 3 follows: missed intervals are not made up.
    SetTime(9000);
    emitter->Update();
    EXPECT_EQ(Spawned(), 6u);
    // Copies start at the emitter's place, visible and ordinary.
    const GraphicsQuad& quad = Draw()[0];
    // The frame is 800 x 600 with the scene's origin in its middle, and the quad reaches 1 to each
    // side of its hot spot: 400 + 30 - 1 = 429 and 300 + 40 - 1 = 339.
    EXPECT_FLOAT_EQ(quad.v[0].x, 429);
    EXPECT_FLOAT_EQ(quad.v[0].y, 339);
}

TEST_F(SceneNodeTest, TheSceneUpdateRunsEmittersAtTheirRate)
{
    IntrusivePtr<SceneNode> emitter = MakeEmitter(100, 2);
    app->AddNode(emitter, true, true);
    SetTime(1000);
    app->UpdateScene(); // the first spawn comes at once
    EXPECT_EQ(Spawned(), 2u);
    EXPECT_EQ(emitter->GetEmitter()->lastSpawn, 1000);
    // Each spawn restarts the interval at its own time, so with steps of 1 ms spawns come 101 ms
    // apart. The ninth falls at 1000 + 9 * 101 = 1909, and a tenth would need 2010.
    for (int64_t time = 1001; time <= 2000; ++time) {
        SetTime(time);
        app->UpdateScene();
    }
    // At 1101, 1202, ... 1909: a spawn when more than the rate has passed.
    EXPECT_EQ(Spawned(), 2u + 9 * 2);
}

TEST_F(SceneNodeTest, OptionalEmittersFollowTheDetailLevel)
{
    IntrusivePtr<SceneNode> emitter = MakeEmitter(0, 1000);
    emitter->GetEmitter()->optional = true;
    emitter->GetEmitter()->sound = sounds->CreateSound("data/sound/mouseclick.wav");
    IntrusivePtr<PlayList> playlist = new PlayList(timer);
    playlist->AddSound(sounds->CreateSound("data/sound/mouseover.wav"));
    emitter->GetEmitter()->playlist = playlist;
    app->AddNode(emitter, true, true);
    SetTime(1000);

    DetailLevel = 0;
    // Called directly, so the spawn rate plays no part.
    emitter->EmitChildren(false);
    EXPECT_EQ(Spawned(), 0u);
    ASSERT_EQ(output->Starts().size(), 2u); // the sounds play all the same
    EXPECT_EQ(output->Starts()[0].path, "data/sound/mouseclick.wav");
    EXPECT_EQ(output->Starts()[1].path, "data/sound/mouseover.wav");

    DetailLevel = 5; // six copies in ten
    emitter->EmitChildren(false);
    size_t spawned = Spawned();
    // Six in ten of 1000 is about 600; the number varies, so 60 either way is allowed.
    EXPECT_GT(spawned, 540u);
    EXPECT_LT(spawned, 660u);

    DetailLevel = 10;
    emitter->GetEmitter()->count = 10;
    emitter->EmitChildren(false);
    // At level 10 no copy is left out, so the count is exact again. Earlier copies are still in
    // the scene and are counted too.
    EXPECT_EQ(Spawned(), spawned + 10);
}

TEST_F(SceneNodeTest, RandomVelocityOfRangeZeroKeepsTheSpeed)
{
    IntrusivePtr<SceneNode> emitter = MakeEmitter(0, 20);
    emitter->SetVelocity(Vector3(30, 40, 0));
    emitter->GetEmitter()->randomVelocity = true;
    app->AddNode(emitter, true, true);
    SetTime(1000);
    emitter->EmitChildren(false);
    int32_t directions = 0;
    Vector3 first;
    for (const IntrusivePtr<HierarchyNode>& node : app->GetDrawSet()) {
        const SceneNode& copy = *NodeAs<SceneNode>(node.Get());
        // The draw set also holds the emitter, so nodes with an emitter record, hidden nodes and
        // nodes with a parent are passed over. What remains are the spawned copies.
        if (copy.GetEmitter() || !copy.IsVisible() || copy.GetParent() != nullptr) {
            continue;
        }
        // The velocity (30, 40) has length 50; only its direction may change.
        EXPECT_NEAR(Length(copy.GetVelocity()), 50.0f, 1e-3f);
        if (directions++ == 0) {
            first = copy.GetVelocity();
        }
        EXPECT_EQ(copy.GetVelocity().z, 0.0f);
    }
    EXPECT_EQ(directions, 20);
    EXPECT_NE(first.x, 30.0f);
}

TEST_F(SceneNodeTest, AttachedSpawnsJoinTheEmittersSideOfTheTree)
{
    IntrusivePtr<SceneNode> grandparent = MakeNode();
    IntrusivePtr<SceneNode> parent = MakeNode(10, 0, 0);
    parent->SetScale(Vector2(2, 2), true);
    IntrusivePtr<SceneNode> emitter = MakeEmitter(0, 1);
    emitter->GetEmitter()->attached = true;
    parent->AddChild(emitter);
    grandparent->AddChild(parent);
    SetTime(1000);
    emitter->EmitChildren(false);
    // The parent and the copy: an attached spawn joins the grandparent, beside the emitter's
    // parent.
    ASSERT_EQ(grandparent->SnapshotChildren().size(), 2u);
    for (const IntrusivePtr<HierarchyNode>& child : grandparent->SnapshotChildren()) {
        if (child != parent) {
            const SceneNode& copy = *NodeAs<SceneNode>(child.Get());
            // The parent's 10 plus the emitter's 30. The parent's scale passes to the copy but
            // does not stretch the offset, which would give 10 + 2 * 30 = 70.
            EXPECT_EQ(copy.GetPosition().x, 40.0f);
            EXPECT_EQ(copy.GetScale().x, 2.0f);
            EXPECT_FALSE(copy.GetEmitter());
        }
    }

    // Without a grandparent the copy joins the emitter's own parent instead.
    IntrusivePtr<SceneNode> top = MakeNode();
    IntrusivePtr<SceneNode> second = MakeEmitter(0, 1);
    second->GetEmitter()->attached = true;
    top->AddChild(second);
    second->EmitChildren(false);
    EXPECT_EQ(top->SnapshotChildren().size(), 2u);
}

TEST_F(SceneNodeTest, LifetimeBurstsThenLeavesTheScene)
{
    SetTime(1000);
    IntrusivePtr<SceneNode> node = MakeEmitter(0, 2);
    IntrusivePtr<SceneNode> holder = MakeQuadNode(4, 4);
    holder->AddChild(node);
    // Set at 1000, a lifetime of 1000 ends at 2000. The node then stays another 5000 ms, until
    // 7000, so that what it spawned at its end is not cut off with it.
    holder->SetLifetime(1000, false);
    EXPECT_EQ(holder->GetTimeout(), 7000);
    EXPECT_EQ(holder->GetEndOfLife(), 2000);
    app->AddNode(holder, true, true);

    SetTime(1999);
    app->UpdateScene();
    EXPECT_EQ(Spawned(), 1u); // the holder alone
    SetTime(2000);
    app->UpdateScene(); // the burst reaches the holder's emitter child
    EXPECT_EQ(holder->GetEndOfLife(), 0);
    // The holder's quad plus the two copies.
    EXPECT_EQ(Spawned(), 3u);
    SetTime(6999);
    app->UpdateScene();
    EXPECT_TRUE(IsDrawn(holder));
    SetTime(7000);
    // Drawing checks the timeout by itself, before the update takes the holder out of the draw
    // set.
    EXPECT_EQ(Spawned(), 2u); // timed out: no longer drawn
    app->UpdateScene();
    EXPECT_FALSE(IsDrawn(holder));
    EXPECT_FALSE(IsDrawn(node)); // with its parent
    EXPECT_EQ(Spawned(), 2u);
}

TEST_F(SceneNodeTest, ALifetimeOfZeroBurstsAtOnceAndRegistersNothing)
{
    IntrusivePtr<SceneNode> emitter = MakeEmitter(0, 2);
    SetTime(1000);
    app->AddNode(emitter, true, true);
    // True asks for an entry in the application's timed list, but with nothing to wait for the
    // burst comes at once and no entry is made.
    emitter->SetLifetime(0, true);
    EXPECT_EQ(Spawned(), 2u);
    EXPECT_EQ(app->GetTimedList()->GetCount(), 0u);
    EXPECT_EQ(emitter->GetTimeout(), 0);
}

TEST_F(SceneNodeTest, ARegisteredLifetimeBurstsACopyLater)
{
    IntrusivePtr<SceneNode> emitter = MakeEmitter(0, 1);
    SetTime(1000);
    emitter->SetLifetime(500, true);
    // A registered lifetime is kept by the timed list, so the node's own times stay 0.
    EXPECT_EQ(emitter->GetTimeout(), 0);
    EXPECT_EQ(emitter->GetEndOfLife(), 0);
    EXPECT_EQ(app->GetTimedList()->GetCount(), 1u);
    SetTime(1499);
    app->UpdateScene();
    EXPECT_EQ(Spawned(), 0u);
    SetTime(1500);
    app->UpdateScene();
    EXPECT_EQ(Spawned(), 1u);
    EXPECT_EQ(app->GetTimedList()->GetCount(), 0u);
    // The emitter was not added to the scene; the quad drawn is its spawned copy.
    EXPECT_FALSE(IsDrawn(emitter));
}

TEST_F(SceneNodeTest, ExpiredLayersLeaveTheTimedListWithoutBurst)
{
    IntrusivePtr<SceneNode> low = MakeEmitter(0, 1);
    IntrusivePtr<SceneNode> high = MakeEmitter(0, 1);
    high->SetLayer(50, false);
    SetTime(1000);
    low->SetLifetime(500, true);
    high->SetLifetime(500, true);
    app->ExpireLayers(10, 5); // an empty range
    EXPECT_EQ(app->GetTimedList()->GetCount(), 2u);
    // Both bounds are inclusive: the range 0 to 0 takes out the entry on layer 0 and leaves the
    // one on layer 50.
    app->ExpireLayers(0, 0);
    EXPECT_EQ(app->GetTimedList()->GetCount(), 1u);
    SetTime(1500);
    app->UpdateScene();
    // One copy, not two: the expired entry burst neither on removal nor at its time.
    EXPECT_EQ(Spawned(), 1u);
}

TEST_F(SceneNodeTest, NoiseStaysWithinItsAmplitude)
{
    IntrusivePtr<SceneNode> node = MakeNode(50, 50, 0);
    // The position swings by half the amplitude to each side, 50 - 5 to 50 + 5, while the scale
    // only grows, from 1 to below 1.5.
    node->SetNoise(true, 1000, 4000, 100, Vector3(10, 10, 0), Vector2(0.5f, 0.5f));
    bool moved = false;
    for (int64_t time = 500; time < 4000; time += 30) {
        SetTime(time);
        node->Update();
        const Vector3& p = node->GetPosition();
        EXPECT_TRUE(p.x >= 45 && p.x <= 55 && p.y >= 45 && p.y <= 55) << p.x << ", " << p.y;
        EXPECT_TRUE(node->GetScale().x >= 1.0f && node->GetScale().x < 1.5f);
        moved = moved || p.x != 50;
    }
    // Needed because a node that stood still would pass the bounds too.
    EXPECT_TRUE(moved);
    SetTime(4000);
    node->Update();
    EXPECT_FALSE(node->GetNoise());
}

TEST_F(SceneNodeTest, AFrozenNodeDoesNothing)
{
    IntrusivePtr<SceneNode> node = MakeNode();
    node->SetVelocity(Vector3(100, 0, 0));
    IntrusivePtr<AnimationKey> key = new AnimationKey(1500);
    key->SetRotation(1.0f);
    node->AddKey(key);
    // On a node without an emitter record the call freezes the node itself, whereas an emitter
    // keeps spawning after it.
    node->FreezeEmitterTemplates();
    ASSERT_TRUE(node->IsFrozen());
    for (int64_t time : {1000, 2000}) {
        SetTime(time);
        node->Update();
    }
    EXPECT_EQ(node->GetPosition().x, 0.0f);
    EXPECT_EQ(node->GetRotation(), 0.0f);
    // Not even the time is noted, so neither the velocity nor the key at 1500, which lies between
    // the two updates, has an effect.
    EXPECT_EQ(node->GetLastUpdate(), 0);
}

TEST_F(SceneNodeTest, ATrailStretchesBackToItsStartUpToItsLength)
{
    IntrusivePtr<SceneNode> node = MakeNode(30, 40, 0);
    IntrusivePtr<SceneNode> trail = MakeQuadNode(1, 8);
    node->SetTrail(trail, Vector3(0, 0, 0), 20);
    // The quad's height becomes 1 with the hot spot at its top, so the scale in y is the trail's
    // length.
    EXPECT_EQ(trail->GetQuad().height, 1.0f);
    EXPECT_EQ(trail->GetQuad().hotSpotY, 0.0f);
    EXPECT_EQ(trail->GetParent(), node.Get());
    // The start is 50 away from (30, 40), cut to the maximum of 20.
    EXPECT_FLOAT_EQ(trail->GetScale().y, 20.0f);
    // The trail hangs down its own y axis: turned, that axis points back to the start.
    float r = trail->GetWorldRotation();
    // From (30, 40) back to the start the direction is (-30, -40) / 50 = (-0.6, -0.8).
    EXPECT_NEAR(-std::sin(r), -0.6f, 1e-4f);
    EXPECT_NEAR(std::cos(r), -0.8f, 1e-4f);

    node->SetPosition(Vector3(3, 4, 0), true);
    node->Update();
    // At (3, 4) the start is 5 away, below the maximum, so the trail ends right there.
    EXPECT_FLOAT_EQ(trail->GetScale().y, 5.0f);

    IntrusivePtr<SceneNode> copy = NodeAs<SceneNode>(node->DeepClone(false));
    ASSERT_TRUE(copy->GetTrail());
    // A clone must own its trail; sharing one would let two nodes stretch the same quad.
    EXPECT_NE(copy->GetTrail(), trail);
    EXPECT_EQ(copy->GetTrail()->GetParent(), copy.Get());

    node->SetTrail(nullptr, Vector3(), 0);
    EXPECT_FALSE(node->GetTrail());
    EXPECT_TRUE(node->SnapshotChildren().empty());
}

TEST_F(SceneNodeTest, TheLiveCountFollowsConstructionAndDestruction)
{
    // Other nodes may be alive already, so only the difference is checked.
    const int32_t before = SceneNode::GetLiveCount();
    {
        IntrusivePtr<SceneNode> node = MakeNode();
        IntrusivePtr<HierarchyNode> copy = node->Clone(false);
        EXPECT_EQ(SceneNode::GetLiveCount(), before + 2);
    }
    EXPECT_EQ(SceneNode::GetLiveCount(), before);
}
