#include "client/screens/lobby/LocationListRow.h"

#include "gui/GUIComponent.h"
#include "gui/RichText.h"
#include "scene/QuadGeometry.h"

const char* const LocationListLineTexture = "/texture/gui/screen/dot.png";

IntrusivePtr<SceneNode> BuildLocationListRow(const std::string& line, const Vector3& textPosition, bool separator,
                                             float lineWidth, const Vector2& lineHotSpot)
{
    IntrusivePtr<SceneNode> row(new SceneNode());
    IntrusivePtr<SceneNode> text(new SceneNode());
    LayoutRichText(line, text, 0, 0xFFFFFFFF, -1, 0xFF000000);
    text->SetPosition(textPosition, true);
    row->AddChild(text);
    if (separator) {
        IntrusivePtr<SceneNode> dots(new SceneNode());
        dots->SetTextureByName(LocationListLineTexture);
        QuadGeometry quad(lineWidth, 1.0f, -1.0f, -1.0f);
        quad.hotSpotX = lineHotSpot.x;
        quad.hotSpotY = lineHotSpot.y;
        dots->SetQuad(quad);
        row->AddChild(dots);
    }
    return row;
}

void AppendToInputBox(GUIComponent& inputBox, const std::string& text)
{
    const std::string caption = inputBox.GetCaption() + text;
    inputBox.SetCaption(caption);
    // Far enough past any text to reach its end; the caption is set again so
    // that the caret is drawn where it now stands.
    inputBox.MoveCursor(10000);
    inputBox.SetCaption(caption);
}
