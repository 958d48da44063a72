/*
 * Turns pointer events on the bar's parts into changes of its value. The handlers find the bar
 * through the component's user data and call StepBy, Page or the drag methods; these go through
 * SetValue, which clamps the value and places the thumb, and then run the callback. SetValue and
 * SetRange do not run the callback themselves. Positions along the bar are measured from the
 * track's centre, negative towards the up button.
 */
#include "gui/ScrollBar.h"

#include <algorithm>
#include <cmath>

#include "gui/ListDefaults.h"
#include "gui/Screen.h"
#include "scene/NodeFactory.h"

namespace {

const char kTrackFile[] = "/object/scrollbar-background.xml";
const char kButtonFile[] = "/object/scrollbar-minmax.xml";
const char kButtonHighlightFile[] = "/object/scrollbar-minmax-hl.xml";
const char kThumbFile[] = "/object/scrollbar-cursor.xml";
const char kThumbHighlightFile[] = "/object/scrollbar-cursor-hl.xml";

// A click on the track moves the value by this much.
const int32_t kPage = 6;
// While the thumb is dragged, the drag area catches the pointer anywhere.
const int32_t kDragAreaSize = 2000;
// In radians, close to minus half of pi.
const float kQuarterTurn = -1.57f;

// The returned pointer holds a reference, so the bar outlives the handler even if the callback
// lets go of the last other one.
IntrusivePtr<ScrollBar> BarOf(const IntrusivePtr<GUIComponent>& component)
{
    return IntrusivePtr<ScrollBar>(static_cast<ScrollBar*>(component->GetUserData()));
}

void OnTrackClick(IntrusivePtr<GUIComponent> component, int32_t x, int32_t y)
{
    if (IntrusivePtr<ScrollBar> bar = BarOf(component))
        bar->Page(x, y);
}

void OnUpClick(IntrusivePtr<GUIComponent> component, int32_t, int32_t)
{
    if (IntrusivePtr<ScrollBar> bar = BarOf(component))
        bar->StepBy(-1);
}

void OnDownClick(IntrusivePtr<GUIComponent> component, int32_t, int32_t)
{
    if (IntrusivePtr<ScrollBar> bar = BarOf(component))
        bar->StepBy(1);
}

// Ignored during a drag, so the thumb keeps its look while the pointer roams; EndDrag then sets
// the pictures right.
template <bool On>
void OnPointerOver(IntrusivePtr<GUIComponent> component, int32_t, int32_t)
{
    IntrusivePtr<ScrollBar> bar = BarOf(component);
    if (bar != nullptr && !bar->IsDragging())
        bar->Highlight(*component, On);
}

void OnThumbPress(IntrusivePtr<GUIComponent> component, int32_t, int32_t)
{
    if (IntrusivePtr<ScrollBar> bar = BarOf(component))
        bar->BeginDrag();
}

void OnDragMove(IntrusivePtr<GUIComponent> component, int32_t x, int32_t y)
{
    // The step of the press only starts the drag, so that a click on the
    // thumb away from its centre does not move it.
    if (component->GetScreen() != nullptr && !component->GetScreen()->WasLeftDown())
        return;
    if (IntrusivePtr<ScrollBar> bar = BarOf(component))
        bar->Drag(x, y);
}

void OnDragRelease(IntrusivePtr<GUIComponent> component, int32_t x, int32_t y)
{
    if (IntrusivePtr<ScrollBar> bar = BarOf(component))
        bar->EndDrag(x, y);
}

void SetHitSize(GUIComponent& component, float width, float height)
{
    component.SetWidth(int32_t(width));
    component.SetHeight(int32_t(height));
}

} // namespace

