/*
 * Drives a scroll bar through direct calls and simulated pointer steps, then checks its value, its
 * thumb and the reports it makes to its owner. The callback given to the bar appends to one list
 * shared by the whole program, so the fixture empties it before a test begins. Expected thumb
 * spots follow from -30 + 60 * value / range along the bar. Clicks and drags report, whereas
 * values set by a test do not, so the recorded list shows just what the pointer caused.
 */
#include "gui/ScrollBar.h"

#include <gtest/gtest.h>

#include <cmath>

#include "gui/ListFixture.h"

namespace {

// The values the bar reported to its owner, in order.
std::vector<int32_t>& Reported()
{
    static std::vector<int32_t> values;
    return values;
}

// Reads the value at the moment of the call, so the bar has to store its new value before it
// notifies the owner.
void RecordValue(IntrusivePtr<ScrollBar> bar)
{
    Reported().push_back(bar->GetValue());
}

bool EndsWith(const std::string& text, const std::string& end)
{
    // The size test must come first: with a shorter text the unsigned subtraction would wrap and
    // compare would throw.
    return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

// A bar 20 wide and 120 high at (100, 0): the track 80 long between the two
// 20-pixel buttons, the thumb's centre travelling 30 either way.
class ScrollBarTest : public ListTest {
protected:
    void SetUp() override
    {
        ListTest::SetUp();
        // The list is static and outlives a test, so reports left by an earlier one would
        // otherwise show up here.
        Reported().clear();
        bar->SetPosition(100.0f, 0.0f, 0.0f);
    }

    float ThumbY() const { return bar->GetThumb()->GetPosition().y; }

    // This initialiser runs after the base fixture is constructed but before SetUp, so the screen
    // has to exist by then.
    IntrusivePtr<ScrollBar> bar = new ScrollBar(screen->GetRoot().Get(), 20.0f, 120.0f, &RecordValue);
};

// The button centres lie at 60 - 10 = 50 from the middle, and the track gets 120 - 2 * 20 = 80.
// The quad drawn for the track is 10 longer than the component itself.
TEST_F(ScrollBarTest, PartsLieAlongTheBar)
{
    EXPECT_TRUE(bar->IsVertical());
    EXPECT_EQ(bar->GetRange(), 9);
    EXPECT_EQ(Tuple(bar->GetUpButton()->GetWorldPosition()), Tuple(Vector3(100.0f, -50.0f, -2.0f)));
    EXPECT_EQ(Tuple(bar->GetDownButton()->GetWorldPosition()), Tuple(Vector3(100.0f, 50.0f, -2.0f)));
    EXPECT_TRUE(bar->GetDownButton()->GetNode()->GetQuad().flipVertical);
    EXPECT_EQ(bar->GetTrack()->GetWidth(), 20);
    EXPECT_EQ(bar->GetTrack()->GetHeight(), 80);
    EXPECT_EQ(bar->GetTrack()->GetNode()->GetQuad().boundHeight, 90.0f);
    EXPECT_FLOAT_EQ(ThumbY(), -30.0f) << "value 0 puts the thumb at the up end";
}

TEST_F(ScrollBarTest, ThumbSitsAtTheSpotOfTheValueInTheRange)
{
    struct Case {
        int32_t range;
        int32_t value;
        int32_t expectedValue;
        float expectedY;
    };
    // Value 6 in range 12 gives -30 + 60 * 6 / 12 = 0. Values outside the range are clamped, and a
    // zero or negative range pins the value to 0 with the thumb at the up end instead of dividing
    // by it.
    const Case cases[] = {
        {6, 0, 0, -30.0f}, {6, 3, 3, 0.0f},  {6, 6, 6, 30.0f},     {6, 9, 6, 30.0f},
        {6, -2, 0, -30.0f}, {12, 6, 6, 0.0f}, {0, 5, 0, -30.0f}, {-4, 5, 0, -30.0f},
    };
    for (const Case& c : cases) {
        // The range goes first because SetValue clamps against the range in force.
        bar->SetRange(c.range);
        bar->SetValue(c.value);
        EXPECT_EQ(bar->GetValue(), c.expectedValue) << c.range << " " << c.value;
        EXPECT_FLOAT_EQ(ThumbY(), c.expectedY) << c.range << " " << c.value;
    }
}

TEST_F(ScrollBarTest, NarrowerRangeKeepsValueWithinAndMovesThumb)
{
    bar->SetRange(6);
    bar->SetValue(6);
    // The value 6 is cut to 3, the new end, and the later widening does not bring the 6 back: 3 of
    // 6 is the middle.
    bar->SetRange(3);
    EXPECT_EQ(bar->GetValue(), 3);
    EXPECT_FLOAT_EQ(ThumbY(), 30.0f);
    bar->SetRange(6);
    EXPECT_FLOAT_EQ(ThumbY(), 0.0f) << "the same value has its spot in the wider range";
}

TEST_F(ScrollBarTest, ArrowButtonsStepByOneAndReport)
{
    bar->SetRange(2);
    // The value is already 0, so this click changes nothing, yet it still adds a 0 to the reports.
    ClickOn(*bar->GetUpButton());
    ClickOn(*bar->GetDownButton());
    ClickOn(*bar->GetDownButton());
    ClickOn(*bar->GetDownButton());
    EXPECT_EQ(Reported(), std::vector<int32_t>({0, 1, 2, 2})) << "every click reports, clamped to the range";
}

TEST_F(ScrollBarTest, TrackClickPagesTowardTheClickButNotOnTheThumb)
{
    bar->SetRange(20); // one step: 3 pixels
    bar->SetValue(10); // thumb at 0
    // The thumb reaches from -10 to 10, so 25 lies on the track below it. A page is six values
    // here, up or down.
    ClickAt(100, 25);
    EXPECT_EQ(bar->GetValue(), 16);
    ClickAt(100, -35);
    EXPECT_EQ(bar->GetValue(), 10);
    ClickAt(100, 5);
    EXPECT_EQ(bar->GetValue(), 10) << "a click on the thumb neither pages nor drags";
    EXPECT_FALSE(bar->IsDragging());
    // Neither SetValue nor the click on the thumb adds an entry.
    EXPECT_EQ(Reported(), std::vector<int32_t>({16, 10}));
}

TEST_F(ScrollBarTest, DraggingTheThumbMovesByWholeSteps)
{
    bar->SetRange(6); // one step: 10 pixels
    Step(100, -30, true);
    EXPECT_TRUE(bar->IsDragging());
    // The pointer is 16 pixels below the start, which rounds to value 2, and the thumb snaps to
    // that value's spot, -10.
    Step(100, -14, true); // 1.6 steps down
    EXPECT_EQ(bar->GetValue(), 2);
    EXPECT_FLOAT_EQ(ThumbY(), -10.0f);
    Step(100, -6, true); // 0.4 steps: the thumb follows, the value stays
    EXPECT_EQ(bar->GetValue(), 2);
    EXPECT_FLOAT_EQ(ThumbY(), -6.0f);
    Step(300, 250, true); // far beyond the bar's end, anywhere on the screen
    EXPECT_EQ(bar->GetValue(), 6);
    Step(300, 250, false);
    EXPECT_FALSE(bar->IsDragging());
    EXPECT_FLOAT_EQ(ThumbY(), 30.0f);
    // Dragging reports when the value changes, so the 0.4 step and the release add nothing.
    EXPECT_EQ(Reported(), std::vector<int32_t>({2, 6}));
}

// A drag has to go on when the pointer leaves the bar, hence an area over the whole screen; left
// in place afterwards, it would catch pointer input meant for other components.
TEST_F(ScrollBarTest, DragAreaCoversTheScreenOnlyWhileDragging)
{
    bar->SetRange(6);
    Step(-300, -250, false);
    EXPECT_FALSE(screen->HasComponentAt(Vector2(-300.0f, -250.0f)));
    Step(100, -30, true);
    EXPECT_TRUE(screen->HasComponentAt(Vector2(-300.0f, -250.0f)));
    Step(100, -30, false);
    EXPECT_FALSE(bar->IsDragging()) << "a press and release in two steps ends the drag";
    EXPECT_FALSE(screen->HasComponentAt(Vector2(-300.0f, -250.0f)));
}

TEST_F(ScrollBarTest, PartsLightUpUnderThePointerButNotWhileDragging)
{
    // Tests compare the end of the texture name, so a folder in front of it does not matter.
    auto texture = [](const IntrusivePtr<GUIComponent>& part) { return part->GetNode()->GetTextureName(); };
    bar->SetRange(6);
    Step(100, -50, false);
    EXPECT_TRUE(EndsWith(texture(bar->GetUpButton()), "scrollbar-minmax-hl.png")) << texture(bar->GetUpButton());
    Step(100, -30, false);
    EXPECT_TRUE(EndsWith(texture(bar->GetUpButton()), "scrollbar-minmax.png"));
    EXPECT_TRUE(EndsWith(texture(bar->GetThumb()), "scrollbar-cursor-hl.png"));
    EXPECT_TRUE(bar->GetDownButton()->GetNode()->GetQuad().flipVertical);

    Step(100, -30, true);
    Step(300, -50, true); // off the bar while dragging: the thumb stays lit
    EXPECT_TRUE(EndsWith(texture(bar->GetThumb()), "scrollbar-cursor-hl.png"));
    Step(300, -50, false); // released away from the thumb
    EXPECT_TRUE(EndsWith(texture(bar->GetThumb()), "scrollbar-cursor.png"));
}

TEST_F(ScrollBarTest, WiderThanHighLiesAlongX)
{
    // Lies at y 190 to 210, clear of the fixture's own bar, which ends at y 60.
    IntrusivePtr<ScrollBar> wide = new ScrollBar(screen->GetRoot().Get(), 120.0f, 20.0f, &RecordValue);
    wide->SetPosition(0.0f, 200.0f, 0.0f);
    wide->SetRange(6);
    EXPECT_FALSE(wide->IsVertical());
    EXPECT_EQ(wide->GetTrack()->GetWidth(), 80);
    EXPECT_EQ(wide->GetTrack()->GetHeight(), 20);
    const auto near = [](const IntrusivePtr<GUIComponent>& part, float x, float y) {
        const Vector3 world = part->GetWorldPosition();
        return std::fabs(world.x - x) < 0.1f && std::fabs(world.y - y) < 0.1f;
    };
    EXPECT_TRUE(near(wide->GetUpButton(), -50.0f, 200.0f));
    EXPECT_TRUE(near(wide->GetDownButton(), 50.0f, 200.0f));
    EXPECT_TRUE(near(wide->GetThumb(), -30.0f, 200.0f));
    ClickAt(50, 200);
    EXPECT_EQ(wide->GetValue(), 1);
    EXPECT_TRUE(near(wide->GetThumb(), -20.0f, 200.0f));
    // At value 1 the thumb spans x -30 to -10; a page from there runs past the range and stops at
    // 6.
    ClickAt(35, 200); // on the track beyond the thumb
    EXPECT_EQ(wide->GetValue(), 6);
    EXPECT_TRUE(near(wide->GetThumb(), 30.0f, 200.0f));
}

TEST_F(ScrollBarTest, BarTooShortForItsThumbNeverMovesIt)
{
    // Two 20-pixel buttons use up the 40 pixels, so the thumb has no travel to convert into
    // values. The value can still be set, but paging and dragging must leave it alone.
    IntrusivePtr<ScrollBar> stub = new ScrollBar(screen->GetRoot().Get(), 20.0f, 40.0f, &RecordValue);
    stub->SetRange(5);
    stub->SetValue(3);
    EXPECT_FLOAT_EQ(stub->GetThumb()->GetPosition().y, 0.0f);
    stub->Page(0, 15);
    stub->BeginDrag();
    stub->Drag(0, 300);
    EXPECT_EQ(stub->GetValue(), 3);
    EXPECT_FLOAT_EQ(stub->GetThumb()->GetPosition().y, 0.0f);
    EXPECT_TRUE(Reported().empty());
}

TEST_F(ScrollBarTest, ReleasedBarLeavesTheTree)
{
    // Kept for comparing addresses and not dereferenced once the bar is gone.
    const GUIComponent* track = bar->GetTrack().Get();
    IntrusivePtr<GUIComponent> thumb = bar->GetThumb();
    bar.Reset();
    for (const IntrusivePtr<GUIComponent>& child : screen->GetRoot()->GetChildren())
        EXPECT_NE(child.Get(), track);
    EXPECT_EQ(thumb->GetUserData(), nullptr);
    thumb->FireEvent(kEventMouseLeftPressed, 0, 0); // a handle kept elsewhere reaches no bar
    // Presses where the bar used to be, which must not reach the released object.
    Step(100, 0, true);
    Step(100, 0, false);
}

} // namespace
