#pragma once

#include <utility>
#include <vector>

#include "gui/GUIComponent.h"
#include "gui/Screen.h"
#include "gui/TextFixture.h"

// Every event a handler saw: the component and the event index.
inline std::vector<std::pair<const GUIComponent*, int32_t>>& FiredEvents()
{
    static std::vector<std::pair<const GUIComponent*, int32_t>> fired;
    return fired;
}

template <int32_t Index>
void RecordEvent(IntrusivePtr<GUIComponent> component, int32_t, int32_t)
{
    FiredEvents().push_back({component.Get(), Index});
}

template <int32_t... Indexes>
void RecordAll(GUIComponent& component, std::integer_sequence<int32_t, Indexes...>)
{
    (component.SetHandler(Indexes, &RecordEvent<Indexes>), ...);
}

// A shown screen whose root hangs in the application's draw set; the
// fixture font in font slots 0 and 1; the system clock moved by the test.
class ComponentTest : public TextTest {
protected:
    void SetUp() override
    {
        TextTest::SetUp();
        FiredEvents().clear();
        screen->GetRoot()->ApplyEventAction(EventAction(nullptr, nullptr, MakeNode()));
        app->AddNode(screen->GetRoot()->GetNode(), true, true);
        screen->Show();
        Advance(5000);
    }
    void TearDown() override { FiredEvents().clear(); }

    // A component of the size at (x, y) below parent (the root by default)
    // whose handlers record every event.
    IntrusivePtr<GUIComponent> Make(int32_t type, float width, float height, float x = 0.0f, float y = 0.0f,
                                    GUIComponent* parent = nullptr)
    {
        IntrusivePtr<SceneNode> node = MakeQuadNode(width, height);
        node->SetPositionXYZ(x, y, 0.0f);
        IntrusivePtr<GUIComponent> component(
            new GUIComponent(parent != nullptr ? parent : screen->GetRoot().Get(), node, type));
        RecordAll(*component, std::make_integer_sequence<int32_t, kEventCount>());
        return component;
    }

    // The events the component saw since the last call.
    std::vector<int32_t> Events(const GUIComponent* component)
    {
        std::vector<int32_t> out;
        for (const auto& fired : FiredEvents()) {
            if (fired.first == component && fired.second != kEventMouseMove)
                out.push_back(fired.second);
        }
        FiredEvents().clear();
        return out;
    }

    void Advance(int64_t milliseconds)
    {
        clock.Advance(milliseconds);
        Core::Instance()->GetSystemTimer()->Update();
    }

    void Step(int32_t x, int32_t y, bool left, int32_t key = 0, int32_t modifier = 0, int32_t character = 0,
              int32_t wheel = 0)
    {
        screen->DispatchInput(x, y, key, modifier, character, wheel, left, false);
    }

    // Press and release at the point.
    void ClickAt(int32_t x, int32_t y)
    {
        Step(x, y, true);
        Step(x, y, false);
    }

    FixtureFonts fonts{font};
    IntrusivePtr<Screen> screen = new Screen();
};
