/*
 * Building blocks for the lobby's screens: picture buttons, the chat's output and input, and the
 * input step used while dragging. Buttons are made in two steps, first the looks, which several
 * buttons can share, then each button with its handler. The chat and drag helpers keep no state of
 * their own; the caller passes in the input box, the list or the remembered input and gets it back
 * updated.
 */
#include "client/screens/lobby/LobbyWidgets.h"

#include "client/protocol/ChatLog.h"
#include "client/protocol/GameClient.h"
#include "client/units/GameTexts.h"
#include "core/WarningTally.h"
#include "gui/InputHistory.h"
#include "gui/InputManager.h"
#include "gui/KeyCodes.h"
#include "gui/TextList.h"
#include "scene/EngineApplication.h"
#include "scene/NodeFactory.h"
#include "scene/QuadGeometry.h"

IntrusivePtr<SceneNode> LobbyPicture(const std::string& file)
{
    IntrusivePtr<SceneNode> node = NodeFactory::Instance()->CreateNode(file.c_str());
    // Callers get a node either way: a picture that cannot be created becomes an empty node, so a
    // button can still be built.
    return node ? node : IntrusivePtr<SceneNode>(new SceneNode());
}

PanelButtonLooks MakePanelButtonLooks(const std::string& mouseInFile, const std::string& mouseOutFile)
{
    PanelButtonLooks looks;
    // Loaded before the actions, because the same node is both the button's resting picture and
    // what showOut brings back.
    looks.mouseOut = LobbyPicture(mouseOutFile);
    looks.showIn = new EventAction(nullptr, nullptr, LobbyPicture(mouseInFile));
    looks.showOut = new EventAction(nullptr, nullptr, looks.mouseOut);
    return looks;
}

IntrusivePtr<GUIComponent> MakePanelButton(GUIComponent* parent, const PanelButtonLooks& looks, int32_t size,
                                           GUIHandler handler)
{
    IntrusivePtr<GUIComponent> button = new GUIComponent(parent, looks.mouseOut, kComponentButton);
    button->SetEventAction(kEventMouseIn, looks.showIn);
    button->SetEventAction(kEventMouseOut, looks.showOut);
    // Enabling or disabling also restores the resting picture, so a button switched off under the
    // pointer does not keep its highlighted look.
    button->SetEventAction(kEventOnEnable, looks.showOut);
    button->SetEventAction(kEventOnDisable, looks.showOut);
    button->SetForceHint(true);
    button->SetWidth(size);
    button->SetHeight(size);
    button->SetHandler(kEventClick, handler);
    return button;
}

PanelButtonLooks GameTypeButtonLooks()
{
    return MakePanelButtonLooks("/gui/component/gametype-mousein.xml", "/gui/component/gametype-mouseout.xml");
}

IntrusivePtr<GUIComponent> MakeGameTypeButton(GUIComponent* parent, const PanelButtonLooks& looks, int32_t type,
                                              GUIHandler handler)
{
    IntrusivePtr<GUIComponent> button = MakePanelButton(parent, looks, 92, handler);
    // The tag carries the game type, so one handler can serve the buttons of all types and read
    // the type from the clicked one.
    button->SetTag(type);
    IntrusivePtr<GUIComponent> icon =
        new GUIComponent(button.Get(), LobbyPicture("/object/status/gametype" + std::to_string(type) + ".xml"),
                         kComponentPanel);
    icon->SetWidth(0);
    IntrusivePtr<GUIComponent> caption = new GUIComponent(button.Get(), nullptr, kComponentLabel);
    caption->SetPosition(0.0f, 56.0f, -1.0f);
    caption->SetWidth(0);
    caption->SetCaptionColour(0xFFFFFFFF, false);
    caption->SetCaptionShadow(0, 0xFF000000, false);
    caption->SetFontIndex(0);
    caption->SetCaption(FormatGameType(type));
    return button;
}

std::vector<std::string> ShowNextChatMessage(TextList* list, float width)
{
    // One call shows one message at most, so a caller with several waiting has to call again; an
    // empty result means that nothing was added.
    const IntrusivePtr<ChatMessage> message = ChatLog::Instance()->PopMessage();
    if (!message || list == nullptr)
        return {};
    // A server's line of unknown icon tags gives one warning, however many
    // rows it fills.
    WarningTally tally;
    std::vector<std::string> lines = message->Format(width, 0, true);
    list->AddLines(lines);
    return lines;
}

void SayTypedLine(GameClient& client, GUIComponent& inputBox, bool reply)
{
    // A reply typed as "hello" is sent as "/r hello", and that full line is also what goes into
    // the history.
    const std::string typed = reply ? "/r " + inputBox.GetCaption() : inputBox.GetCaption();
    bool refused = false;
    // When the client returns false, the box is left alone and the text stays for another try.
    if (client.SendTypedChat(typed, refused))
        TakeSentLine(inputBox, typed, refused);
}

void TakeSentLine(GUIComponent& inputBox, const std::string& typed, bool refused)
{
    // A refused line is cleared from the box like a sent one but is not remembered. A box without
    // a history is only cleared.
    if (!refused && inputBox.GetInputHistory())
        inputBox.GetInputHistory()->Add(typed);
    inputBox.SetCaption("");
}

// Compares the present input with what the last call left in memory, so it should run once per
// input step with the same memory object. Each remembered value is overwritten only after its
// comparison; the other way round, no change would ever be seen.
DragInputStep StepDragInput(InputManager& input, DragInputMemory& memory, GUIComponent* sayButton)
{
    DragInputStep step;
    // Moves the origin to pixel 400, 300: a pointer at 500, 200 becomes 100, -100.
    step.mouseX = input.GetMouseX() - 400;
    step.mouseY = input.GetMouseY() - 300;
    step.moved = step.mouseX != memory.mouseX || step.mouseY != memory.mouseY;
    memory.mouseX = step.mouseX;
    memory.mouseY = step.mouseY;

    const bool rightDown = input.GetMouse()->IsRightDown();
    // True only in the step where the button goes from down to up.
    step.rightReleased = !rightDown && memory.rightDown;
    memory.rightDown = rightDown;

    int32_t modifier = 0;
    const int32_t key = input.GetKeyboard()->GetPressedKey(modifier);
    // Return clicks the button when it is newly pressed; holding it down does not send again on
    // every step.
    if (key == KEY_RETURN && memory.key != KEY_RETURN && sayButton != nullptr)
        sayButton->Click(true);
    memory.key = key;
    return step;
}

// Works on the caller's own pointer and clears it, so a second call finds nothing and returns.
void DropDragPicture(IntrusivePtr<SceneNode>& picture)
{
    if (!picture)
        return;
    EngineApplication::Instance()->RemoveNode(picture, true, true, false);
    picture = nullptr;
}

void SetPictureColour(GUIComponent& component, uint32_t colour)
{
    if (const IntrusivePtr<SceneNode>& node = component.GetNode()) {
        // This is a copy, so the new colours take effect only through SetQuad. All corners get the
        // same value, which gives an even tint without a gradient; a component without a node is
        // left as it is.
        QuadGeometry quad = node->GetQuad();
        for (uint32_t& corner : quad.colours)
            corner = colour;
        node->SetQuad(quad);
    }
}
