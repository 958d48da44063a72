#pragma once

#include <cstdint>
#include <vector>

#include "core/IntrusivePtr.h"
#include "gui/Screen.h"

class GameClient;
class LocationManager;

// The map of the worlds above the lobby: one button per world with its
// players and, while the level does not open it, a lock. Ok moves the player
// into the first area of the picked world; picking the own world keeps the
// own area.
class MapScreen : public Screen {
public:
    static constexpr const char* LayoutFile = "/gui/mapscreen.xml";
    static constexpr const char* LockFile = "/gui/component/lock.xml";

    // On the program's game client and locations.
    MapScreen();
    MapScreen(GameClient& client, const LocationManager& locations);
    ~MapScreen() override;

    // Picks a world; the own world picks the own area, another world its
    // first area. A world without areas, or none at all, is never picked.
    void SelectWorld(int16_t worldId);
    // Ok (a tag not 0) asks to enter the chosen area when it is not the own
    // one; both close the screen.
    void Confirm(bool ok);

    static void OnOkCancel(IntrusivePtr<GUIComponent> component, int32_t x, int32_t y);
    static void OnWorldClick(IntrusivePtr<GUIComponent> component, int32_t x, int32_t y);
    static void OnWorldMouseIn(IntrusivePtr<GUIComponent> component, int32_t x, int32_t y);
    static void OnWorldMouseOut(IntrusivePtr<GUIComponent> component, int32_t x, int32_t y);

    uint16_t GetCurrentArea() const { return m_currentArea; }
    int16_t GetCurrentWorld() const { return m_currentWorld; }
    uint16_t GetChosenArea() const { return m_chosenArea; }
    int16_t GetSelectedWorld() const { return m_selectedWorld; }
    const std::vector<IntrusivePtr<GUIComponent>>& GetWorldButtons() const { return m_worldButtons; }
    const IntrusivePtr<GUIComponent>& GetWorldSelector() const { return m_worldSelector; }

private:
    void BuildWorldButton(const struct LocationWorld& world, int16_t level);

    GameClient& m_client;
    const LocationManager& m_locations;
    uint16_t m_currentArea = 0;
    // -1 while the own area lies in no world: nothing is chosen then.
    int16_t m_currentWorld = -1;
    uint16_t m_chosenArea = 0;
    int16_t m_selectedWorld = -1;
    std::vector<IntrusivePtr<GUIComponent>> m_worldButtons;
    IntrusivePtr<GUIComponent> m_worldSelector;
    IntrusivePtr<GUIComponent> m_worldRoot;
};
