/*
 * Checks how a screen turns pointer, button, wheel and key steps into component events, and what
 * happens to a component's picture, caption and children as events change it. The components come
 * from Make, whose recording handlers all append to one shared list. Events returns what one
 * component saw, without mouse moves, and empties the list for all of them, so a bare call before
 * a step drops what came earlier. A handler set by a test replaces the recorder for that event,
 * which then no longer shows in the list. A component's position is its centre.
 */
#include "gui/GUIComponent.h"

#include <gtest/gtest.h>

#include <string>

#include "gui/ComponentFixture.h"
#include "gui/KeyCodes.h"

namespace {

using Seen = std::vector<int32_t>;

TEST_F(ComponentTest, ClickIsAPressAndAReleaseInside)
{
    IntrusivePtr<GUIComponent> button = Make(kComponentButton, 100, 40);
    Events(button.Get());
    // The pointer comes in with the button up first, so that mouse-in is seen apart from the
    // press; the later steps stay inside and must not repeat it.
    Step(0, 0, false);
    EXPECT_EQ(Events(button.Get()), Seen({kEventMouseIn}));
    Step(0, 0, true);
    EXPECT_EQ(Events(button.Get()), Seen({kEventMouseLeftPressed}));
    EXPECT_TRUE(button->IsPressed());
    Step(0, 0, false);
    // The release is told before the click, and the pressed state is gone once both have been
    // handled.
    EXPECT_EQ(Events(button.Get()), Seen({kEventMouseLeftReleased, kEventClick}));
    EXPECT_FALSE(button->IsPressed());
}

TEST_F(ComponentTest, PressInsideAndReleaseOutsideIsNoClick)
{
    IntrusivePtr<GUIComponent> button = Make(kComponentButton, 100, 40);
    Step(0, 0, true);
    // The pointer leaves with the button still down. The button reaches only to x 50, so the
    // release at 200 belongs to no component here.
    Step(200, 0, true);
    Events(button.Get());
    Step(200, 0, false);
    EXPECT_EQ(Events(button.Get()), Seen());
    EXPECT_FALSE(button->IsPressed()) << "the screen clears the press when the button goes up anywhere";
    // Coming back with the button up gives a plain mouse-in; the earlier press must not turn into
    // a late click.
    Step(0, 0, false);
    EXPECT_EQ(Events(button.Get()), Seen({kEventMouseIn}));
}

// A quick drop: the pointer's last move and the release come in one step.
// The release acts where the pointer ends, as after a slower drag; the
// pressed component gets no click, and a release where the pointer already
// was keeps the ordinary rule.
TEST_F(ComponentTest, AReleaseThatArrivesWithThePointersLastMoveActsWhereThePointerEnds)
{
    IntrusivePtr<GUIComponent> item = Make(kComponentButton, 100, 40);
    IntrusivePtr<GUIComponent> slot = Make(kComponentButton, 100, 40, 200.0f, 0.0f);
    struct Case {
        const char* what;
        std::vector<std::pair<int32_t, bool>> steps; // pointer x, left down
        Seen slotSees;                               // in the last step
        Seen itemSees;
    };
    // In the quick drop the pointer goes from 0 to 200 in the releasing step: the slot sees it
    // come in and the release, but no click, and the item sees it leave. The slot is clicked when
    // the press began there too. In the last row x 100 lies between the item, which ends at 50,
    // and the slot, which begins at 150, so nobody gets the release.
    const std::vector<Case> cases = {
        {"quick drop", {{0, true}, {200, false}}, {kEventMouseIn, kEventMouseLeftReleased}, {kEventMouseOut}},
        {"slow drop", {{0, true}, {200, true}, {200, false}}, {kEventMouseLeftReleased}, {}},
        {"moved in with the button up", {{0, false}, {200, false}}, {kEventMouseIn}, {kEventMouseOut}},
        {"pressed and released over the slot", {{200, true}, {200, false}},
         {kEventMouseLeftReleased, kEventClick}, {}},
        {"quick move off the item", {{0, true}, {100, false}}, {}, {kEventMouseOut}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Takes the pointer off both components with the button up and lets two seconds pass, so
        // that a click of one row cannot pair with one of the next into a double click.
        Step(-300, 0, false);
        Advance(2000);
        // Plays all steps but the last; the events of these are dropped, and only the final step
        // is compared.
        for (size_t step = 0; step + 1 < c.steps.size(); ++step)
            Step(c.steps[step].first, 0, c.steps[step].second);
        FiredEvents().clear();
        Step(c.steps.back().first, 0, c.steps.back().second);
        // Events empties the list for every component, so a copy is put back before the item is
        // asked.
        std::vector<std::pair<const GUIComponent*, int32_t>> fired = FiredEvents();
        EXPECT_EQ(Events(slot.Get()), c.slotSees);
        FiredEvents() = fired;
        EXPECT_EQ(Events(item.Get()), c.itemSees);
    }
}

TEST_F(ComponentTest, DoubleClickWithinOnePixelAndASecond)
{
    IntrusivePtr<GUIComponent> button = Make(kComponentButton, 100, 40);
    ClickAt(0, 0);
    Events(button.Get());
    // The clicks are 999 ms and one pixel in each direction apart, the largest values that still
    // pair; the next test takes 1000 ms and two pixels.
    Advance(999);
    ClickAt(1, 1);
    EXPECT_EQ(Events(button.Get()), Seen({kEventMouseLeftPressed, kEventMouseLeftReleased, kEventClick,
                                            kEventDoubleClick}));
    // The same place with no time gone by would pair by the limits alone, but the click before it
    // has already been used for a double click.
    ClickAt(1, 1);
    EXPECT_EQ(Events(button.Get()), Seen({kEventMouseLeftPressed, kEventMouseLeftReleased, kEventClick}))
        << "a third click starts afresh";
}

TEST_F(ComponentTest, NoDoubleClickTwoPixelsApartOrASecondLater)
{
    IntrusivePtr<GUIComponent> button = Make(kComponentButton, 100, 40);
    ClickAt(0, 0);
    // Each of the first three clicks is two pixels from the one before, with no time between them.
    // The last repeats the place of the third, so there the full second alone prevents the pair.
    ClickAt(2, 0);
    ClickAt(4, 0);
    Advance(1000);
    ClickAt(4, 0);
    for (int32_t index : Events(button.Get()))
        EXPECT_NE(index, kEventDoubleClick);
}

// The component comes in as a counted pointer held by value, so it lives until the handler returns
// even when the tree held the last other reference.
void RemoveSelf(IntrusivePtr<GUIComponent> component, int32_t, int32_t)
{
    component->GetParent()->RemoveChild(component);
}

TEST_F(ComponentTest, HandlerMayRemoveItsComponent)
{
    IntrusivePtr<GUIComponent> button = Make(kComponentButton, 100, 40);
    IntrusivePtr<GUIComponent> other = Make(kComponentButton, 100, 40);
    // Replaces the recorder for clicks, which is why the events expected below stop at the
    // release.
    button->SetHandler(kEventClick, &RemoveSelf);
    // Serves as an address to look up in the recorded list; nothing is read through it after the
    // click, when the component may be gone.
    GUIComponent* removed = button.Get();
    button.Reset(); // the tree holds the only reference now
    ClickAt(0, 0);
    EXPECT_EQ(screen->GetRoot()->GetChildren().size(), 1u);
    EXPECT_EQ(Events(removed), Seen({kEventMouseIn, kEventMouseLeftPressed, kEventMouseLeftReleased}));
    EXPECT_EQ(Events(other.Get()), Seen()) << "events already drained by the previous call";
}

// CloseScreen is handed nothing but the component and two numbers, so it reaches the reference it
// has to drop through this pointer. It is set for the length of one test and null otherwise.
IntrusivePtr<Screen>* g_openScreen = nullptr;

void CloseScreen(IntrusivePtr<GUIComponent>, int32_t, int32_t)
{
    g_openScreen->Reset();
}

TEST_F(ComponentTest, HandlerMayCloseTheScreen)
{
    IntrusivePtr<GUIComponent> button = Make(kComponentButton, 100, 40);
    button->SetHandler(kEventClick, &CloseScreen);
    // A null handler takes the recorder off. The release then has nobody to call, and the click
    // must still follow it.
    button->SetHandler(kEventMouseLeftReleased, nullptr);
    button.Reset();
    // Moves the test's reference out of the fixture's member into open. The handler's Reset then
    // drops the last one the test holds while DispatchInput is still running on that screen.
    IntrusivePtr<Screen> open = screen;
    screen.Reset();
    g_openScreen = &open;
    open->DispatchInput(0, 0, 0, 0, 0, 0, true, false);
    open->DispatchInput(0, 0, 0, 0, 0, 0, false, false);
    // Shows that the click did reach CloseScreen; without it the test would pass even if no
    // handler ran.
    EXPECT_EQ(open, nullptr);
    g_openScreen = nullptr;
}

TEST_F(ComponentTest, ComponentHeldBeyondItsScreen)
{
    IntrusivePtr<GUIComponent> button = Make(kComponentButton, 100, 40);
    screen.Reset();
    // The button outlives the screen through the test's own reference. Its links upward must turn
    // null and not point at destroyed objects, and firing an event must work without a screen.
    EXPECT_EQ(button->GetScreen(), nullptr);
    EXPECT_EQ(button->GetParent(), nullptr);
    button->FireEvent(kEventMouseIn, 0, 0);
    EXPECT_EQ(Events(button.Get()), Seen({kEventMouseIn}));
}

TEST_F(ComponentTest, HitTestIsStrictWithTruncatedHalfSizes)
{
    IntrusivePtr<GUIComponent> c = Make(kComponentPanel, 5, 5, 10, 10);
    // Half of 5 is cut to 2, and the borders do not count: around 10 the hits lie strictly between
    // 8 and 12, so 9, 10 and 11 are inside. With a width of 0 not even the centre is hit.
    EXPECT_TRUE(c->HitTest(11, 11));
    EXPECT_FALSE(c->HitTest(12, 10)) << "c.x + half width is outside";
    EXPECT_FALSE(c->HitTest(8, 10));
    c->SetWidth(0);
    EXPECT_FALSE(c->HitTest(10, 10));
}

TEST_F(ComponentTest, DisabledOrHiddenComponentsGetNoHandlerCalls)
{
    IntrusivePtr<GUIComponent> panel = Make(kComponentPanel, 200, 200);
    IntrusivePtr<GUIComponent> button = Make(kComponentButton, 100, 40, 0, 0, panel.Get());
    panel->SetEnabled(false);
    // The button itself was not disabled; the state comes from its parent.
    EXPECT_FALSE(button->IsEnabled());
    Events(button.Get());
    ClickAt(0, 0);
    EXPECT_EQ(Events(button.Get()), Seen());
    // The panel is enabled again before the button is hidden, so the second silence can come from
    // nothing but the hiding.
    panel->SetEnabled(true);
    button->SetVisible(false);
    EXPECT_FALSE(button->GetNode()->IsVisible());
    ClickAt(0, 0);
    EXPECT_EQ(Events(button.Get()), Seen());
}

TEST_F(ComponentTest, WheelAndHotkey)
{
    IntrusivePtr<GUIComponent> button = Make(kComponentButton, 100, 40);
    button->SetHotkey(KEY_F1);
    Step(0, 0, false);
    Events(button.Get());
    Step(0, 0, false, 0, 0, 0, 1);
    Step(0, 0, false, 0, 0, 0, -1);
    EXPECT_EQ(Events(button.Get()), Seen({kEventWheelForward, kEventWheelBack}));
    // At x 300 the pointer is well off the button, so the hotkey has to work without the pointer
    // over it. The events of this step are dropped, as they include the pointer's leaving; the
    // click is expected in the next step, where no key is down.
    Step(300, 0, false, KEY_F1);
    Events(button.Get());
    Step(300, 0, false);
    EXPECT_EQ(Events(button.Get()), Seen({kEventClick})) << "the hotkey fires once it is let go";
}

TEST_F(ComponentTest, TabCyclesThroughEnabledEditBoxes)
{
    IntrusivePtr<GUIComponent> first = Make(kComponentEditbox, 100, 20, 0, -100);
    IntrusivePtr<GUIComponent> skipped = Make(kComponentEditbox, 100, 20, 0, -50);
    IntrusivePtr<GUIComponent> second = Make(kComponentEditbox, 100, 20, 0, 0);
    IntrusivePtr<GUIComponent> third = Make(kComponentEditbox, 100, 20, 0, 50);
    skipped->SetEnabled(false);
    // The first Tab finds no box focused and goes to the first one; the fourth wraps around from
    // the last. Each step with the key moves the focus once, even with no idle step in between.
    for (const GUIComponent* expected : {first.Get(), second.Get(), third.Get(), first.Get()}) {
        Step(300, 300, false, KEY_TAB);
        EXPECT_TRUE(expected->IsFocused());
        EXPECT_FALSE(skipped->IsFocused());
    }
}

TEST_F(ComponentTest, FindComponentNeverReturnsTheRoot)
{
    IntrusivePtr<GUIComponent> panel = Make(kComponentPanel, 10, 10);
    IntrusivePtr<GUIComponent> inner = Make(kComponentLabel, 10, 10, 0, 0, panel.Get());
    // The root and a component two levels below it share a name, so a search that looked at the
    // root itself would return the wrong one.
    screen->GetRoot()->SetName("x");
    inner->SetName("x");
    EXPECT_EQ(screen->GetComponent("x"), inner);
    LogCapture log;
    EXPECT_EQ(screen->GetComponent("y"), nullptr);
    EXPECT_TRUE(log.Has(LogLevel::Warning, ": component not found: y"));
}

TEST_F(ComponentTest, CaptionWithAnUnloadedFontFallsBackToFontZero)
{
    IntrusivePtr<GUIComponent> label = Make(kComponentLabel, 100, 20);
    label->SetFontIndex(9);
    // Starts after the font index is set: the warning belongs to SetCaption, when the glyphs are
    // needed, and the fixture fills slots 0 and 1 only.
    LogCapture log;
    label->SetCaption("ab");
    EXPECT_TRUE(log.Has(LogLevel::Warning, "Font 9 is not loaded, font 0 is used"));
    ASSERT_NE(label->GetCaptionNode(), nullptr);
    Vector2 minimum;
    Vector2 maximum;
    label->GetCaptionNode()->GetBounds(minimum, maximum);
    EXPECT_EQ(maximum.x - minimum.x, 16.0f) << "two 8-pixel glyphs of font 0";
}

TEST_F(ComponentTest, ActionNodeAtTheOriginKeepsThePosition)
{
    IntrusivePtr<GUIComponent> button = Make(kComponentButton, 100, 40, 30, 40);
    button->SetEventAction(kEventMouseIn, new EventAction(nullptr, nullptr, MakeQuadNode(100, 40, 0xFFFF0000)));
    // The event's picture stands at 0, 0, so it takes over the component's place at 30, 40. The
    // later picture has a place of its own, -50, and moves the component there.
    Step(30, 40, false);
    EXPECT_EQ(Tuple(button->GetPosition()), Tuple(Vector3(30.0f, 40.0f, 0.0f)));
    EXPECT_EQ(button->GetNode()->GetQuad().colours[0], 0xFFFF0000u);
    IntrusivePtr<SceneNode> moved = MakeQuadNode(100, 40);
    moved->SetPositionXYZ(-50.0f, 0.0f, 0.0f);
    button->SetEventAction(kEventMouseOut, new EventAction(nullptr, nullptr, moved));
    Step(300, 300, false);
    EXPECT_EQ(button->GetPosition().x, -50.0f);
}

TEST_F(ComponentTest, AnimatedCreateActionBlocksOwnInputUntilItEnds)
{
    IntrusivePtr<GUIComponent> panel = Make(kComponentPanel, 200, 200);
    IntrusivePtr<SceneNode> fading = MakeQuadNode(200, 200);
    // The key's 500 ms are what keeps the panel blocked; it is the one key of the picture that the
    // create event shows.
    IntrusivePtr<AnimationKey> key = new AnimationKey(500);
    key->SetColour(0xFFFFFFFF);
    fading->AddKey(key);
    panel->SetEventAction(kEventCreate, new EventAction(nullptr, nullptr, fading));
    panel->FireEvent(kEventCreate, -10000, -10000);
    EXPECT_TRUE(panel->IsInputBlocked());
    Events(panel.Get());
    // The pointer is at the middle of the panel, where a mouse-in would come if the input were not
    // blocked.
    Step(0, 0, false);
    EXPECT_EQ(Events(panel.Get()), Seen());
    // The clock has to pass the key's 500 ms and the scene has to be updated after that. The same
    // pointer step then brings the mouse-in that was held back.
    Advance(600);
    app->UpdateScene();
    Step(0, 0, false);
    EXPECT_EQ(Events(panel.Get()), Seen({kEventMouseIn}));
}

// A picture hung on a component's picture (a unit's figure on its button)
// moves to each picture the component's events show; its caption and its
// children's pictures are there once each.
TEST_F(ComponentTest, APictureHungOnTheComponentStaysThroughItsPictureChanges)
{
    IntrusivePtr<GUIComponent> button = Make(kComponentButton, 100, 40, 30, 40);
    button->SetCaption("ab");
    IntrusivePtr<GUIComponent> child = Make(kComponentLabel, 20, 10, 0, 0, button.Get());
    button->SetEventAction(kEventMouseIn, new EventAction(nullptr, nullptr, MakeQuadNode(100, 40, 0xFFFF0000)));
    button->SetEventAction(kEventOnDisable, new EventAction(nullptr, nullptr, MakeQuadNode(100, 40, 0xFF808080)));
    IntrusivePtr<SceneNode> figure = MakeQuadNode(10, 30, 0xFF00FF00);
    button->GetNode()->AddChild(figure);
    // Counts the node among the picture's children where a plain search would do for presence, so
    // that one hung twice shows up as 2.
    const auto countOf = [&](const SceneNode* node) {
        int count = 0;
        for (const IntrusivePtr<HierarchyNode>& held : button->GetNode()->GetChildren()->nodes)
            count += held.Get() == node;
        return count;
    };
    for (const char* change : {"pointer in", "disabled"}) {
        SCOPED_TRACE(change);
        const SceneNode* before = button->GetNode().Get();
        if (std::string(change) == "pointer in")
            Step(30, 40, false);
        else
            button->SetEnabled(false);
        // If the picture stayed the same, the counts below would hold without anything having been
        // moved.
        ASSERT_NE(button->GetNode().Get(), before) << "the event shows a new picture";
        EXPECT_EQ(countOf(figure.Get()), 1);
        EXPECT_EQ(countOf(button->GetCaptionNode().Get()), 1);
        EXPECT_EQ(countOf(child->GetNode().Get()), 1);
        // The three are the figure, the caption and the child's picture; anything more would be
        // left over from the picture before.
        EXPECT_EQ(button->GetNode()->GetChildren()->nodes.size(), 3u);
        EXPECT_EQ(figure->GetLayer(), button->GetNode()->GetLayer());
    }
}

// Pictures whose node files give them children (a dimmer, a glow): each new
// picture brings its own, and the last one's leave with it.
TEST_F(ComponentTest, APicturesOwnChildrenLeaveWithItAndNeverStack)
{
    IntrusivePtr<GUIComponent> button = Make(kComponentButton, 100, 40, 30, 40);
    // Makes a picture with one child in the same colour, so that a child's colour tells which
    // picture brought it.
    const auto withPart = [this](uint32_t colour) {
        IntrusivePtr<SceneNode> picture = MakeQuadNode(100, 40, colour);
        picture->AddChild(MakeQuadNode(90, 30, colour));
        return picture;
    };
    button->SetEventAction(kEventMouseIn, new EventAction(nullptr, nullptr, withPart(0xFFFF0000)));
    button->SetEventAction(kEventMouseOut, new EventAction(nullptr, nullptr, withPart(0xFF0000FF)));
    IntrusivePtr<SceneNode> figure = MakeQuadNode(10, 30, 0xFF00FF00);
    button->GetNode()->AddChild(figure);
    struct Case {
        int32_t x;
        uint32_t colour;
    };
    // X 30 is on the button and 300 is off it. Going in and out twice brings each picture back
    // once, so parts that piled up would show as a second colour in the list. The pictures stand
    // at 0, 0, so the button stays at 30, 40 and the third step still hits it.
    for (const Case& c : {Case{30, 0xFFFF0000}, Case{300, 0xFF0000FF}, Case{30, 0xFFFF0000}, Case{300, 0xFF0000FF}}) {
        Step(c.x, 40, false);
        ASSERT_EQ(button->GetNode()->GetQuad().colours[0], c.colour);
        std::vector<uint32_t> parts;
        for (const IntrusivePtr<HierarchyNode>& held : button->GetNode()->GetChildren()->nodes) {
            const SceneNode* node = dynamic_cast<const SceneNode*>(held.Get());
            ASSERT_NE(node, nullptr);
            // Leaves out the hung figure and the caption, so that parts holds only what the
            // picture itself brought along.
            if (node != figure.Get() && node != button->GetCaptionNode().Get())
                parts.push_back(node->GetQuad().colours[0]);
        }
        EXPECT_EQ(parts, std::vector<uint32_t>{c.colour}) << "at x " << c.x;
        EXPECT_EQ(figure->GetParent(), button->GetNode().Get()) << "the hung picture moves along";
    }
}

} // namespace
