#pragma once

#include <string>
#include <utility>
#include <vector>

#include "core/IntrusivePtr.h"
#include "core/RefCounted.h"
#include "gui/GUIComponent.h"
#include "gui/TextList.h"
#include "scene/SceneNode.h"

// The battle screen's action panel: the toolbar component, the named
// controls around it (action points, weapon slots, the end, inventory and
// swap buttons, the chat input line, the cinema bar), the player list and
// the minimap picture now shown.
class ToolbarButtonSet : public RefCounted {
public:
    // The layout's names of the controls the set holds, in binding order.
    static const std::vector<std::string>& ControlNames();

    explicit ToolbarButtonSet(const IntrusivePtr<GUIComponent>& toolbar) : m_toolbar(toolbar) {}
    // Expires the minimap picture.
    ~ToolbarButtonSet() override;
    ToolbarButtonSet(const ToolbarButtonSet&) = delete;
    ToolbarButtonSet& operator=(const ToolbarButtonSet&) = delete;

    const IntrusivePtr<GUIComponent>& GetToolbar() const { return m_toolbar; }
    // Keeps a control under its layout name; a name outside ControlNames is
    // refused, with a warning.
    bool SetControl(const std::string& name, const IntrusivePtr<GUIComponent>& control);
    // Null for a control the layout lacks.
    IntrusivePtr<GUIComponent> GetControl(const std::string& name) const;

    void SetPlayerList(const IntrusivePtr<TextList>& list) { m_playerList = list; }
    const IntrusivePtr<TextList>& GetPlayerList() const { return m_playerList; }
    // The new picture replaces the old one, which expires with its children.
    void SetMinimapPicture(const IntrusivePtr<SceneNode>& picture);
    const IntrusivePtr<SceneNode>& GetMinimapPicture() const { return m_minimapPicture; }

private:
    IntrusivePtr<GUIComponent> m_toolbar;
    std::vector<std::pair<std::string, IntrusivePtr<GUIComponent>>> m_controls;
    IntrusivePtr<TextList> m_playerList;
    IntrusivePtr<SceneNode> m_minimapPicture;
};
