#pragma once

#include <string>

#include "core/IntrusivePtr.h"
#include "core/Vector.h"
#include "scene/SceneNode.h"

// The dotted texture of the line that parts a lobby list.
extern const char* const LocationListLineTexture;

// The picture of a lobby list row: the mark-up line laid out in white
// without shadow at textPosition and, with separator, a dotted line of the
// width whose hot spot puts it along the row's top edge.
IntrusivePtr<SceneNode> BuildLocationListRow(const std::string& line, const Vector3& textPosition, bool separator,
                                             float lineWidth, const Vector2& lineHotSpot);

class GUIComponent;

// Appends to what the chat input holds, the caret at the end.
void AppendToInputBox(GUIComponent& inputBox, const std::string& text);
