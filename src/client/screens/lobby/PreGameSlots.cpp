/*
 * Creates the buttons for the player slots of a game room and repaints them from the slot table.
 * BuildSlots makes the widgets, and ShowSlots fills them in after CountPlayers has found the
 * host's slot. The host's left button goes through SlotAction, which turns a decision into a
 * server request or into a drag; m_draggedSlot and m_dragPicture hold that drag between the press,
 * the release and the ban button. The handlers send requests and do not write m_slots themselves,
 * so a move or a closed slot shows up when ShowSlots runs on a changed table.
 */
#include "client/screens/lobby/PreGameScreen.h"

#include <algorithm>

#include "client/protocol/GameClient.h"
#include "client/protocol/UserConfig.h"
#include "client/screens/lobby/LobbyWidgets.h"
#include "client/screens/lobby/LocationListRow.h"
#include "client/screens/lobby/PreGameRules.h"
#include "client/units/PlayerTexts.h"
#include "core/Core.h"
#include "gui/LanguageManager.h"
#include "gui/RichText.h"
#include "scene/EngineApplication.h"
#include "scene/QuadGeometry.h"

namespace {

const char* const kSlotPicture = "/gui/component/playerslot.xml";
const char* const kEmptySlotPicture = "/gui/component/playerslot-empty.xml";
const char* const kHighlightPicture = "/gui/component/playerslot-highlight.xml";
const char* const kClosedPicture = "/gui/component/playerslot-closed.xml";
const char* const kClosedHighlightPicture = "/gui/component/playerslot-closed-hl.xml";
const char* const kEmptyHighlightPicture = "/gui/component/playerslot-empty-hl.xml";
const char* const kMouseClickSound = "/sound/mouseclick.ogg";

// Cursor kinds: the plain arrow, and the hand over what the host can move.
constexpr int32_t kPlainCursor = 0;
constexpr int32_t kHandCursor = 1;
// A player's line in a slot: the list font, within the slot's width.
constexpr int32_t kSlotFont = 1;
constexpr float kSlotLineWidth = 170.0f;
constexpr float kSmallButtonSize = 28.0f;

IntrusivePtr<EventAction> Showing(const IntrusivePtr<SceneNode>& node)
{
    return new EventAction(nullptr, nullptr, node);
}

// The small-button pictures serve wider buttons elsewhere; under a slot they
// are drawn at the button's own size.
IntrusivePtr<SceneNode> SmallButtonPicture(const char* file)
{
    IntrusivePtr<SceneNode> node = LobbyPicture(file);
    QuadGeometry quad = node->GetQuad();
    quad.boundWidth = kSmallButtonSize;
    quad.boundHeight = kSmallButtonSize;
    node->SetQuad(quad);
    return node;
}

// A small round button under a slot: its icon caption, hint and handler.
IntrusivePtr<GUIComponent> SmallButton(GUIComponent* slot, const IntrusivePtr<SceneNode>& picture,
                                       const IntrusivePtr<EventAction>& mouseIn,
                                       const IntrusivePtr<EventAction>& mouseOut, const char* icon,
                                       const std::string& hint, int32_t tag, GUIHandler handler)
{
    IntrusivePtr<GUIComponent> button = new GUIComponent(slot, picture, kComponentButton);
    button->SetEventAction(kEventMouseIn, mouseIn);
    button->SetEventAction(kEventMouseOut, mouseOut);
    button->SetCaption(icon);
    button->SetHint(hint);
    button->SetTag(tag);
    button->SetWidth(int32_t(kSmallButtonSize));
    button->SetHeight(int32_t(kSmallButtonSize));
    button->SetHandler(kEventClick, handler);
    return button;
}

} // namespace

