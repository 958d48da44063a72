#pragma once

#include <string>

#include "core/IntrusivePtr.h"
#include "core/RefCounted.h"
#include "scene/SceneNode.h"

// One entry of a ListWidget: the picture the list copies into the entry's
// cell (and into the highlight when selected) and the hint shown over the
// cell. Screens that need more per entry derive from it.
class ListItemData : public RefCounted {
public:
    ListItemData() = default;
    ListItemData(const IntrusivePtr<SceneNode>& node, const std::string& text) : node(node), text(text) {}

    // A template: the list shows deep copies and never changes it.
    IntrusivePtr<SceneNode> node;
    std::string text;
};
