#pragma once

#include <string>

#include "core/IntrusivePtr.h"
#include "core/Vector.h"
#include "gui/ListItemData.h"
#include "scene/SceneNode.h"

// The dotted texture of the line that parts a lobby list.
extern const char* const LocationListLineTexture;

// The picture of a lobby list row: the mark-up line laid out in white
// without shadow at textPosition and, with separator, a dotted line of the
// width whose hot spot puts it along the row's top edge.
IntrusivePtr<SceneNode> BuildLocationListRow(const std::string& line, const Vector3& textPosition, bool separator,
                                             float lineWidth, const Vector2& lineHotSpot);

// A lobby list's entry that keeps its row's line and builds the row's
// picture (BuildLocationListRow) only while the row is in view, so that a
// list of tens of thousands of entries holds texts, not scene nodes. Entries
// whose line is costly to make make it in Line, also only in view.
class LocationListRowItem : public ListItemData {
public:
    LocationListRowItem(const std::string& line, const Vector3& textPosition, bool separator, float lineWidth,
                        const Vector2& lineHotSpot, const std::string& hint, int64_t value);

    IntrusivePtr<SceneNode> BuildNode() const override;
    // The row's mark-up line.
    virtual std::string Line() const { return m_line; }

private:
    std::string m_line;
    Vector3 m_textPosition;
    Vector2 m_lineHotSpot;
    float m_lineWidth;
    bool m_separator;
};

class GUIComponent;

// Appends to what the chat input holds, the caret at the end.
void AppendToInputBox(GUIComponent& inputBox, const std::string& text);
