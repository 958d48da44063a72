/*
 * Checks what scene nodes hand down their tree and when they are sorted again. Position, rotation
 * and scale combine from parent to child into world values. A change that affects the draw order
 * moves a node from the drawn to the pending set until the next draw. Timeouts and last updates
 * are read against the node's timer, so the tests set the time first and then run the update that
 * acts on it.
 */
#include "scene/TransformNode.h"

#include <gtest/gtest.h>

#include "SceneFixture.h"

namespace {

using TransformNodeTest = SceneTest;

// Turning by a float kPi leaves small errors in the positions, hence the tolerance.
void ExpectNear(const Vector3& actual, const Vector3& expected)
{
    EXPECT_NEAR(actual.x, expected.x, 1e-3f);
    EXPECT_NEAR(actual.y, expected.y, 1e-3f);
    EXPECT_NEAR(actual.z, expected.z, 1e-3f);
}
} // namespace

// Rotations add and scales multiply axis by axis: (2, 2) by (1, 3) gives (2, 6), although the
// child is turned a quarter against its parent. The grandchild's offset becomes (2, 6), then (-2,
// -6) after the half turn, and is added to the child's (10, 30) to give (8, 24).
TEST_F(TransformNodeTest, ParentRotationTurnsTheOffsetButNotTheScaleAxes)
{
    IntrusivePtr<SceneNode> root = MakeNode(10, 20, 0);
    root->SetRotation(kPi / 2, true);
    root->SetScale(Vector2(2, 2), true);
    IntrusivePtr<SceneNode> child = MakeNode(5, 0, 1);
    child->SetRotation(kPi / 2, true);
    child->SetScale(Vector2(1, 3), true);
    IntrusivePtr<SceneNode> grandchild = MakeNode(1, 1, 2);
    child->AddChild(grandchild);
    // The grandchild is already attached, so joining the root must carry the transform down two
    // levels.
    root->AddChild(child);

    // (5, 0) scaled to (10, 0), turned a quarter to (0, 10).
    ExpectNear(child->GetWorldPosition(), Vector3(10, 30, 1));
    EXPECT_NEAR(child->GetWorldRotation(), kPi, 1e-6f);
    EXPECT_EQ(child->GetWorldScale().x, 2.0f);
    EXPECT_EQ(child->GetWorldScale().y, 6.0f);
    // (1, 1) scaled by (2, 6), turned half round; depths add up.
    ExpectNear(grandchild->GetWorldPosition(), Vector3(8, 24, 3));
    EXPECT_EQ(grandchild->GetWorldScale().x, 2.0f);
    EXPECT_EQ(grandchild->GetWorldScale().y, 6.0f);

    // The root moves by (-10, -20), which takes the grandchild from (8, 24) to (-2, 4).
    root->SetPosition(Vector3(0, 0, 0), true);
    ExpectNear(grandchild->GetWorldPosition(), Vector3(-2, 4, 3));
    // Without a parent the child's local values become its world values again.
    root->RemoveChild(child, false);
    EXPECT_EQ(child->GetParent(), nullptr);
    ExpectNear(child->GetWorldPosition(), Vector3(5, 0, 1));
    EXPECT_EQ(child->GetWorldScale().x, 1.0f);
}

TEST_F(TransformNodeTest, OnlyADepthChangeResortsThePosition)
{
    IntrusivePtr<SceneNode> node = MakeQuadNode(4, 4);
    IntrusivePtr<SceneNode> child = MakeQuadNode(2, 2);
    node->AddChild(child);
    app->AddNode(node, true, true);

    node->SetPosition(Vector3(7, 0, 0), true);
    EXPECT_TRUE(IsDrawn(node));
    EXPECT_TRUE(IsDrawn(child));

    // Depths add up along the tree, so a new z changes the children's draw order too, and both
    // nodes are queued. While pending, the node has no owner.
    node->SetPosition(Vector3(7, 0, 3), true);
    EXPECT_TRUE(IsPending(node));
    EXPECT_TRUE(IsPending(child));
    EXPECT_EQ(node->GetOwner(), nullptr);
    Draw();
    EXPECT_TRUE(IsDrawn(node));
    EXPECT_TRUE(IsDrawn(child));
    EXPECT_EQ(child->GetWorldPosition().z, 3.0f);
}

// The second call finds the same angle and leaves the node in the drawn set.
TEST_F(TransformNodeTest, TheSameRotationTwiceResortsOnce)
{
    IntrusivePtr<SceneNode> node = MakeQuadNode(4, 4);
    app->AddNode(node, true, true);
    node->SetRotation(1.0f, true);
    EXPECT_TRUE(IsPending(node));
    Draw();
    node->SetRotation(1.0f, true);
    EXPECT_FALSE(IsPending(node));
    EXPECT_TRUE(IsDrawn(node));
}

