/*
 * Holds the shared look settings of the lists and the helpers their widgets use to build plain
 * pictures, detach from the screen and decide on selection. ListWidget copies the cell colours and
 * cursors when it is built.
 */
#include "gui/ListDefaults.h"

#include "gui/GUIComponent.h"
#include "gui/Screen.h"

uint32_t ListBackgroundColour = 0x55004488;
uint32_t ListOddCellColour = 0x22000000;
uint32_t ListEvenCellColour = 0x44000000;
int32_t ListCellInset = 2;
bool ListCellForceHint = true;
int32_t ListItemCursor = 1;
int32_t ListEmptyCellCursor = 0;
// Read at each ListWidget layout, so a change also reaches lists already built.
uint8_t ListDisabledItemAlpha = 170;
int32_t ListScrollBarWidth = 20;
int32_t TextListScrollBarWidth = 40;
uint32_t TextListShadowColour = 0xFF000000;

IntrusivePtr<SceneNode> MakePlainQuadNode(float width, float height, uint32_t colour, float z)
{
    QuadGeometry quad(width, height, -1.0f, -1.0f);
    quad.SetColour(colour);
    quad.colourAppliesToChild = false;
    IntrusivePtr<SceneNode> node = new SceneNode();
    node->SetQuad(quad);
    node->SetPositionXYZ(0.0f, 0.0f, z);
    return node;
}

namespace {
void ClearUserData(GUIComponent& component)
{
    // ForwardToWidget does nothing on null user data, so a component that outlives its widget
    // cannot call into it.
    component.SetUserData(nullptr);
    for (const IntrusivePtr<GUIComponent>& child : component.GetChildren())
        ClearUserData(*child);
}
} // namespace

void DetachWidget(const IntrusivePtr<GUIComponent>& top)
{
    if (top == nullptr)
        return;
    ClearUserData(*top);
    if (top->GetParent() != nullptr)
        top->GetParent()->RemoveChild(top);
    const IntrusivePtr<SceneNode>& node = top->GetNode();
    if (node != nullptr && node->GetParent() != nullptr)
        node->GetParent()->RemoveChild(node, true);
}

bool SelectsCell(int32_t event, const GUIComponent& cell)
{
    // A cell outside any screen has no button state to ask for and selects nothing.
    return event != kEventMouseOut && event != kEventChange && cell.GetScreen() != nullptr &&
           cell.GetScreen()->IsLeftDown();
}
