#pragma once

#include <string>

// The texts and icon of a prototype shown in lists and hints: language keys
// of its name and description, and its icon's name in the icon set.
class ProtoText {
public:
    // The language's texts of the keys; empty for an empty key.
    std::string GetLocalName() const;
    std::string GetLocalDescription() const;
    // "#{icon}", or "#{icon_s}" for the small one; empty without an icon.
    std::string GetIconMarkup(bool small) const;

    const std::string& GetNameKey() const { return m_nameKey; }
    const std::string& GetDescriptionKey() const { return m_descriptionKey; }
    const std::string& GetIcon() const { return m_icon; }

protected:
    std::string m_nameKey;
    std::string m_descriptionKey;
    std::string m_icon;
};
