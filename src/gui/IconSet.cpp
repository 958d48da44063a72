/*
 * Reads named icons from XML and builds scene nodes from them for texts and lists. IconSet::Load
 * fills the registry with one Icon per "icon" element, each holding a template node. GetIconNode
 * looks a name up and has the Icon clone its template, then scale, tint and shadow the clone, so
 * the template itself stays unchanged between uses.
 */
#include "gui/IconSet.h"

#include "core/Log.h"
#include "core/WarningTally.h"
#include "core/TextUtil.h"
#include "core/util/xml/XMLLoader.h"
#include "gui/Font.h"
#include "scene/NodeFactory.h"

void Icon::Load(const XMLElement& element, const std::string& fileName)
{
    if (element.GetChildren().empty()) {
        LogLine(LogLevel::Warning) << "<icon> group is empty";
        return;
    }
    // Cleared first so that an element without a "node" child ends in the warning below instead of
    // keeping an earlier template. The warning comes after the loop, when the name is known
    // wherever it stood among the children.
    m_template = nullptr;
    for (const XMLElement::Child& child : element.GetChildren()) {
        const std::string& field = child.first;
        if (field == "name")
            m_name = child.second->GetText();
        else if (field == "fixedsize")
            m_fixedSize = StringToBool(child.second->GetText());
        else if (field == "fixedcolor")
            m_fixedColour = StringToBool(child.second->GetText());
        else if (field == "node")
            m_template = NodeFactory::Instance()->ReadNodeElement(child.second, nullptr, fileName);
    }
    if (m_template == nullptr)
        LogLine(LogLevel::Warning) << "Icon \"" << m_name << "\" is empty";
}

IntrusivePtr<SceneNode> Icon::CreateNode() const
{
    if (m_template == nullptr)
        return nullptr;
    return NodeAs<SceneNode>(m_template->DeepClone(false));
}

Vector2 Icon::GetSize(float lineHeight) const
{
    if (m_template == nullptr)
        return Vector2(0.0f, 0.0f);
    const QuadGeometry& quad = m_template->GetQuad();
    Vector2 size(quad.boundWidth, quad.boundHeight);
    if (lineHeight > 0.00001f && !m_fixedSize && size.y > 0.0f) {
        const float factor = lineHeight / size.y;
        size = Vector2(size.x * factor, size.y * factor);
    }
    return size;
}

IntrusivePtr<SceneNode> Icon::BuildNode(uint32_t colour, float lineHeight, int32_t shadowType,
                                        uint32_t shadowColour) const
{
    IntrusivePtr<SceneNode> node = CreateNode();
    if (node == nullptr)
        return nullptr;
    // This is a local copy of the quad, so the size and colour reach the node only through
    // SetQuad.
    QuadGeometry quad = node->GetQuad();
    const Vector2 size = GetSize(lineHeight);
    quad.SetBoundSize(size.x, size.y);
    if (!m_fixedColour)
        quad.SetColour(colour);
    node->SetQuad(quad);
    if (shadowType != -1)
        AddShadowCopy(node, shadowColour, shadowType, 0.001f);
    return node;
}

IconSet* IconSet::RegistryInstance()
{
    static IntrusivePtr<IconSet> instance = new IconSet();
    return instance.Get();
}

bool IconSet::Load(const std::string& path)
{
    IntrusivePtr<XMLElement> tree = XMLLoader(path).Execute(true, false, 0);
    // Only the first top-level element counts, and it must be "icons". Other children inside it
    // than "icon" are skipped without a message.
    if (tree == nullptr || tree->GetChildren().empty() || tree->GetChildren().front().first != "icons") {
        LogLine(LogLevel::Error) << "Error loading icons \"" << path << "\" - root item must be <icons>";
        return false;
    }
    LogLine(LogLevel::Hint) << "Loading icon set:" << path;
    for (const XMLElement::Child& child : tree->GetChildren().front().second->GetChildren()) {
        if (child.first != "icon")
            continue;
        IntrusivePtr<Icon> icon = new Icon();
        icon->Load(*child.second, path);
        // An icon without a template is registered as well, so its name is found but BuildNode
        // gives null for it.
        Register(icon->GetName(), icon);
    }
    return true;
}

IntrusivePtr<SceneNode> IconSet::GetIconNode(std::string_view name, uint32_t colour, float lineHeight,
                                             int32_t shadowType, uint32_t shadowColour) const
{
    // A tag without its "}" runs to the text's end: in a server's line of
    // such tags, copying each to look it up would copy the line once a tag.
    IntrusivePtr<Icon> icon = name.size() <= GetLongestName() ? Find(std::string(name)) : nullptr;
    // Null here means either that the name is longer than any registered one, and was not looked
    // up, or that it is unknown.
    if (icon == nullptr) {
        WarningTally::Warn("Invalid Icon ID:", name);
        return nullptr;
    }
    return icon->BuildNode(colour, lineHeight, shadowType, shadowColour);
}
