#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/IntrusivePtr.h"
#include "gui/EventAction.h"
#include "gui/GUIComponent.h"
#include "scene/SceneNode.h"

class GameClient;
class InputManager;
class TextList;

// Pieces the lobby's screens share: pictures, the game-type buttons and the
// chat panel with its input line.

// The node file's picture; an empty node when the file does not load, so a
// missing picture leaves a blank instead of a missing component.
IntrusivePtr<SceneNode> LobbyPicture(const std::string& file);

// The event actions of a square panel button: the mouse-in picture while
// the mouse is over it, the mouse-out one otherwise.
struct PanelButtonLooks {
    IntrusivePtr<SceneNode> mouseOut;
    IntrusivePtr<EventAction> showIn;
    IntrusivePtr<EventAction> showOut;
};
PanelButtonLooks MakePanelButtonLooks(const std::string& mouseInFile, const std::string& mouseOutFile);
// A square panel button with those looks, showing its hint even while
// disabled, with a click handler.
IntrusivePtr<GUIComponent> MakePanelButton(GUIComponent* parent, const PanelButtonLooks& looks, int32_t size,
                                           GUIHandler handler);
// A game-type button (92 wide) of the type: its icon and the type's name.
IntrusivePtr<GUIComponent> MakeGameTypeButton(GUIComponent* parent, const PanelButtonLooks& looks, int32_t type,
                                              GUIHandler handler);
// The looks of the game-type buttons.
PanelButtonLooks GameTypeButtonLooks();

// Shows the next line of the chat log in a chat panel, in its rows of the
// width; a line the log drops or a missing panel shows nothing. One line per
// call keeps a burst of chat from stalling a frame. The lines it added.
std::vector<std::string> ShowNextChatMessage(TextList* list, float width);
// Sends the typed line of a chat input ("/r " in front with reply); once it
// went, or the word filter took it, the box empties, and only a line that
// went joins the box's history.
void SayTypedLine(GameClient& client, GUIComponent& inputBox, bool reply);
void TakeSentLine(GUIComponent& inputBox, const std::string& typed, bool refused);

// The pointer and keys of a screen that drags pictures and has a chat line,
// remembered from one input step to the next by all screens of its class.
struct DragInputMemory {
    int32_t mouseX = 0;
    int32_t mouseY = 0;
    bool rightDown = false;
    int32_t key = 0;
};
// One input step against that memory: the pointer from the screen's centre,
// whether it moved, and whether the right button was let go; Enter newly
// pressed clicks the say button (when there is one), so the line goes as by
// a click.
struct DragInputStep {
    int32_t mouseX;
    int32_t mouseY;
    bool moved;
    bool rightReleased;
};
DragInputStep StepDragInput(InputManager& input, DragInputMemory& memory, GUIComponent* sayButton);
// Takes the picture on the mouse out of the scene at once and forgets it;
// nothing for none.
void DropDragPicture(IntrusivePtr<SceneNode>& picture);
// Sets all four corners of the component's picture to the colour (the world
// and area buttons' open, locked and hover looks).
void SetPictureColour(GUIComponent& component, uint32_t colour);
