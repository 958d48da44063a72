/*
 * Stacks up to three centred text lines and an optional picture under one new group node. The
 * lines are placed from the bottom up, with y carrying the height of the next free line.
 */
#include "client/combat/StatusEffectNode.h"

#include "gui/RichText.h"

namespace {

const int32_t ValueFont = 2;
const int32_t LineFont = 1;
// The text stands this far above the value, the title this far above the
// text.
const float ValueHeight = 20.0f;
const float LineHeight = 15.0f;

void AddLine(const IntrusivePtr<SceneNode>& group, const std::string& line, int32_t font, float y)
{
    IntrusivePtr<SceneNode> node = new SceneNode();
    LayoutRichText(line, node, font, 0xFFFFFFFF, -1, 0xFF000000);
    node->SetAlignedPosition(Vector2(0.0f, y), kAlignCentre, kAlignCentre);
    group->AddChild(node);
}

} // namespace

IntrusivePtr<SceneNode> BuildStatusEffectNode(const std::string& title, const std::string& text,
                                              const std::string& value, const IntrusivePtr<SceneNode>& picture)
{
    IntrusivePtr<SceneNode> group = new SceneNode();
    float y = 0.0f;
    if (!value.empty()) {
        AddLine(group, value, ValueFont, y);
        // Negative y is up. With all three lines they stand at 0, -20 and -35; without a value the
        // text drops to 0 and the title to -15.
        y = -ValueHeight;
    }
    if (!text.empty()) {
        AddLine(group, text, LineFont, y);
        y -= LineHeight;
    }
    if (!title.empty())
        AddLine(group, title, LineFont, y);
    // Added after the lines, and as the node itself, not a copy.
    if (picture)
        group->AddChild(picture);
    return group;
}
