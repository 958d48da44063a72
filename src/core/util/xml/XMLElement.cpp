#include "core/util/xml/XMLElement.h"

#include <iterator>

#include "core/Log.h"

namespace {
// While a tree is being freed, the handles of the children of every dying
// element wait here instead of being released inside that element's
// destructor; so a chain of any depth costs one level of nesting.
std::vector<IntrusivePtr<XMLElement>>* g_doomed = nullptr;
} // namespace

XMLElement::~XMLElement()
{
    std::vector<IntrusivePtr<XMLElement>> doomed;
    std::vector<IntrusivePtr<XMLElement>>& queue = g_doomed != nullptr ? *g_doomed : doomed;
    for (Child& child : m_children) {
        Orphan(*child.second);
        queue.push_back(std::move(child.second));
    }
    if (&queue != &doomed) {
        return;
    }
    g_doomed = &doomed;
    while (!doomed.empty()) {
        IntrusivePtr<XMLElement> next = std::move(doomed.back());
        doomed.pop_back();
        next.Reset();
    }
    g_doomed = nullptr;
}

IntrusivePtr<XMLElement> XMLElement::FindChild(const std::string& name) const
{
    for (const Child& child : m_children) {
        if (child.first == name) {
            return child.second;
        }
    }
    return nullptr;
}

void XMLElement::AddChild(const std::string& name, IntrusivePtr<XMLElement> child)
{
    child->m_parent = this;
    m_children.emplace_back(name, std::move(child));
}

void XMLElement::RemoveChildren()
{
    TakeChildren();
}

void XMLElement::RemoveLastChild(const std::string& name)
{
    for (auto it = m_children.rbegin(); it != m_children.rend(); ++it) {
        if (it->first == name) {
            Orphan(*it->second);
            m_children.erase(std::next(it).base());
            return;
        }
    }
}

XMLElement::Children XMLElement::TakeChildren()
{
    Children taken;
    taken.swap(m_children);
    for (const Child& child : taken) {
        Orphan(*child.second);
    }
    return taken;
}

void XMLElement::SetAttributes(const char** attributes)
{
    for (; attributes[0] != nullptr; attributes += 2) {
        m_attributes[attributes[0]] = attributes[1];
    }
}

void XMLElement::AppendText(const char* data, size_t length)
{
    m_text.append(data, length);
}

IntrusivePtr<XMLElement> XMLElement::GetByPath(const std::string& path) const
{
    // A loop rather than a call per part: a path of any length costs no stack.
    const XMLElement* element = this;
    size_t start = 0;
    for (size_t dot = path.find('.'); dot != std::string::npos; dot = path.find('.', start)) {
        std::string head = path.substr(start, dot - start);
        IntrusivePtr<XMLElement> child = element->FindChild(head);
        if (child == nullptr) {
            LogLine(LogLevel::Error) << "Resource path " << head << " not found.";
            return nullptr;
        }
        element = child.Get();
        start = dot + 1;
    }
    return element->FindChild(path.substr(start));
}

void XMLElement::Orphan(XMLElement& child) const
{
    // A child held elsewhere outlives this element; it must not keep
    // pointing at it.
    if (child.m_parent == this) {
        child.m_parent = nullptr;
    }
}