// The smaller side is the thickness and the larger the length; equal sides make a vertical bar. A
// bar of 20 by 200 has thickness 20 and length 200, which leaves 160 between the arrow buttons.
ScrollBar::ScrollBar(GUIComponent* parent, float width, float height, Callback callback)
    : m_callback(callback), m_width(width), m_height(height), m_thickness(std::min(width, height)),
      m_length(std::max(width, height)), m_vertical(height >= width)
{
    const float t = m_thickness;
    const float inner = m_length - 2.0f * t;
    // The picture is built upright for both directions and reaches 5 units past each end of the
    // inner track, under the buttons' places.
    IntrusivePtr<SceneNode> trackPicture = MakePicture(kTrackFile, t, inner + 10.0f, false);
    // A bar along x is a vertical one turned: the parts below the track turn with it.
    if (!m_vertical)
        trackPicture->SetRotation(kQuarterTurn, true);
    m_track = new GUIComponent(parent, trackPicture, kComponentPanel);
    if (m_vertical)
        SetHitSize(*m_track, t, inner);
    else
        SetHitSize(*m_track, inner, t);
    m_track->SetPosition(0.0f, 0.0f, 0.0f);
    m_track->SetUserData(this);
    m_track->SetHandler(kEventClick, &OnTrackClick);

    // Centres each button half a thickness inside its end: for 20 by 200 at -90 and 90, so the
    // upper one covers -100 to -80.
    m_upButton = MakePart(kButtonFile, kButtonHighlightFile, false, (t - m_length) / 2.0f, -2.0f, m_upPictures);
    m_upButton->SetHandler(kEventClick, &OnUpClick);
    m_downButton = MakePart(kButtonFile, kButtonHighlightFile, true, (m_length - t) / 2.0f, -2.0f, m_downPictures);
    m_downButton->SetHandler(kEventClick, &OnDownClick);
    m_thumb = MakePart(kThumbFile, kThumbHighlightFile, false, 0.0f, -1.0f, m_thumbPictures);
    m_thumb->SetHandler(kEventMouseLeftPressed, &OnThumbPress);

    // Last among the track's children, so that in the step of the thumb's
    // press it already sees the button down and takes the release.
    m_dragArea = new GUIComponent(m_track.Get(), nullptr, kComponentPanel);
    m_dragArea->SetPosition(0.0f, 0.0f, 0.0f);
    // The area catches nothing until BeginDrag enlarges it.
    SetHitSize(*m_dragArea, 0.0f, 0.0f);
    m_dragArea->SetUserData(this);
    m_dragArea->SetHandler(kEventMouseLeftReleased, &OnDragRelease);
    m_dragArea->SetHandler(kEventMouseMove, &OnDragMove);

    PlaceThumb();
}

ScrollBar::~ScrollBar()
{
    // The parts hold a plain pointer to the bar as user data, so they must not stay in the tree
    // after it.
    DetachWidget(m_track);
}

IntrusivePtr<SceneNode> ScrollBar::MakePicture(const char* file, float across, float along, bool flip) const
{
    IntrusivePtr<SceneNode> node = NodeFactory::Instance()->CreateNode(file);
    // An empty node stands in for a picture that could not be created, so the callers need no null
    // test.
    if (node == nullptr)
        node = new SceneNode();
    QuadGeometry quad = node->GetQuad();
    quad.SetBoundSize(across, along);
    quad.flipVertical = flip;
    node->SetQuad(quad);
    return node;
}

IntrusivePtr<GUIComponent> ScrollBar::MakePart(const char* file, const char* highlightFile, bool flip, float along,
                                               float z, IntrusivePtr<EventAction> (&pictures)[2])
{
    // Index 0 is the normal picture and 1 the highlighted one; Highlight relies on this order.
    for (int i = 0; i < 2; ++i)
        pictures[i] = new EventAction(nullptr, nullptr, MakePicture(i == 0 ? file : highlightFile, m_thickness,
                                                                    m_thickness, flip));
    IntrusivePtr<GUIComponent> part = new GUIComponent(m_track.Get(), pictures[0]->node, kComponentPanel);
    SetHitSize(*part, m_thickness, m_thickness);
    part->SetPositionVector(Vector3(0.0f, along, z));
    part->SetUserData(this);
    part->SetHandler(kEventMouseIn, &OnPointerOver<true>);
    part->SetHandler(kEventMouseOut, &OnPointerOver<false>);
    return part;
}

float ScrollBar::PointerAlong(int32_t x, int32_t y) const
{
    const Vector3 centre = m_track->GetWorldPosition();
    return m_vertical ? float(y) - centre.y : float(x) - centre.x;
}

// The thumb's path is the length less two buttons and the thumb itself: 200 - 3 * 20 = 140, so a
// maximum of 7 gives steps of 20. A maximum of 0 returns early, which avoids the division.
float ScrollBar::StepLength() const
{
    if (m_maximum <= 0)
        return 0.0f;
    return std::max(0.0f, (m_length - 3.0f * m_thickness) / float(m_maximum));
}

// For 20 by 200 this is 80 - 10 = 70, so the thumb's centre runs from -70 to 70.
float ScrollBar::Travel() const
{
    return std::max(0.0f, (m_length - 2.0f * m_thickness) / 2.0f - m_thickness / 2.0f);
}

