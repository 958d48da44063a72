/*
 * Shows the worlds as buttons on a map and asks to move the player when another world is
 * confirmed. The constructor reads the player's area and level from the profile, builds the world
 * buttons and then marks the own world. A click reaches SelectWorld through the world id in the
 * button's tag and changes just the choice and the marker. Nothing is sent until Confirm, which
 * compares the chosen area with the own one and then closes the screen.
 */
#include "client/screens/lobby/MapScreen.h"

#include "client/levelgen/LocationManager.h"
#include "client/protocol/GameClient.h"
#include "client/screens/lobby/LobbyWidgets.h"
#include "client/screens/lobby/LocationPageRules.h"
#include "core/Log.h"
#include "gui/LanguageManager.h"
#include "gui/RichText.h"
#include "scene/QuadGeometry.h"

namespace {

constexpr float kWorldPictureSize = 85.0f;
// From the world's middle to the lock's: half the picture less half the
// lock's 28 pixels.
constexpr float kLockRise = -28.0f;

// The top byte is the opacity: 00 leaves an open world's picture clear, AA lays a dense black over
// a locked one and 77 a thinner yellow under the mouse.
constexpr uint32_t kOpenColour = 0x00FFFFFF;
constexpr uint32_t kLockedColour = 0xAA000000;
constexpr uint32_t kHoverColour = 0x77FFFF00;
constexpr int32_t kWorldFont = 1;

} // namespace

MapScreen::MapScreen() : MapScreen(*GameClient::Instance(), *LocationManager::Instance()) {}

// Both references are kept, so the client and the locations must outlive the screen. Without a
// profile the area is 0 and the level 1.
MapScreen::MapScreen(GameClient& client, const LocationManager& locations) : m_client(client), m_locations(locations)
{
    if (!Load(LayoutFile))
        return;
    SetHandler("okbutton", kEventClick, &MapScreen::OnOkCancel);
    SetHandler("cancelbutton", kEventClick, &MapScreen::OnOkCancel);
    const IntrusivePtr<PlayerProfile>& profile = client.GetLobbyData().profile;
    m_currentArea = profile ? uint16_t(profile->areaId) : 0;
    m_chosenArea = m_currentArea;
    if (const IntrusivePtr<LocationWorld> world = locations.FindWorldOfArea(m_currentArea))
        m_currentWorld = world->id;
    m_worldRoot = GetComponent("worldroot");
    m_worldSelector = GetComponent("worldselector");
    if (m_worldSelector)
        m_worldSelector->SetVisible(false);
    if (m_worldRoot && m_worldRoot->GetNode() && !locations.GetZone().childTextureBg.empty())
        m_worldRoot->GetNode()->SetTextureByName(locations.GetZone().childTextureBg);
    // Without the root there is nothing to hang buttons on; the chosen and the own area stay
    // equal, so ok merely closes.
    if (!m_worldRoot)
        return;
    const int16_t level = profile ? profile->level : 1;
    for (const IntrusivePtr<LocationWorld>& world : locations.GetWorlds())
        BuildWorldButton(*world, level);
    // Must follow the loop, since SelectWorld looks through m_worldButtons for the one to put the
    // marker on.
    SelectWorld(m_currentWorld);
}

MapScreen::~MapScreen() = default;