// The timeout becomes the clock time 1, which has passed once the clock reads 10. Descent stops
// after one level, so the grandchild keeps its 900.
TEST_F(TransformNodeTest, ExpireReachesTheDirectChildrenOnly)
{
    IntrusivePtr<SceneNode> node = MakeNode();
    IntrusivePtr<SceneNode> child = MakeNode();
    IntrusivePtr<SceneNode> grandchild = MakeNode();
    grandchild->SetTimeoutValue(900);
    child->AddChild(grandchild);
    node->AddChild(child);
    node->Expire(true);
    EXPECT_EQ(node->GetTimeout(), 1);
    EXPECT_EQ(child->GetTimeout(), 1);
    EXPECT_EQ(grandchild->GetTimeout(), 900);
    SetTime(10);
    EXPECT_FALSE(node->IsAlive());
}

TEST_F(TransformNodeTest, StartTurnsRelativeTimesIntoClockTimesExceptInEmitterTemplates)
{
    IntrusivePtr<SceneNode> node = MakeNode();
    node->SetTimeoutValue(500);
    IntrusivePtr<SceneNode> plain = MakeNode();
    IntrusivePtr<SceneNode> emitter = MakeNode();
    emitter->SetTimeoutValue(300);
    emitter->SetEmitter(new EmitterRecord());
    node->AddChild(plain);
    node->AddChild(emitter);
    node->Start(1000, true);
    // 500 is added to the start time 1000. A timeout of 0 stays 0 and does not become 1000, and
    // the emitter below the node is passed over, keeping both its relative 300 and its last
    // update.
    EXPECT_EQ(node->GetTimeout(), 1500);
    EXPECT_EQ(node->GetLastUpdate(), 1000);
    EXPECT_EQ(plain->GetTimeout(), 0);
    EXPECT_EQ(plain->GetLastUpdate(), 1000);
    EXPECT_EQ(emitter->GetTimeout(), 300);
    EXPECT_EQ(emitter->GetLastUpdate(), 0);
}

TEST_F(TransformNodeTest, ASecondClockWithoutForceIsLoggedOnce)
{
    // Made directly, this node has no clock yet, so the first SetTimer stays silent and only the
    // second warns. The warning does not refuse the new clock.
    IntrusivePtr<SceneNode> node = new SceneNode();
    IntrusivePtr<SceneNode> child = MakeNode(); // has a clock of its own already
    node->AddChild(child);
    IntrusivePtr<Timer> other = new Timer();
    LogCapture log;
    node->SetTimer(other, true, false);
    node->SetTimer(timer, true, false);
    EXPECT_EQ(log.Count(LogLevel::Warning, "Another HierarchyNode::SetTimer invoke on node where timer was "
                                           "already assigned. See function details."),
              1u);
    EXPECT_EQ(log.Lines().size(), 1u); // the children are forced
    EXPECT_EQ(node->GetTimer(), timer);
    EXPECT_EQ(child->GetTimer(), timer);
}

// The new clock is far behind the old one. A last update left at 5000 would lie in its future, so
// it is moved to 299, just below the 300 ms that have passed there.
TEST_F(TransformNodeTest, ANewClockMovesTheLastUpdateOntoIt)
{
    IntrusivePtr<SceneNode> node = MakeNode();
    SetTime(5000);
    node->Update();
    IntrusivePtr<Timer> behind = new Timer();
    clock.Advance(300);
    behind->Update();
    node->SetTimer(behind, false, true);
    EXPECT_EQ(node->GetLastUpdate(), 299);
}

// Removal takes two passes: the first takes the child out of the drawn set but leaves it linked to
// its parent, and the second unlinks it. In between the parent still counts it as a child.
TEST_F(TransformNodeTest, TimedOutChildrenLeaveTheDrawSetAndThenTheirParent)
{
    IntrusivePtr<SceneNode> parent = MakeQuadNode(4, 4);
    IntrusivePtr<SceneNode> child = MakeQuadNode(2, 2);
    child->SetTimeout(100);
    parent->AddChild(child);
    app->AddNode(parent, true, true);
    SetTime(200);

    app->UpdateScene();
    EXPECT_FALSE(IsDrawn(child));
    EXPECT_EQ(child->GetParent(), parent.Get());
    EXPECT_TRUE(parent->HasChildLeft());

    app->UpdateScene();
    EXPECT_EQ(child->GetParent(), nullptr);
    EXPECT_FALSE(parent->HasChildLeft());
    EXPECT_TRUE(parent->SnapshotChildren().empty());
}

TEST_F(TransformNodeTest, ACopyDropsTheTimedOutChildrenItInherited)
{
    IntrusivePtr<SceneNode> parent = MakeNode();
    IntrusivePtr<SceneNode> child = MakeNode();
    child->SetTimeout(100);
    parent->AddChild(child);
    parent->AddChild(MakeNode());
    SetTime(200);
    // The copy takes over both children, the timed-out one included. Only its own update drops
    // that child, and the original's list is untouched.
    IntrusivePtr<HierarchyNode> copy = parent->DeepClone(false);
    EXPECT_EQ(copy->SnapshotChildren().size(), 2u);
    EXPECT_TRUE(copy->HasChildLeft());
    copy->Update();
    EXPECT_EQ(copy->SnapshotChildren().size(), 1u);
    EXPECT_EQ(parent->SnapshotChildren().size(), 2u);
}
