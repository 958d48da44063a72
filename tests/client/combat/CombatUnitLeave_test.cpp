/*
 * Checks what CombatUnit::PlayLeaveEffect does to the unit, to the scene nodes under the map layer
 * and to the sound output. A test places a unit, notes the layer's children, plays the effect and
 * then looks for nodes that were not there before, while the null device lists the streams that
 * started. Time stands still unless a test advances the clock and updates the timers, so removal
 * times, timeouts and key times can be compared exactly. The map view and the face repository are
 * shared instances, which is why the fixture puts both back when it ends.
 */
#include "client/combat/CombatUnit.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "client/mapview/MapView.h"
#include "client/units/FaceFixtures.h"
#include "core/TaskManager.h"
#include "gui/TextFixture.h"
#include "platform/NullAudioDevice.h"
#include "scene/AnimationKey.h"
#include "sound/SoundRepository.h"

namespace {

// Units leaving a battle map of the null device, with the face fixtures
// and a sound output that records what starts.
class LeaveEffect : public TextTest {
protected:
    // The folder is saved here, in the initializer list, because the body replaces it with the
    // fixtures' folder.
    LeaveEffect() : m_faceFolder(UnitFaceRepository::Instance()->GetFolder())
    {
        UseFaceFixtures();
        clock.Advance(1000);
        // Both timers are brought up to the new time: the removal time is read from the system
        // timer, while the grave runs on the game timer.
        Core::Instance()->GetSystemTimer()->Update();
        Core::Instance()->GetGameTimer()->Update();
        view.SetMapSize(20, 20, nullptr);
    }
    ~LeaveEffect() override
    {
        view.Reset();
        UseFaceFolder(m_faceFolder);
    }

    IntrusivePtr<CombatUnit> UnitAt(Point16 cell, int16_t hitPoints)
    {
        IntrusivePtr<CombatUnit> unit = new CombatUnit();
        unit->SetUnit(new Unit(1, 1));
        unit->SetCell(cell);
        unit->GetState().hitPoints = hitPoints;
        return unit;
    }

    std::vector<std::string> Played() const
    {
        // Paths keep the order of Starts(), so comparing the whole vector also shows that no
        // further sound started.
        std::vector<std::string> paths;
        for (const NullAudioDevice::Stream& stream : output->Starts())
            paths.push_back(stream.path);
        return paths;
    }

    std::vector<const SceneNode*> MapChildren() const
    {
        std::vector<const SceneNode*> children;
        // The layer may hold no child list at all; the result is then empty.
        if (view.GetMapLayer()->GetChildren()) {
            for (const IntrusivePtr<HierarchyNode>& child : view.GetMapLayer()->GetChildren()->nodes)
                children.push_back(NodeAs<SceneNode>(child.Get()));
        }
        return children;
    }

    const SceneNode* Added(const std::vector<const SceneNode*>& before, int32_t layer) const
    {
        // Nodes are told apart by address, so the earlier list must come from before the effect.
        // The tests look for the soul on layer 5 and the grave on layer 3.
        for (const SceneNode* node : MapChildren()) {
            if (std::find(before.begin(), before.end(), node) == before.end() && node->GetLayer() == layer)
                return node;
        }
        return nullptr;
    }

