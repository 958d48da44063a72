/*
 * Resolves a prototype's language keys into text and builds its icon markup, giving an empty
 * string where the key or icon name is empty.
 */
#include "client/items/ProtoText.h"

#include "gui/LanguageManager.h"

namespace {

std::string LocalText(const std::string& key)
{
    return key.empty() ? std::string() : LanguageManager::Instance()->GetLocalText(key);
}

} // namespace

std::string ProtoText::GetLocalName() const
{
    return LocalText(m_nameKey);
}

std::string ProtoText::GetLocalDescription() const
{
    return LocalText(m_descriptionKey);
}

std::string ProtoText::GetIconMarkup(bool small) const
{
    if (m_icon.empty()) {
        return std::string();
    }
    // An icon named "hp" gives "#{hp}", or "#{hp_s}" when small.
    return "#{" + m_icon + (small ? "_s}" : "}");
}
