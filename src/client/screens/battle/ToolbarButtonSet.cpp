#include "client/screens/battle/ToolbarButtonSet.h"

#include <algorithm>

#include "core/Log.h"

const std::vector<std::string>& ToolbarButtonSet::ControlNames()
{
    static const std::vector<std::string> names = {
        "value_ap",        "value_ap_counter", "weaponslot1",      "weaponslot2", "weaponslot2hint", "endbutton",
        "inventorybutton", "swapweaponbutton", "secondweaponicon", "inputbox",    "cinema",
    };
    return names;
}

ToolbarButtonSet::~ToolbarButtonSet()
{
    SetMinimapPicture(nullptr);
}

bool ToolbarButtonSet::SetControl(const std::string& name, const IntrusivePtr<GUIComponent>& control)
{
    const std::vector<std::string>& names = ControlNames();
    if (std::find(names.begin(), names.end(), name) == names.end()) {
        LogLine(LogLevel::Warning) << "Toolbar has no control named " << name;
        return false;
    }
    for (auto& kept : m_controls) {
        if (kept.first == name) {
            kept.second = control;
            return true;
        }
    }
    m_controls.emplace_back(name, control);
    return true;
}

IntrusivePtr<GUIComponent> ToolbarButtonSet::GetControl(const std::string& name) const
{
    for (const auto& kept : m_controls) {
        if (kept.first == name)
            return kept.second;
    }
    return nullptr;
}

void ToolbarButtonSet::SetMinimapPicture(const IntrusivePtr<SceneNode>& picture)
{
    if (m_minimapPicture && m_minimapPicture != picture)
        m_minimapPicture->Expire(true);
    m_minimapPicture = picture;
}