    MapView& view = *MapView::Instance();
    // The order of these members matters: the device is built from tasks and output, and the
    // repository from tasks and device.
    IntrusivePtr<TaskManager> tasks{new TaskManager()};
    std::shared_ptr<NullAudioDevice> output = std::make_shared<NullAudioDevice>();
    IntrusivePtr<AudioSoundDevice> device{new AudioSoundDevice(tasks->GetSystemTimer(), output)};
    SoundRepository sounds{tasks, device};

private:
    std::string m_faceFolder;
};

TEST_F(LeaveEffect, BelowMinusThreeThousandTheUnitLeftAndItsSoulRises)
{
    // One point below the limit: -3001 counts as having left, while -3000 in the next test still
    // counts as a death.
    IntrusivePtr<CombatUnit> unit = UnitAt(Point16(4, 5), -3001);
    const std::vector<const SceneNode*> before = MapChildren();
    const int64_t now = Core::Instance()->GetSystemTimer()->GetTime();
    unit->PlayLeaveEffect(sounds);
    EXPECT_TRUE(unit->HasLeft());
    EXPECT_EQ(unit->GetRemovalTime(), now);
    EXPECT_FALSE(unit->GetMapNode());
    EXPECT_EQ(Played(), (std::vector<std::string>{"data/sound/leave.ogg"}));

    const SceneNode* soul = Added(before, 5);
    ASSERT_NE(soul, nullptr);
    EXPECT_EQ(Added(before, 3), nullptr) << "no grave";
    EXPECT_EQ(soul->GetTimeout(), soul->Now() + 800);
    EXPECT_EQ(Tuple(soul->GetVelocity()), Tuple(Vector3(0.0f, -100.0f, 0.0f)));
    const Vector2 cell = view.CellToScreen(Point16(4, 5), false);
    EXPECT_EQ(soul->GetPosition().x, cell.x);
    EXPECT_EQ(soul->GetPosition().y, cell.y);
    ASSERT_EQ(soul->GetKeys().size(), 2u);
    EXPECT_EQ(soul->GetKeys()[0]->GetTime(), soul->Now() + 700);
    // The last key falls on the timeout, so the soul fades during its final 100 ms, from 700 to
    // 800, and is gone when the fade is complete.
    EXPECT_EQ(soul->GetKeys()[1]->GetTime(), soul->Now() + 800);
    EXPECT_EQ(soul->GetKeys()[1]->GetColour(), 0x00ffffffu);
}

TEST_F(LeaveEffect, AtMinusThreeThousandTheUnitDiedAndLeavesAGrave)
{
    IntrusivePtr<CombatUnit> unit = UnitAt(Point16(4, 5), -3000);
    const std::vector<const SceneNode*> before = MapChildren();
    unit->PlayLeaveEffect(sounds);
    EXPECT_FALSE(unit->HasLeft());
    EXPECT_EQ(Played(), (std::vector<std::string>{"data/sound/arfa.ogg"}));

    const SceneNode* soul = Added(before, 5);
    ASSERT_NE(soul, nullptr);
    EXPECT_EQ(soul->GetTimeout(), soul->Now() + 5000);
    EXPECT_EQ(soul->GetRoamType(), 1);
    EXPECT_EQ(soul->GetRoamValue(), 1.0f);

    const SceneNode* grave = Added(before, 3);
    ASSERT_NE(grave, nullptr);
    EXPECT_EQ(grave->GetTimer(), Core::Instance()->GetGameTimer());
    const Vector2 cell = view.CellToScreen(Point16(4, 5), false);
    // Depth is the negated screen y, so it changes with the row the grave stands on.
    EXPECT_EQ(Tuple(grave->GetPosition()), Tuple(Vector3(cell.x, cell.y, -cell.y)));
    EXPECT_EQ(grave->GetTimeout(), grave->Now() + 5000);
    ASSERT_EQ(grave->GetKeys().size(), 2u);
    EXPECT_EQ(grave->GetKeys()[0]->GetTime(), grave->Now() + 4900);
    EXPECT_EQ(grave->GetKeys()[0]->GetColour(), 0xffffffffu);
    EXPECT_EQ(grave->GetKeys()[1]->GetTime(), grave->Now() + 5000);
    EXPECT_EQ(grave->GetKeys()[1]->GetColour(), 0x00ffffffu);
}

TEST_F(LeaveEffect, OffTheMapOnlyTheSoundPlaysAndOnlyOnce)
{
    // At -5 hit points this is the death branch, hence the same sound as a death on the map; only
    // the nodes are left out.
    IntrusivePtr<CombatUnit> unit = UnitAt(Point16(-1000, -1000), -5);
    const size_t children = MapChildren().size();
    unit->PlayLeaveEffect(sounds);
    EXPECT_EQ(Played(), (std::vector<std::string>{"data/sound/arfa.ogg"}));
    EXPECT_EQ(MapChildren().size(), children);
    const int64_t removed = unit->GetRemovalTime();
    // Time moves on so that a second call which stamped the removal again would give a different
    // value.
    clock.Advance(50);
    Core::Instance()->GetSystemTimer()->Update();
    // Far below -3000, so a second call that got through would set the left flag and play the
    // other sound.
    unit->GetState().hitPoints = -5000;
    unit->PlayLeaveEffect(sounds);
    EXPECT_EQ(Played().size(), 1u) << "a second call does nothing";
    EXPECT_EQ(unit->GetRemovalTime(), removed);
    EXPECT_FALSE(unit->HasLeft());
}

} // namespace
