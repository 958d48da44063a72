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

class GameClient;
class GUIComponent;
class TextList;

// Appends to what the chat input holds, the caret at the end.
void AppendToInputBox(GUIComponent& inputBox, const std::string& text);

// Shows the next line of the chat log in a chat panel, in its rows of the
// width; a line the log drops or a missing panel shows nothing. One line per
// call keeps a burst of chat from stalling a frame.
void ShowNextChatMessage(TextList* list, float width);

// Sends the typed line of a chat input ("/r " in front with reply); once it
// went, or the word filter took it, the box empties, and only a line that
// went joins the box's history.
void SayTypedLine(GameClient& client, GUIComponent& inputBox, bool reply);
void TakeSentLine(GUIComponent& inputBox, const std::string& typed, bool refused);