// Without a "slotpanel" in the layout the button arrays stay unfilled, which is why ShowSlots
// tests each slot button before using it. The title and the two small buttons are children of the
// slot button, so their positions are relative to it.
void PreGameScreen::BuildSlots()
{
    IntrusivePtr<GUIComponent> panel = GetComponent("slotpanel");
    if (!panel)
        return;
    const LanguageManager& language = *LanguageManager::Instance();
    const IntrusivePtr<SceneNode> empty = LobbyPicture(kEmptySlotPicture);
    const IntrusivePtr<SceneNode> small = SmallButtonPicture("/gui/component/btn-small-create.xml");
    const IntrusivePtr<EventAction> smallIn = Showing(SmallButtonPicture("/gui/component/btn-small-mousein.xml"));
    const IntrusivePtr<EventAction> smallOut = Showing(SmallButtonPicture("/gui/component/btn-small-mouseout.xml"));
    for (int32_t slot = 0; slot < kGameSlots; ++slot) {
        IntrusivePtr<GUIComponent> button = new GUIComponent(panel.Get(), empty, kComponentButton);
        button->SetCaptionColour(kReadyColour, false);
        button->SetCaptionShadow(0, 0xFF000000, false);
        button->SetAlignment(kAlignLeft, kAlignCentre);
        // The tag is how a handler learns its slot: the handlers get just the component, and read
        // the slot index back with GetTag.
        button->SetTag(slot);
        button->SetWidth(190);
        button->SetHeight(22);
        button->SetOffset(88, 0);
        // The right button has its own handler, open to guests too. The left button is split into
        // press and release so that a player can be either clicked across or dragged from slot to
        // slot.
        button->SetHandler(kEventRightClick, &PreGameScreen::OnSlotClick);
        button->SetHandler(kEventMouseLeftPressed, &PreGameScreen::OnSlotPress);
        button->SetHandler(kEventMouseLeftReleased, &PreGameScreen::OnSlotRelease);
        m_slotButtons[size_t(slot)] = button;

        IntrusivePtr<GUIComponent> title = new GUIComponent(button.Get(), nullptr, kComponentLabel);
        title->SetName("slottitle");
        title->SetAlignment(kAlignLeft, kAlignCentre);
        title->SetPosition(-5.0f, -22.0f, -1.1f);
        title->SetFontIndex(0);
        title->SetCaptionColour(0xFFFFFFFF, false);
        title->SetCaptionShadow(0, 0xFF000000, false);
        title->SetCaption("Team" + std::to_string(slot));
        m_slotTitles[size_t(slot)] = title;

        m_kickButtons[size_t(slot)] =
            SmallButton(button.Get(), small, smallIn, smallOut, "#{btn_cancel}",
                        language.GetLocalText("Screen.PreGame.kick"), slot, &PreGameScreen::OnKickButton);
        m_kickButtons[size_t(slot)]->SetPosition(231.0f, 0.0f, -1.1f);
        m_infoButtons[size_t(slot)] = SmallButton(button.Get(), small, smallIn, smallOut, "#{btn_info}",
                                                  language.GetLocalText("playerinfo"), slot,
                                                  &PreGameScreen::OnPlayerInfo);
        // Beside the slot, which it moves with as its child.
        m_infoButtons[size_t(slot)]->SetPosition(201.0f, 0.0f, -1.1f);
    }
}

// Counts the occupied slots and, in the same pass, records the host's slot in m_hostSlot and asks
// for a ban of ignored players if the user's setting wants it. ShowSlots calls it first because
// the kick buttons, cursors and hints depend on m_hostSlot.
int32_t PreGameScreen::CountPlayers()
{
    const std::string& host = m_game.creator;
    // Every client in the room asks, host or not: the server decides whose request counts.
    const bool banIgnored = m_settings.IsOn(UserSettings::IgnoreGameJoin);
    std::array<std::string, kGameSlots> banned;
    int32_t count = 0;
    for (int32_t slot = 0; slot < kGameSlots; ++slot) {
        const IntrusivePtr<PlayerInfo>& player = m_slots.occupants[size_t(slot)];
        if (!player)
            continue;
        ++count;
        if (player->name == host)
            m_hostSlot = slot;
        // With the setting off, no name is collected, so the remembered list is emptied below.
        // Switching it on later therefore also covers ignored players who are already in the room.
        if (!banIgnored || !m_client.FindInPlayerList(player->name, GameClient::Ignored))
            continue;
        // Once per arrival: a redraw while the player is still here asks
        // nothing more of the server.
        banned[size_t(slot)] = player->name;
        // The name is looked up among the remembered names of all slots, not just its own: a
        // player who was asked about in slot 2 and now sits in slot 5 causes no second request.
        if (std::find(m_bannedIgnored.begin(), m_bannedIgnored.end(), player->name) == m_bannedIgnored.end())
            m_client.SendKickPlayer(player->name, true);
    }
    // The list is replaced, not extended. A player who has left drops out of it, so a later return
    // counts as a new arrival and is asked about again.
    m_bannedIgnored = banned;
    return count;
}