// The level decides once whether the world is open, and that answer drives the enabled state,
// colour, hint and lock together. The lock and the players' count hang on the root's node, not on
// the button, so they have to be placed from the button's position.
void MapScreen::BuildWorldButton(const LocationWorld& world, int16_t level)
{
    IntrusivePtr<SceneNode> picture(new SceneNode());
    if (!m_locations.GetZone().childTextureZone.empty())
        picture->SetTextureByName(m_locations.GetZone().childTextureZone);
    // An 85 x 85 cell of the sheet, drawn at its own size so that every
    // world's picture stays inside the map.
    QuadGeometry quad(kWorldPictureSize, kWorldPictureSize, kWorldPictureSize, kWorldPictureSize);
    // An open world's picture is clear until hovered; its name must show.
    quad.colourAppliesToChild = false;
    quad.textureX = world.zone.textureOffset.x;
    quad.textureY = world.zone.textureOffset.y;
    picture->SetQuad(quad);
    IntrusivePtr<GUIComponent> button = new GUIComponent(m_worldRoot.Get(), picture, kComponentButton);
    // Read back by OnWorldClick and compared in SelectWorld, so it must be the world's id.
    button->SetTag(world.id);
    button->SetFontIndex(kWorldFont);
    button->SetWidth(int32_t(world.zone.buttonBounds.x));
    button->SetHeight(int32_t(world.zone.buttonBounds.y));
    button->SetOffset(int32_t(world.zone.buttonOffset.x), int32_t(world.zone.buttonOffset.y));
    button->SetPosition(world.zone.position.x, world.zone.position.y, -2.0f);
    button->SetForceHint(true);
    const bool open = IsWorldOpen(world, level);
    button->SetEnabled(open);
    button->SetHandler(kEventClick, &MapScreen::OnWorldClick);
    button->SetHandler(kEventMouseIn, &MapScreen::OnWorldMouseIn);
    button->SetHandler(kEventMouseOut, &MapScreen::OnWorldMouseOut);
    SetPictureColour(*button, open ? kOpenColour : kLockedColour);
    const std::string name =
        world.hintReference.empty() ? "" : LanguageManager::Instance()->GetLocalText(world.hintReference);
    button->SetHint(BuildWorldHint(name, !open, world.GetMinRequiredLevel()));
    // The name stands on the world; its players' count below it.
    button->SetCaptionColour(0xFFFFFFFF, false);
    button->SetCaptionShadow(1, 0xFF000000, false);
    // Escaped so that characters of the name are not taken for markup.
    button->SetCaption(EscapeMarkup(name));
    const IntrusivePtr<SceneNode>& rootNode = m_worldRoot->GetNode();
    // Read after SetPosition, with a depth of -2: the lock then ends at -3 and the players' count
    // at -5.
    const Vector3 at = button->GetPosition();
    if (!open && rootNode) {
        IntrusivePtr<SceneNode> lock = LobbyPicture(LockFile);
        // On the map's layer, as the players' count: the button's picture has
        // none of its own yet. In the top of the world's picture, above the
        // name, which it would hide in the middle.
        lock->SetLayer(rootNode->GetLayer(), true);
        lock->SetPosition(at + Vector3(0.0f, kLockRise, -1.0f), true);
        rootNode->AddChild(lock);
    }
    if (rootNode) {
        IntrusivePtr<SceneNode> players(new SceneNode());
        LayoutRichText("#[@0]" + BuildWorldPlayersText(world.SumAreaCount()), players, kWorldFont, 0xFFFFFFFF, 1,
                       0xFF000000);
        players->SetLayer(rootNode->GetLayer(), true);
        players->SetPosition(at + Vector3(0.0f, 20.0f, -3.0f), true);
        // The laid-out block starts where it stands: centred, the count
        // stays on the world's picture like the name above it.
        players->SetAlignedPosition(Vector2(at.x, at.y + 20.0f), kAlignCentre, -1);
        rootNode->AddChild(players);
    }
    m_worldButtons.push_back(button);
}

// Both guards come before any change, so a refused id leaves the earlier choice standing and
// front() has an element to return. The level is not checked here, so the own world is marked even
// when its button is locked.
void MapScreen::SelectWorld(int16_t worldId)
{
    const IntrusivePtr<LocationWorld> world = m_locations.FindWorld(worldId);
    if (!world || world->areas.empty())
        return;
    m_selectedWorld = worldId;
    // With own area 14, picking another world and then the own one gives 14 again, and Confirm has
    // nothing to send.
    m_chosenArea = worldId == m_currentWorld ? m_currentArea : world->areas.front()->id;
    for (const IntrusivePtr<GUIComponent>& button : m_worldButtons) {
        if (button->GetTag() != worldId || !m_worldSelector)
            continue;
        m_worldSelector->SetVisible(true);
        m_worldSelector->SetPositionVector(button->GetPosition() + Vector3(0.0f, 0.0f, -1.0f));
    }
}

void MapScreen::Confirm(bool ok)
{
    // A player whose own area lies in no world sends nothing, whichever world is picked.
    if (ok && m_currentWorld >= 0 && m_chosenArea != m_currentArea)
        m_client.SendEnterLocation(int16_t(m_chosenArea));
    Close(nullptr);
}

// Serves both buttons. Their tags are not set in this class, so the layout must give cancel a 0
// and ok another number.
void MapScreen::OnOkCancel(IntrusivePtr<GUIComponent> component, int32_t, int32_t)
{
    if (MapScreen* screen = ScreenOf<MapScreen>(component))
        screen->Confirm(component->GetTag() != 0);
}

void MapScreen::OnWorldClick(IntrusivePtr<GUIComponent> component, int32_t, int32_t)
{
    if (MapScreen* screen = ScreenOf<MapScreen>(component))
        screen->SelectWorld(int16_t(component->GetTag()));
}

void MapScreen::OnWorldMouseIn(IntrusivePtr<GUIComponent> component, int32_t, int32_t)
{
    SetPictureColour(*component, kHoverColour);
}

// Returns to the clear tint of an open world; locked buttons are disabled in BuildWorldButton.
void MapScreen::OnWorldMouseOut(IntrusivePtr<GUIComponent> component, int32_t, int32_t)
{
    SetPictureColour(*component, kOpenColour);
}
