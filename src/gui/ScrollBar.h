#pragma once

#include <cstdint>

#include "core/IntrusivePtr.h"
#include "core/RefCounted.h"
#include "core/Vector.h"
#include "gui/EventAction.h"
#include "gui/GUIComponent.h"

// The scroll bar of the lists: a track with a thumb and two arrow buttons,
// all components below the track, whose user data is the bar. The value
// runs from 0 (thumb at the up end) to the maximum. A bar wider than high
// lies along x, its pictures turned a quarter.
//
// The bar's components stay in the parent's tree while the bar lives; when
// it goes, they leave the tree. Hold the bar in an IntrusivePtr.
class ScrollBar : public RefCounted {
public:
    // Called after every change the player makes.
    using Callback = void (*)(IntrusivePtr<ScrollBar> bar);

    // Builds the parts below parent, which must belong to a screen.
    ScrollBar(GUIComponent* parent, float width, float height, Callback callback);
    ~ScrollBar() override;
    ScrollBar(const ScrollBar&) = delete;
    ScrollBar& operator=(const ScrollBar&) = delete;

    int32_t GetValue() const { return m_value; }
    // Clamped to 0..maximum; the thumb moves to the value's spot.
    void SetValue(int32_t value);
    int32_t GetRange() const { return m_maximum; }
    // A negative maximum counts as 0; the value is kept within the new range.
    void SetRange(int32_t maximum);
    void SetPosition(float x, float y, float z);
    void SetVisible(bool visible);
    void* GetOwner() const { return m_owner; }
    void SetOwner(void* owner) { m_owner = owner; }
    bool IsDragging() const { return m_dragging; }
    bool IsVertical() const { return m_vertical; }

    // The thumb's centre along the bar at a value, from the track's centre.
    float ThumbSpot(int32_t value) const;

    // What the components do (their handlers call these).
    // The value moves by delta, then the callback.
    void StepBy(int32_t delta);
    // A click on the track away from the thumb moves the value by a page.
    void Page(int32_t x, int32_t y);
    void BeginDrag();
    void Drag(int32_t x, int32_t y);
    void EndDrag(int32_t x, int32_t y);
    // Shows the normal or the highlighted picture of the up or down button or the thumb.
    void Highlight(GUIComponent& part, bool on);

    const IntrusivePtr<GUIComponent>& GetTrack() const { return m_track; }
    const IntrusivePtr<GUIComponent>& GetUpButton() const { return m_upButton; }
    const IntrusivePtr<GUIComponent>& GetDownButton() const { return m_downButton; }
    const IntrusivePtr<GUIComponent>& GetThumb() const { return m_thumb; }
    const IntrusivePtr<GUIComponent>& GetDragArea() const { return m_dragArea; }

private:
    // Parts lie along the track's y: a bar along x turns the track's picture
    // and with it the parts.
    // A square part of the bar below the track, placed along it; pictures
    // receives its normal and highlighted pictures from the two node files.
    IntrusivePtr<GUIComponent> MakePart(const char* file, const char* highlightFile, bool flip, float along,
                                        float z, IntrusivePtr<EventAction> (&pictures)[2]);
    // A node file's picture drawn across x along in the bar's frame.
    IntrusivePtr<SceneNode> MakePicture(const char* file, float across, float along, bool flip) const;
    float PointerAlong(int32_t x, int32_t y) const;
    // The track's length, less the thumb, over the maximum; 0 when the thumb cannot move.
    float StepLength() const;
    // How far the thumb's centre may go from the track's centre.
    float Travel() const;
    void PlaceThumb();
    void Changed();

    Callback m_callback = nullptr;
    int32_t m_maximum = 9;
    void* m_owner = nullptr;
    IntrusivePtr<GUIComponent> m_track;
    IntrusivePtr<GUIComponent> m_upButton;
    IntrusivePtr<GUIComponent> m_downButton;
    IntrusivePtr<GUIComponent> m_thumb;
    IntrusivePtr<GUIComponent> m_dragArea;
    int32_t m_value = 0;
    float m_width;
    float m_height;
    float m_thickness;
    float m_length;
    bool m_dragging = false;
    bool m_vertical;
    // The pictures of the arrow buttons and the thumb, normal and highlighted.
    IntrusivePtr<EventAction> m_upPictures[2];
    IntrusivePtr<EventAction> m_downPictures[2];
    IntrusivePtr<EventAction> m_thumbPictures[2];
};
