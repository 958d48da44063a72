#pragma once

#include <cstdint>
#include <string>

#include "core/IntrusivePtr.h"
#include "core/RefCounted.h"
#include "scene/SceneNode.h"

// One entry of a ListWidget: the picture the list copies into the entry's
// cell (and into the highlight when selected), the hint shown over the
// cell, and the key of what the entry stands for. The list never reads the
// key; the screen's handlers do. Screens that need more per entry derive
// from it.
//
// A long list keeps its entries small: an entry without a template node may
// build its picture in BuildNode, which the list calls only while the entry
// is in view, so the scene holds the pictures of the rows shown and no more.
class ListItemData : public RefCounted {
public:
    ListItemData() = default;
    // The key is one 64-bit value kept as two halves, low half first, so
    // that a server id (a stuff item, a game) comes back whole and a
    // narrower key (a perk id, a list position) reads back from the low half.
    ListItemData(const IntrusivePtr<SceneNode>& node, const std::string& text, int32_t valueLow = 0,
                 int32_t valueHigh = 0)
        : node(node), text(text), valueLow(valueLow), valueHigh(valueHigh)
    {
    }
    // An entry keyed by a whole 64-bit value.
    static IntrusivePtr<ListItemData> WithValue(const IntrusivePtr<SceneNode>& node, const std::string& text,
                                                int64_t value)
    {
        return new ListItemData(node, text, int32_t(uint32_t(uint64_t(value))), int32_t(uint32_t(uint64_t(value) >> 32)));
    }

    int64_t GetValue() const { return int64_t((uint64_t(uint32_t(valueHigh)) << 32) | uint32_t(valueLow)); }

    // A new picture of an entry without a template; null: none.
    virtual IntrusivePtr<SceneNode> BuildNode() const { return nullptr; }
    // The hint over the entry's cell, asked for only while it is in view.
    virtual std::string Hint() const { return text; }

    // A template: the list shows deep copies and never changes it.
    IntrusivePtr<SceneNode> node;
    std::string text;
    int32_t valueLow = 0;
    int32_t valueHigh = 0;
};