// Repaints everything that depends on the slot table. It works in passes: first reset every slot,
// then fill those within the player limit, then set the room's buttons, and last show the small
// buttons of occupied slots. Since each pass starts from the reset state, nothing from a former
// occupant is left behind.
void PreGameScreen::ShowSlots()
{
    const int32_t count = CountPlayers();
    // The sound marks a rise in the count, such as 3 to 4. If one player leaves and another
    // arrives between two calls, the count stays 4 and nothing is played. The window alert is
    // added when the application is not the active one.
    if (m_playerCount < count) {
        m_client.GetGuiLink().PlaySound("/sound/enter_combat.ogg");
        if (!Core::Instance()->IsActive())
            m_client.SetWindowAlert(true);
    }
    // Stored on a fall as well as on a rise; otherwise, after going from 4 to 3, the next arrival
    // would not count as a rise.
    m_playerCount = count;

    const IntrusivePtr<EventAction> occupied = Showing(LobbyPicture(kSlotPicture));
    const IntrusivePtr<EventAction> empty = Showing(LobbyPicture(kEmptySlotPicture));
    const IntrusivePtr<EventAction> highlight = Showing(LobbyPicture(kHighlightPicture));
    const IntrusivePtr<EventAction> closed = Showing(LobbyPicture(kClosedPicture));
    const IntrusivePtr<EventAction> closedHighlight = Showing(LobbyPicture(kClosedHighlightPicture));
    const IntrusivePtr<EventAction> emptyHighlight = Showing(LobbyPicture(kEmptyHighlightPicture));

    // Runs over kGameSlots, not just the player limit, so that slots beyond a lowered limit also
    // lose their caption, hint and small buttons. The pass further down fills slots below
    // maxPlayers again.
    for (int32_t slot = 0; slot < kGameSlots; ++slot) {
        GUIComponent* button = m_slotButtons[size_t(slot)].Get();
        if (button == nullptr)
            continue;
        button->SetCaption("");
        button->SetHint("");
        // Enabled for everybody: a guest's right click adds a name to the
        // chat; the left-button handlers act for the host alone.
        button->SetEnabled(true);
        button->SetCursor(m_isHost ? kHandCursor : kPlainCursor);
        button->SetEventAction(kEventMouseIn, nullptr);
        button->SetEventAction(kEventMouseOut, empty);
        // No null test is needed here: BuildSlots makes the kick and info buttons in the same step
        // as the slot button, which has just been checked.
        m_kickButtons[size_t(slot)]->SetVisible(false);
        m_infoButtons[size_t(slot)]->SetVisible(false);
    }

    const LanguageManager& language = *LanguageManager::Instance();
    const ServerTime* serverTime = m_client.GetServerTime().Get();
    const int32_t maxPlayers = GetMaxPlayers();
    const std::string& ownName = GetOwnName();
    for (int32_t slot = 0; slot < maxPlayers; ++slot) {
        GUIComponent* button = m_slotButtons[size_t(slot)].Get();
        if (button == nullptr)
            continue;
        const IntrusivePtr<PlayerInfo>& player = m_slots.occupants[size_t(slot)];
        if (player) {
            if (m_isHost) {
                button->SetEventAction(kEventMouseIn, highlight);
                button->SetEventAction(kEventMouseOut, occupied);
                // With one-slot teams the host's own slot keeps the plain cursor and gets no hint
                // about relocating; the other occupied slots do.
                if (m_oneSlotTeams && slot == m_hostSlot)
                    button->SetCursor(kPlainCursor);
                else
                    button->SetHint(language.GetLocalText("Screen.PreGame.clicktorelocate"));
            }
            // Playing the action by hand shows the resting picture at once, without waiting for
            // the mouse to leave. It has to follow the choice of the mouse-out action above.
            button->PlayEventAction("mouseout");
            const bool ready = m_slots.readyFlags[size_t(slot)] != 0;
            // The user's own ready flag is taken from the table here and used further down for the
            // ready and equipment buttons. If the own name is in no slot, m_ownReady keeps its
            // earlier value.
            if (player->name == ownName)
                m_ownReady = ready ? 1 : 0;
            const bool dragged = slot == m_draggedSlot;
            // Being dragged takes precedence over the ready colours, so a ready player who is
            // picked up is still drawn in the dragged colour, and with another shadow setting.
            button->SetCaptionColour(dragged ? kDraggedColour : ready ? kReadyColour : kNotReadyColour, false);
            button->SetCaptionShadow(dragged ? -1 : 0, 0xFF000000, false);
            button->SetCaption(BuildPlayerListLine(*player, kSlotFont, kSlotLineWidth, PlayerColourPlain,
                                                   m_client.GetPlayerListKind(player->name), serverTime));
            continue;
        }
        // In the slot table a negative state means closed. The requests to the server use other
        // values, 1 to open and 0 to close.
        const bool isClosed = m_slots.GetSlotState(slot) < 0;
        // Empty slots light up under the host's mouse, except during a drag in a room with
        // one-slot teams. In other rooms they keep lighting up while a player is carried over
        // them.
        if (m_isHost && (!m_oneSlotTeams || m_draggedSlot < 0))
            button->SetEventAction(kEventMouseIn, isClosed ? closedHighlight : emptyHighlight);
        if (isClosed) {
            button->SetCaption(language.GetLocalText("Screen.PreGame.slotclosed"));
            // Replaces the empty picture set by the reset pass, and must come before the play
            // below, which would otherwise show the closed slot as an empty one.
            button->SetEventAction(kEventMouseOut, closed);
        }
        button->PlayEventAction("mouseout");
        if (m_isHost && m_draggedSlot < 0) {
            if (isClosed)
                button->SetHint(language.GetLocalText("Screen.PreGame.clicktoopen"));
            else if (m_slots.CountOpenTeams(slot, m_teamSizes))
                button->SetHint(language.GetLocalText("Screen.PreGame.clicktoclose"));
        }
    }

    // Counted over the player limit, like the filling pass. The one result drives both the start
    // button and the message about players who are not ready.
    const RoomReadiness readiness = CountReadiness(m_slots, m_teamSizes, maxPlayers);
    if (m_isHost) {
        if (m_startButton) {
            m_startButton->SetEnabled(readiness.canStart);
            if (IntrusivePtr<GUIComponent> hint = m_startButton->FindComponent("starthint"))
                hint->SetVisible(readiness.canStart);
        }
    } else {
        if (m_readyButton) {
            // The caption names what a click would change to: a player who is not ready reads
            // "ready", and the other way round. The equipment button below is locked while the
            // player is ready.
            m_readyButton->SetEnabled(true);
            m_readyButton->SetCaption(
                language.GetLocalText(m_ownReady == 0 ? "Screen.PreGame.ready" : "Screen.PreGame.notready"));
            if (IntrusivePtr<GUIComponent> hint = m_readyButton->FindComponent("readyhint"))
                hint->SetVisible(m_ownReady == 0);
        }
        if (m_equipButton)
            m_equipButton->SetEnabled(m_ownReady == 0);
    }
    if (m_notReadyMessage)
        m_notReadyMessage->SetCaption(NotReadyMessage(readiness));
    // Hidden from guests, and from the host while he is dragging himself. Whether a visible button
    // can be pressed is a separate matter, set by ShowBanButton.
    if (m_banButton)
        m_banButton->SetVisible(m_isHost && m_draggedSlot != m_hostSlot);
    // The reset pass hid the small buttons, so just the occupied slots need handling. Everyone
    // gets the info button; the kick button is for the host, and not on his own slot.
    for (int32_t slot = 0; slot < maxPlayers; ++slot) {
        if (!m_slots.occupants[size_t(slot)] || !m_slotButtons[size_t(slot)])
            continue;
        m_kickButtons[size_t(slot)]->SetVisible(m_isHost && slot != m_hostSlot);
        m_infoButtons[size_t(slot)]->SetVisible(true);
    }
}

