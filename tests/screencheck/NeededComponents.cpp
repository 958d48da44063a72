#include "screencheck/NeededComponents.h"

#include <cmath>
#include <cstdio>
#include <map>
#include <sstream>

#include "gui/GUIComponent.h"
#include "gui/Screen.h"

namespace {

// The shown components under component, the needed ones alone unless all.
void Collect(const GUIComponent& component, const std::string& path, const std::string& entry, bool all,
             std::vector<NeededComponent>& out)
{
    const IntrusivePtr<SceneNode>& node = component.GetNode();
    if (!component.GetVisibleFlag() || node == nullptr || !node->IsVisible())
        return;
    NeededComponent needed;
    needed.screen = entry;
    needed.path = path;
    needed.width = component.GetWidth();
    needed.height = component.GetHeight();
    const QuadGeometry& quad = node->GetQuad();
    if (node->GetDisplayedAlpha(0) > 0 && !quad.IsEmpty()) {
        needed.pictureWidth = int(std::lround(quad.boundWidth * node->GetWorldScale().x));
        needed.pictureHeight = int(std::lround(quad.boundHeight * node->GetWorldScale().y));
    }
    const std::string& caption = component.GetCaption();
    needed.caption = caption.find_first_not_of(" \t\r\n") != std::string::npos;
    const int32_t type = component.GetType();
    if (all || (path.find('#') == std::string::npos && (type == kComponentButton || type == kComponentEditbox ||
                                                       needed.caption || needed.pictureWidth > 0)))
        out.push_back(needed);
    int index = 0;
    for (const IntrusivePtr<GUIComponent>& child : component.GetChildren()) {
        const std::string name = child->GetName().empty() ? "#" + std::to_string(index) : child->GetName();
        Collect(*child, path + "/" + name, entry, all, out);
        ++index;
    }
}

std::string Size(int width, int height)
{
    return std::to_string(width) + "x" + std::to_string(height);
}

} // namespace

namespace {

std::vector<NeededComponent> ShownComponents(const std::string& entry, const Screen& screen, bool all)
{
    std::vector<NeededComponent> components;
    if (screen.GetRoot() != nullptr)
        Collect(*screen.GetRoot(), screen.GetRoot()->GetName().empty() ? "root" : screen.GetRoot()->GetName(),
                entry, all, components);
    return components;
}

} // namespace

std::vector<NeededComponent> ShownNeededComponents(const std::string& entry, const Screen& screen)
{
    return ShownComponents(entry, screen, false);
}

std::string WriteNeededComponents(const std::vector<NeededComponent>& components)
{
    std::string text;
    for (const NeededComponent& c : components) {
        text += c.screen + " " + c.path + " " + Size(c.width, c.height);
        if (c.pictureWidth > 0)
            text += " picture " + Size(c.pictureWidth, c.pictureHeight);
        if (c.caption)
            text += " caption";
        text += "\n";
    }
    return text;
}

std::vector<NeededComponent> ReadNeededComponents(const std::string& text)
{
    std::vector<NeededComponent> components;
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);) {
        std::istringstream words(line);
        NeededComponent c;
        std::string size;
        if (line.empty() || line[0] == '#' || !(words >> c.screen >> c.path >> size) ||
            std::sscanf(size.c_str(), "%dx%d", &c.width, &c.height) != 2)
            continue;
        for (std::string word; words >> word;) {
            if (word == "caption")
                c.caption = true;
            else if (word == "picture" && words >> size)
                std::sscanf(size.c_str(), "%dx%d", &c.pictureWidth, &c.pictureHeight);
        }
        components.push_back(c);
    }
    return components;
}

std::vector<ScreenFinding> CheckNeededComponents(const std::vector<NeededComponent>& recorded,
                                                 const std::string& entry, const Screen& screen)
{
    std::map<std::string, NeededComponent> shown;
    for (const NeededComponent& c : ShownComponents(entry, screen, true))
        shown.emplace(c.path, c);
    std::vector<ScreenFinding> findings;
    for (const NeededComponent& need : recorded) {
        if (need.screen != entry)
            continue;
        const auto found = shown.find(need.path);
        if (found == shown.end()) {
            findings.push_back({need.path, "is needed but not shown"});
            continue;
        }
        const NeededComponent& is = found->second;
        if (is.width < need.width || is.height < need.height)
            findings.push_back({need.path, "is needed at least " + Size(need.width, need.height) + " but is " +
                                               Size(is.width, is.height)});
        if (is.pictureWidth < need.pictureWidth || is.pictureHeight < need.pictureHeight)
            findings.push_back({need.path, "needs its picture at least " + Size(need.pictureWidth, need.pictureHeight) +
                                               " but draws " + Size(is.pictureWidth, is.pictureHeight)});
        if (need.caption && !is.caption)
            findings.push_back({need.path, "is needed with its caption but shows none"});
    }
    return findings;
}
