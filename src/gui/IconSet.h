#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "core/IntrusivePtr.h"
#include "core/RefCounted.h"
#include "core/Vector.h"
#include "core/util/xml/XMLElement.h"
#include "gui/NamedRegistry.h"
#include "scene/SceneNode.h"

// A small named picture that texts show inline and lists place beside
// their entries: a template node, scaled to the text's line unless it has
// a fixed size, tinted with the text's colour unless it has a fixed colour.
class Icon : public RefCounted {
public:
    Icon() = default;

    // Reads an "icon" element of an icon-set file; later children overwrite
    // earlier ones, so a second "node" replaces the first. fileName names the
    // set in the node reader's messages.
    void Load(const XMLElement& element, const std::string& fileName);

    // A copy of the template; null without one.
    IntrusivePtr<SceneNode> CreateNode() const;
    // The template's bound size; one line high, keeping the aspect, unless
    // the size is fixed or the line height is 0.
    Vector2 GetSize(float lineHeight) const;
    // The node as a text shows it, with a shadow child unless the shadow type
    // is -1; null without a template.
    IntrusivePtr<SceneNode> BuildNode(uint32_t colour, float lineHeight, int32_t shadowType,
                                      uint32_t shadowColour) const;

    const std::string& GetName() const { return m_name; }
    void SetName(const std::string& name) { m_name = name; }
    bool IsFixedSize() const { return m_fixedSize; }
    void SetFixedSize(bool fixed) { m_fixedSize = fixed; }
    bool IsFixedColour() const { return m_fixedColour; }
    void SetFixedColour(bool fixed) { m_fixedColour = fixed; }
    const IntrusivePtr<SceneNode>& GetTemplate() const { return m_template; }
    void SetTemplate(const IntrusivePtr<SceneNode>& node) { m_template = node; }

private:
    std::string m_name;
    bool m_fixedSize = false;
    bool m_fixedColour = false;
    IntrusivePtr<SceneNode> m_template;
};

// The program's one registry of icons, filled from the language's icon-set files.
class IconSet : public NamedRegistry<Icon> {
public:
    // Made on first use, gone at exit.
    static IconSet* RegistryInstance();

    // Adds the icons of an icon-set file, replacing icons of the same names;
    // false, with an error line, when the file is unreadable or not an icon set.
    bool Load(const std::string& path);

    // A new node showing the icon; null, with a warning, for an unknown name.
    IntrusivePtr<SceneNode> GetIconNode(std::string_view name, uint32_t colour, float lineHeight, int32_t shadowType,
                                        uint32_t shadowColour) const;
};