// Replaces the picture carried by the mouse: a slot index picks up the player there, and -1 puts
// the current one down. Callers must set m_draggedSlot first, because the ShowSlots at the end
// colours the dragged line from it.
void PreGameScreen::BuildPlayerSlot(int32_t slot)
{
    if (m_dragPicture) {
        // The sound of putting down belongs to a real end of the drag. When another slot is picked
        // up instead, the old picture goes silently and the pick-up sound follows.
        if (slot < 0)
            m_client.GetGuiLink().PlaySound("/sound/stuffput.ogg");
        DropDragPicture(m_dragPicture);
    }
    // An index out of range or an empty slot gives no new picture, but the ban button and the
    // slots are still refreshed below.
    const bool picked = slot >= 0 && slot < kGameSlots && m_slots.occupants[size_t(slot)];
    if (picked) {
        const PlayerInfo& player = *m_slots.occupants[size_t(slot)];
        m_dragPicture = new SceneNode();
        IntrusivePtr<SceneNode> picture = LobbyPicture(kSlotPicture);
        picture->SetAlignedPosition(Vector2(0.0f, 0.0f), kAlignCentre, kAlignCentre);
        IntrusivePtr<SceneNode> text(new SceneNode());
        LayoutRichText(BuildPlayerListLine(player, kSlotFont, kSlotLineWidth, PlayerColourPlain,
                                           m_client.GetPlayerListKind(player.name), m_client.GetServerTime().Get()),
                       text, kSlotFont, 0xFFFFFFFF, 0, 0xFF000000);
        text->SetPosition(Vector3(0.0f, -9.0f, -1.0f), true);
        picture->AddChild(text);
        m_dragPicture->AddChild(picture);
        // A layer above the room's own: on the screen's layer the buttons,
        // standing in front of their panels, were drawn over the player.
        m_dragPicture->SetLayer(GetLayer() + 1, true);
        // Starts at the last known mouse position, so the picture appears under the cursor at once
        // and not after the first movement.
        m_dragPicture->SetPosition(Vector3(float(m_mouseX), float(m_mouseY), 0.0f), true);
        EngineApplication::Instance()->AddNode(m_dragPicture, true, true);
        m_client.GetGuiLink().PlaySound("/sound/stuffget.ogg");
    }
    ShowBanButton(picked && slot != m_hostSlot);
    ShowSlots();
}