// With steps of 20 and a travel of 70, value 0 lies at -70, value 2 at -30 and value 7 at 70.
float ScrollBar::ThumbSpot(int32_t value) const
{
    return StepLength() * float(value) - Travel();
}

void ScrollBar::PlaceThumb()
{
    m_thumb->SetPositionVector(Vector3(0.0f, ThumbSpot(m_value), -1.0f));
}

void ScrollBar::SetValue(int32_t value)
{
    if (value == m_value)
        return;
    // Callers may pass values beyond the ends, as StepBy and Page do. The clamp needs a maximum of
    // at least 0, which SetRange ensures.
    m_value = std::clamp(value, 0, m_maximum);
    PlaceThumb();
}

void ScrollBar::SetRange(int32_t maximum)
{
    m_maximum = std::max(0, maximum);
    m_value = std::min(m_value, m_maximum);
    // The spot of the value moves with the range.
    PlaceThumb();
}

void ScrollBar::SetPosition(float x, float y, float z)
{
    m_track->SetPosition(x, y, z);
}

void ScrollBar::SetVisible(bool visible)
{
    m_track->SetVisible(visible);
}

// Making a counted pointer from this works because the count lives in the object, but somebody
// must already hold the bar.
void ScrollBar::Changed()
{
    if (m_callback != nullptr)
        m_callback(IntrusivePtr<ScrollBar>(this));
}

void ScrollBar::StepBy(int32_t delta)
{
    SetValue(m_value + delta);
    Changed();
}

void ScrollBar::Page(int32_t x, int32_t y)
{
    if (m_thumb->HitTest(x, y))
        return;
    const float step = StepLength();
    if (step <= 0.0f)
        return;
    const float distance = PointerAlong(x, y) - ThumbSpot(m_value);
    // A click within half a step of the thumb's spot counts as being on it, so the value does not
    // jump away from the pointer.
    if (std::fabs(distance) <= step / 2.0f)
        return;
    // The page is fixed and does not aim at the pointer: from value 2 with maximum 7, a click
    // below asks for 8 and ends at 7.
    SetValue(m_value + (distance > 0.0f ? kPage : -kPage));
    Changed();
}

void ScrollBar::BeginDrag()
{
    m_dragging = true;
    SetHitSize(*m_dragArea, float(kDragAreaSize), float(kDragAreaSize));
}

void ScrollBar::Drag(int32_t x, int32_t y)
{
    if (!m_dragging)
        return;
    const float travel = Travel();
    // The pointer may be far outside the bar, but the thumb stops at the ends of its path.
    const float along = std::clamp(PointerAlong(x, y), -travel, travel);
    m_thumb->SetPositionVector(Vector3(0.0f, along, -1.0f));
    const float step = StepLength();
    if (step <= 0.0f)
        return;
    const float distance = along - ThumbSpot(m_value);
    // The value waits until the thumb is almost a whole step away. With steps of 20 and value 2 at
    // -30, a thumb at -11 changes nothing, while one at -10 gives 3. Without the 0.1 a distance of
    // exactly one step would not count, and the last value could not be reached from its
    // neighbour.
    if (std::fabs(distance) <= step - 0.1f)
        return;
    // A quick move can cross several steps at once: a distance of 50 with steps of 20 rounds to 3.
    // SetValue then puts the thumb on the new value's spot until the next move.
    SetValue(m_value + int32_t(std::round(distance / step)));
    Changed();
}

void ScrollBar::EndDrag(int32_t x, int32_t y)
{
    // A release without a drag in progress must not touch the pictures.
    if (!m_dragging)
        return;
    m_dragging = false;
    // Only while dragging does the area cover the screen: otherwise every
    // point would count as a hit on the interface.
    SetHitSize(*m_dragArea, 0.0f, 0.0f);
    // Pointer events were ignored during the drag, so each part is tested afresh against the place
    // of release.
    for (GUIComponent* part : {m_thumb.Get(), m_upButton.Get(), m_downButton.Get()})
        Highlight(*part, part->HitTest(x, y));
    // Drag may have left the thumb between two spots. The value was already reported there, so no
    // callback is needed.
    PlaceThumb();
}

// The part is told by its address; a component that is neither button gets the thumb's pictures.
void ScrollBar::Highlight(GUIComponent& part, bool on)
{
    const IntrusivePtr<EventAction>* pictures = &part == m_upButton.Get()     ? m_upPictures
                                                : &part == m_downButton.Get() ? m_downPictures
                                                                              : m_thumbPictures;
    part.ApplyEventAction(*pictures[on ? 1 : 0]);
}
