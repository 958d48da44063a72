#pragma once

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "core/IntrusivePtr.h"

// One element of a parsed XML tree. An element has no name of its own: its
// name is the one it was added under in its parent's children, so several
// children may share a name and the nameless root holds the document's
// top-level elements. Children are owned; the parent pointer is not, so a
// tree goes with its root's last handle.
class XMLElement : public RefCounted {
public:
    using Child = std::pair<std::string, IntrusivePtr<XMLElement>>;
    using Children = std::vector<Child>;
    using Attributes = std::map<std::string, std::string>;

    XMLElement() = default;
    // Frees any depth of descendants without recursion.
    ~XMLElement() override;
    XMLElement(const XMLElement&) = delete;
    XMLElement& operator=(const XMLElement&) = delete;

    // The first child of exactly that name (case counts), else null.
    IntrusivePtr<XMLElement> FindChild(const std::string& name) const;
    // Appends the child (not null) under name and makes this element its
    // parent.
    void AddChild(const std::string& name, IntrusivePtr<XMLElement> child);
    void RemoveChildren();
    // Removes the last child of that name, if there is one.
    void RemoveLastChild(const std::string& name);
    // Hands over the children, in order, leaving this element without any.
    Children TakeChildren();
    // Stores expat's null-terminated array of name, value pairs; a later
    // pair overwrites an earlier one of the same name.
    void SetAttributes(const char** attributes);
    void AppendText(const char* data, size_t length);

    // Resolves a dotted path ("hierarchy.Screen.Trade.Title") below this
    // element, taking the first child of each name. A missing last part
    // gives null quietly; a missing part before it is logged as an error.
    IntrusivePtr<XMLElement> GetByPath(const std::string& path) const;

    const Children& GetChildren() const { return m_children; }
    const Attributes& GetAttributes() const { return m_attributes; }
    // All character data that stood directly inside the element, white
    // space between children included, untrimmed.
    const std::string& GetText() const { return m_text; }
    // Null for a root.
    XMLElement* GetParent() const { return m_parent; }

private:
    void Orphan(XMLElement& child) const;

    Children m_children;
    Attributes m_attributes;
    std::string m_text;
    XMLElement* m_parent = nullptr;
};