// Sets whether the ban button can be used; its visibility is up to ShowSlots. While disabled it
// carries a hover hint, and while enabled the hint component inside it is shown instead.
void PreGameScreen::ShowBanButton(bool enabled)
{
    if (!m_banButton)
        return;
    m_banButton->SetEnabled(enabled);
    m_banButton->SetHint(enabled ? "" : LanguageManager::Instance()->GetLocalText("Screen.PreGame.banplayer"));
    if (IntrusivePtr<GUIComponent> hint = m_banButton->FindComponent("hint"))
        hint->SetVisible(enabled);
}

// Ends a drag without moving anyone. The early return makes it harmless to call with nothing
// picked up, and keeps the put-down sound from playing then.
void PreGameScreen::CancelDrag()
{
    if (m_draggedSlot < 0)
        return;
    // Cleared before the redraw; otherwise the slot would be painted in the dragged colour again.
    m_draggedSlot = -1;
    BuildPlayerSlot(-1);
    ShowSlots();
}

// Carries out what DecideSlotAction chooses for the slot, given the table, the host's rights and
// any drag under way. Both the press and the release of the left button end up here.
void PreGameScreen::SlotAction(int32_t slot)
{
    const SlotDecision decision =
        DecideSlotAction(SlotRoom{m_slots, m_teamSizes, m_isHost != 0, m_oneSlotTeams != 0, m_hostSlot, m_draggedSlot},
                         slot);
    switch (decision.kind) {
    case SlotDecision::Move:
        m_client.SendMoveToSlot(uint8_t(decision.from), uint8_t(decision.to));
        // The drag ends as soon as the request is sent. The player is still drawn in the old slot
        // until the table itself changes.
        CancelDrag();
        break;
    case SlotDecision::PutBack:
        CancelDrag();
        break;
    case SlotDecision::PickUp:
        // Set before BuildPlayerSlot, which redraws the slots and needs to know which one is being
        // dragged.
        m_draggedSlot = decision.from;
        BuildPlayerSlot(decision.from);
        break;
    case SlotDecision::Open:
        m_client.SendSlotState(uint8_t(decision.to), 1);
        break;
    case SlotDecision::Close:
        m_client.SendSlotState(uint8_t(decision.to), 0);
        break;
    case SlotDecision::Nothing:
        break;
    }
}

// Remembers the slot of the press before acting on it, so that OnSlotRelease can weigh where the
// button went down against where it came up.
void PreGameScreen::OnSlotPress(IntrusivePtr<GUIComponent> component, int32_t, int32_t)
{
    PreGameScreen* screen = ScreenOf<PreGameScreen>(component);
    if (screen == nullptr || !screen->m_isHost)
        return;
    SlotPressed() = component->GetTag();
    screen->SlotAction(component->GetTag());
}

