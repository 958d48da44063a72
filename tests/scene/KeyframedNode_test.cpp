/*
 * Plays animation keys on scene nodes against a clock the tests set by hand. Keys go in through
 * AddKey or the Animate helpers, SetTime moves the clock, and Update turns the time into position,
 * rotation, scale or colour. Motion starts from the state the node had last reached, so some tests
 * call Update once before adding a key.
 */
#include "scene/KeyframedNode.h"

#include <gtest/gtest.h>

#include "SceneFixture.h"

namespace {
using KeyframedNodeTest = SceneTest;

IntrusivePtr<AnimationKey> PositionKey(int64_t time, float x)
{
    IntrusivePtr<AnimationKey> key = new AnimationKey(time);
    key->SetPositionXYZ(x, 0, 0);
    return key;
}
} // namespace

TEST_F(KeyframedNodeTest, PositionMovesLinearlyBetweenKeysAndHoldsAfterTheLast)
{
    IntrusivePtr<SceneNode> node = MakeNode();
    node->AddKey(PositionKey(0, 0));
    node->AddKey(PositionKey(1000, 100));
    // Start shifts the key times by 5000, putting the keys at 5000 and 6000, so 5750 lies three
    // quarters of the way and gives 75.
    node->Start(5000, true);
    struct Case {
        int64_t time;
        float x;
    };
    for (const Case& c : {Case{5000, 0}, Case{5500, 50}, Case{5750, 75}, Case{6000, 100}, Case{7000, 100}}) {
        SetTime(c.time);
        node->Update();
        EXPECT_FLOAT_EQ(node->GetPosition().x, c.x) << "at " << c.time;
    }
    EXPECT_FALSE(node->HasPendingKeys());
    // A passed key keeps its value until the keys are cleared, even when
    // the channel's values are gone from the keys.
    node->SetPosition(Vector3(3, 0, 0), true);
    node->Update();
    EXPECT_FLOAT_EQ(node->GetPosition().x, 100);
    // This empties the key list, yet Update still writes the reached value of 100 over the 3 set
    // by hand. The hold ends with ClearKeys below.
    node->ClearKeyChannel(KeyframedNode::kPositionChannel);
    EXPECT_TRUE(node->GetKeys().empty());
    node->SetPosition(Vector3(3, 0, 0), true);
    node->Update();
    EXPECT_FLOAT_EQ(node->GetPosition().x, 100);
    node->ClearKeys();
    node->SetPosition(Vector3(3, 0, 0), true);
    SetTime(8000);
    node->Update();
    EXPECT_FLOAT_EQ(node->GetPosition().x, 3);
}

TEST_F(KeyframedNodeTest, RotationAndScaleChannelsRunSideBySide)
{
    IntrusivePtr<SceneNode> node = MakeNode();
    SetTime(1000);
    // This Update makes 1000 the start of the motion. At 1500 the node is halfway to the key at
    // 2000, so rotation goes from 0 to 1 and scale from 1 to 2.
    node->Update();
    IntrusivePtr<AnimationKey> key = new AnimationKey(2000);
    key->SetRotation(2.0f);
    key->SetScaleUniform(3.0f);
    node->AddKey(key);
    EXPECT_TRUE(node->HasPendingKeys());
    SetTime(1500);
    node->Update();
    EXPECT_FLOAT_EQ(node->GetRotation(), 1.0f);
    EXPECT_FLOAT_EQ(node->GetScale().x, 2.0f);
    EXPECT_FLOAT_EQ(node->GetScale().y, 2.0f);
}

TEST_F(KeyframedNodeTest, AKeyAtATakenTimeReplacesThatKeysValues)
{
    IntrusivePtr<SceneNode> node = MakeNode();
    node->AddKey(PositionKey(1000, 100));
    IntrusivePtr<AnimationKey> rotation = new AnimationKey(1000);
    rotation->SetRotation(0.5f);
    // The new key takes the old one's place and the channels are not merged: the position of 100
    // is lost and x stays 0 at time 1000.
    node->AddKey(rotation);
    ASSERT_EQ(node->GetKeys().size(), 1u);
    EXPECT_FALSE(node->GetKeys()[0]->HasPosition());
    EXPECT_TRUE(node->GetKeys()[0]->HasRotation());
    SetTime(1000);
    node->Update();
    EXPECT_EQ(node->GetPosition().x, 0.0f);
    EXPECT_EQ(node->GetRotation(), 0.5f);
}

