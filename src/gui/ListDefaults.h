#pragma once

#include <cstdint>

#include "core/IntrusivePtr.h"
#include "gui/EventAction.h"
#include "gui/GUIComponent.h"
#include "scene/SceneNode.h"

// Process-wide looks of the lists; screens may change them before they build
// their lists (and set them back when others should not follow).
extern uint32_t ListBackgroundColour;
// Cells whose row + column is odd or even.
extern uint32_t ListOddCellColour;
extern uint32_t ListEvenCellColour;
// A cell's hit size is the cell size minus this.
extern int32_t ListCellInset;
// Cells show their hint even while disabled.
extern bool ListCellForceHint;
// The pointer over a cell with an item and over an empty cell (0 arrow, 1 hand).
extern int32_t ListItemCursor;
extern int32_t ListEmptyCellCursor;
// The alpha of item pictures while their list is disabled.
extern uint8_t ListDisabledItemAlpha;
extern int32_t ListScrollBarWidth;
extern int32_t TextListScrollBarWidth;
// The shadow colour of a text list's lines.
extern uint32_t TextListShadowColour;

// An untextured quad of the size and colour at (0, 0, z), hot spot in its
// middle; its colour does not pass to the children (the pictures shown on it).
IntrusivePtr<SceneNode> MakePlainQuadNode(float width, float height, uint32_t colour, float z);

// Takes a widget's top component out of its parent and its picture out of
// the parent's picture, and clears the user data of the component and its
// descendants, so that nothing reaches the widget once it is gone.
void DetachWidget(const IntrusivePtr<GUIComponent>& top);

// Whether a pointer event of a cell selects it: pressing or dragging over
// the cells selects, so the left button is down in the input step of the
// cell's screen and the pointer is over the cell. The cell the pointer has
// just left is not: a jump that presses the button lands on another cell
// or component in the same step.
bool SelectsCell(int32_t event, const GUIComponent& cell);

// Hands an event of a widget's component to the widget in its user data.
// This one handle keeps the widget alive while a handler of its owner runs
// and may drop the owner's handle; Dispatch takes none of its own, so the
// compiler sees that no release inside it can be the last.
template <class Widget, int32_t Event>
void ForwardToWidget(IntrusivePtr<GUIComponent> component, int32_t, int32_t)
{
    if (Widget* widget = static_cast<Widget*>(component->GetUserData())) {
        const IntrusivePtr<Widget> keep(widget);
        keep->Dispatch(Event, *component);
    }
}

// Forwards the pointer events of a cell or row to its widget.
template <class Widget>
void ForwardPointerEvents(GUIComponent& component)
{
    component.SetHandler(kEventClick, &ForwardToWidget<Widget, kEventClick>);
    component.SetHandler(kEventRightClick, &ForwardToWidget<Widget, kEventRightClick>);
    component.SetHandler(kEventMouseIn, &ForwardToWidget<Widget, kEventMouseIn>);
    component.SetHandler(kEventMouseOut, &ForwardToWidget<Widget, kEventMouseOut>);
    component.SetHandler(kEventMouseMove, &ForwardToWidget<Widget, kEventMouseMove>);
    component.SetHandler(kEventMouseLeftPressed, &ForwardToWidget<Widget, kEventMouseLeftPressed>);
    component.SetHandler(kEventMouseLeftReleased, &ForwardToWidget<Widget, kEventMouseLeftReleased>);
    component.SetHandler(kEventDoubleClick, &ForwardToWidget<Widget, kEventDoubleClick>);
}

// Forwards the wheel over a widget's own component.
template <class Widget>
void ForwardWheelEvents(GUIComponent& component)
{
    component.SetHandler(kEventWheelForward, &ForwardToWidget<Widget, kEventWheelForward>);
    component.SetHandler(kEventWheelBack, &ForwardToWidget<Widget, kEventWheelBack>);
}