void PreGameScreen::OnSlotRelease(IntrusivePtr<GUIComponent> component, int32_t, int32_t)
{
    PreGameScreen* screen = ScreenOf<PreGameScreen>(component);
    if (screen == nullptr || !screen->m_isHost)
        return;
    // ReleaseActs decides from the two slots whether this release is an action of its own or just
    // the end of the press, which has already acted.
    if (ReleaseActs(component->GetTag(), SlotPressed()))
        screen->SlotAction(component->GetTag());
    // Forgotten even when the release did nothing, so that a later release is not paired with this
    // old press.
    SlotPressed() = kNoSlotPressed;
}

// Handles the right button, and is ignored during a drag. On an occupied slot it adds the player's
// name and a space to the chat input, for host and guest alike. On an empty slot it lets the host
// open a closed slot or close an open one.
void PreGameScreen::OnSlotClick(IntrusivePtr<GUIComponent> component, int32_t, int32_t)
{
    PreGameScreen* screen = ScreenOf<PreGameScreen>(component);
    const int32_t slot = component ? component->GetTag() : -1;
    if (screen == nullptr || screen->m_draggedSlot >= 0 || slot < 0 || slot >= kGameSlots)
        return;
    GuiLink& gui = screen->m_client.GetGuiLink();
    if (const IntrusivePtr<PlayerInfo>& player = screen->m_slots.occupants[size_t(slot)]) {
        if (screen->m_inputBox)
            AppendToInputBox(*screen->m_inputBox, player->name + " ");
        gui.PlaySound(kMouseClickSound);
        return;
    }
    if (!screen->m_isHost)
        return;
    gui.PlaySound(kMouseClickSound);
    if (screen->m_slots.GetSlotState(slot) < 0)
        screen->m_client.SendSlotState(uint8_t(slot), 1);
    else if (screen->m_slots.CountOpenTeams(slot, screen->m_teamSizes))
        screen->m_client.SendSlotState(uint8_t(slot), 0);
}

namespace {

// The player of the handler's slot, null for a slot without one.
IntrusivePtr<PlayerInfo> PlayerOfSlot(const TeamSlotTable& slots, int32_t slot)
{
    return slot >= 0 && slot < kGameSlots ? slots.occupants[size_t(slot)] : nullptr;
}

} // namespace

// Removes the player without a ban; the ban button passes true as the second argument instead. The
// host test is not made here but in ShowSlots, which shows this button to the host alone.
void PreGameScreen::OnKickButton(IntrusivePtr<GUIComponent> component, int32_t, int32_t)
{
    PreGameScreen* screen = ScreenOf<PreGameScreen>(component);
    if (screen == nullptr)
        return;
    if (const IntrusivePtr<PlayerInfo> player = PlayerOfSlot(screen->m_slots, component->GetTag()))
        screen->m_client.SendKickPlayer(player->name, false);
}

void PreGameScreen::OnPlayerInfo(IntrusivePtr<GUIComponent> component, int32_t, int32_t)
{
    PreGameScreen* screen = ScreenOf<PreGameScreen>(component);
    if (screen == nullptr)
        return;
    if (const IntrusivePtr<PlayerInfo> player = PlayerOfSlot(screen->m_slots, component->GetTag()))
        screen->m_client.SendWhois(player->name);
}

void PreGameScreen::OnBanButton(IntrusivePtr<GUIComponent> component, int32_t, int32_t)
{
    PreGameScreen* screen = ScreenOf<PreGameScreen>(component);
    // The host is never banned from his own room, whatever clicked the button.
    if (screen == nullptr || screen->m_draggedSlot < 0 || screen->m_draggedSlot == screen->m_hostSlot)
        return;
    // The player must be looked up and the request sent before CancelDrag, which resets
    // m_draggedSlot to -1 and with it loses who was meant.
    if (const IntrusivePtr<PlayerInfo> player = PlayerOfSlot(screen->m_slots, screen->m_draggedSlot))
        screen->m_client.SendKickPlayer(player->name, true);
    screen->CancelDrag();
    screen->m_client.GetGuiLink().PlaySound("/sound/stuffdropped.ogg");
}