TEST_F(KeyframedNodeTest, AKeyAlreadyPassedTakesEffectAtOnce)
{
    IntrusivePtr<SceneNode> node = MakeNode();
    SetTime(2000);
    node->Update();
    // The node has already been updated to 2000, so AddKey itself applies the value; no Update
    // follows before the check.
    node->AddKey(PositionKey(1500, 7));
    EXPECT_EQ(node->GetPosition().x, 7.0f);
}

TEST_F(KeyframedNodeTest, AlphaFadeTruncatesTowardZero)
{
    IntrusivePtr<SceneNode> node = MakeQuadNode(4, 4, 0xFF102030);
    node->AnimateColour(true, 1000, 2000, 255, 0);
    SetTime(1000);
    node->Update();
    EXPECT_EQ(node->GetQuad().colours[0], 0xFFFFFFFFu); // the fade runs over white
    // Halfway, the change of -127.5 is cut to -127 before it is added, giving 255 - 127 = 128, or
    // 0x80. Cutting the sum of 127.5 instead would give 0x7F.
    SetTime(1500);
    node->Update();
    EXPECT_EQ(node->GetQuad().colours[2], 0x80FFFFFFu); // 255 - 127.5 truncated
    EXPECT_EQ(node->GetDisplayedAlpha(1), 0x80);
    SetTime(2500);
    node->Update();
    EXPECT_EQ(node->GetAlpha(), 0);
    node->AnimateColour(false, 0, 0, 0, 0);
    EXPECT_TRUE(node->GetKeys().empty());
}

TEST_F(KeyframedNodeTest, AKeySpanOfZeroLeavesTheValues)
{
    // Keys reached on a clock that then gives way to one running behind:
    // the next keys lie at the very time of the reached values.
    IntrusivePtr<SceneNode> node = MakeQuadNode(4, 4, 0xFF0000FF);
    SetTime(2000);
    node->Update();
    IntrusivePtr<AnimationKey> key = new AnimationKey(2000);
    key->SetColour(0xFF00FF00);
    key->SetPositionXYZ(9, 0, 0);
    node->AddKey(key);
    node->SetColour(0xFFFF0000);
    IntrusivePtr<Timer> behind = new Timer();
    clock.Advance(500);
    behind->Update();
    node->SetTimer(behind, false, true);
    // The reached state and the key both stand at 2000, so the span is 0 and gives no fraction to
    // interpolate by. Update must then leave the colour set by hand and the position of 9 alone.
    node->Update();
    EXPECT_EQ(node->GetQuad().colours[0], 0xFFFF0000u);
    EXPECT_EQ(node->GetPosition().x, 9.0f);
}

TEST_F(KeyframedNodeTest, DisabledScaleAnimationDropsTheScaleKeysAndKeepsTheScale)
{
    IntrusivePtr<SceneNode> node = MakeNode();
    node->AnimateScale(true, 1000, 2000, Vector2(1, 1), Vector2(3, 3));
    node->AddKey(PositionKey(3000, 6));
    SetTime(1500);
    node->Update();
    EXPECT_FLOAT_EQ(node->GetScale().x, 2.0f);
    node->AnimateScale(false, 0, 0, Vector2(), Vector2());
    // The scale keys are gone; the position key stays.
    ASSERT_EQ(node->GetKeys().size(), 1u);
    EXPECT_TRUE(node->GetKeys()[0]->HasPosition());
    SetTime(2000);
    node->Update();
    EXPECT_FLOAT_EQ(node->GetScale().x, 2.0f);
    EXPECT_FLOAT_EQ(node->GetPosition().x, 2.0f); // a third of the way from 1500 to 3000
}

TEST_F(KeyframedNodeTest, CopiesStartTheirKeysAfresh)
{
    IntrusivePtr<SceneNode> node = MakeNode();
    node->AddKey(PositionKey(100, 10));
    node->AddKey(PositionKey(200, 20));
    SetTime(150);
    node->Update();
    IntrusivePtr<SceneNode> copy = NodeAs<SceneNode>(node->Clone(false));
    ASSERT_EQ(copy->GetKeys().size(), 2u);
    // Clone copies the keys themselves, so the copy and its template do not share key objects.
    EXPECT_NE(copy->GetKeys()[0], node->GetKeys()[0]);
    // The copy drops the key its template had passed, then moves on its own.
    copy->Update();
    EXPECT_EQ(copy->GetKeys().size(), 1u);
    EXPECT_FLOAT_EQ(copy->GetPosition().x, 15.0f);
    EXPECT_EQ(node->GetKeys().size(), 2u);
}
