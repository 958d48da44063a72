#pragma once

#include <cstdint>
#include <string>

#include "core/IntrusivePtr.h"
#include "core/RefCounted.h"
#include "scene/SceneNode.h"
#include "sound/BaseSound.h"
#include "sound/PlayList.h"

class GUIComponent;

// Event indexes. The names of 15 to 17 do not describe their triggers: 15 is
// the double click, 16 the wheel forward, 17 the wheel back, whose empty name
// no layout file can bind.
enum GUIEvent : int32_t {
    kEventNone = 0,
    kEventClick = 1,
    kEventRightClick = 2,
    kEventMouseIn = 3,
    kEventMouseOut = 4,
    kEventMouseMove = 5,
    kEventMouseLeftPressed = 6,
    kEventMouseLeftReleased = 7,
    kEventChange = 8,
    kEventCreate = 9,
    kEventDestroy = 10,
    kEventOnEnable = 11,
    kEventOnDisable = 12,
    kEventOnShow = 13,
    kEventOnHide = 14,
    kEventDoubleClick = 15,
    kEventWheelForward = 16,
    kEventWheelBack = 17,
};

const int32_t kEventCount = 18;

// The name that actions are bound by; "" outside 0 to 17.
const char* EventName(int32_t index);

// A screen's logic for one event of a component, bound by the event's index.
using GUIHandler = void (*)(IntrusivePtr<GUIComponent> component, int32_t x, int32_t y);

// What a component does when an event fires: a new picture made from the
// node, and an optional sound or playlist.
class EventAction : public RefCounted {
public:
    EventAction(const IntrusivePtr<BaseSound>& sound, const IntrusivePtr<PlayList>& playlist,
                const IntrusivePtr<SceneNode>& node)
        : sound(sound), playlist(playlist), node(node)
    {
    }

    IntrusivePtr<BaseSound> sound;
    IntrusivePtr<PlayList> playlist;
    IntrusivePtr<SceneNode> node;
};
