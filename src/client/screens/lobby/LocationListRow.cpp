#include "client/screens/lobby/LocationListRow.h"

#include "gui/GUIComponent.h"
#include "gui/RichText.h"
#include "scene/QuadGeometry.h"

const char* const LocationListLineTexture = "/texture/gui/screen/dot.png";

namespace {

// The solid part at the left of the dotted texture.
constexpr float kLineDashWidth = 4.0f;

} // namespace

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
        // The texture's solid dash stretched to the line's width; the hot
        // spot is in the texture's units.
        QuadGeometry quad(kLineDashWidth, 1.0f, lineWidth, 1.0f);
        quad.hotSpotX = lineWidth > 0.0f ? lineHotSpot.x * kLineDashWidth / lineWidth : 0.0f;
        quad.hotSpotY = lineHotSpot.y;
        dots->SetQuad(quad);
        row->AddChild(dots);
    }
    return row;
}

LocationListRowItem::LocationListRowItem(const std::string& line, const Vector3& textPosition, bool separator,
                                         float lineWidth, const Vector2& lineHotSpot, const std::string& hint,
                                         int64_t value)
    : ListItemData(nullptr, hint, int32_t(uint32_t(uint64_t(value))), int32_t(uint32_t(uint64_t(value) >> 32))),
      m_line(line), m_textPosition(textPosition), m_lineHotSpot(lineHotSpot), m_lineWidth(lineWidth),
      m_separator(separator)
{
}

IntrusivePtr<SceneNode> LocationListRowItem::BuildNode() const
{
    return BuildLocationListRow(Line(), m_textPosition, m_separator, m_lineWidth, m_lineHotSpot);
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
