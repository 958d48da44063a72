#pragma once

#include <string>

#include "core/IntrusivePtr.h"
#include "scene/SceneNode.h"

// What a status pop over a cell says: a title, a text and a value (each may
// be empty, mark-up allowed) and the node file of its picture ("" none).
struct StatusPop {
    std::string title;
    std::string text;
    std::string value;
    std::string picture;
};

// The node of a status pop: the value in the big font at the bottom, the
// text above it and the title above that, each centred, then the picture.
// Empty lines take no room.
IntrusivePtr<SceneNode> BuildStatusEffectNode(const std::string& title, const std::string& text,
                                              const std::string& value, const IntrusivePtr<SceneNode>& picture);
