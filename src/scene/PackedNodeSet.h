#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/IntrusivePtr.h"
#include "core/RefCounted.h"
#include "core/util/xml/XMLElement.h"
#include "scene/DynamicTexture.h"
#include "scene/SceneNode.h"

// Many small pictures side by side in one texture, cut into numbered nodes
// by a file whose root is <packednodeset>. A picture may reuse an earlier
// one, mirrored by the node's scale when it says so; then both slots may
// hold the same node. Callers only ever get copies.
class PackedNodeSet : public RefCounted {
public:
    // Loads the set from a resource path (a missing file leaves it empty).
    explicit PackedNodeSet(const std::string& path);
    PackedNodeSet(const PackedNodeSet&) = delete;
    PackedNodeSet& operator=(const PackedNodeSet&) = delete;

    // Reads the set from a parsed document; false (logged) when its element
    // is not <packednodeset>. Entries with a bad index, no size, no texture
    // yet or an empty identity slot are ignored.
    bool Load(const IntrusivePtr<XMLElement>& root);
    // A copy of the slot's node without its children; null for an empty
    // slot, and logged for an index outside the slots.
    IntrusivePtr<SceneNode> GetNode(int32_t index) const;

    std::string GetName() const { return m_name; }
    const IntrusivePtr<DynamicTexture>& GetTexture() const { return m_texture; }
    int32_t GetWidth() const { return m_width; }
    int32_t GetHeight() const { return m_height; }
    int32_t GetCount() const { return int32_t(m_nodes.size()); }

private:
    struct Entry;

    void AddEntry(const Entry& entry);

    std::string m_name;
    int32_t m_width = 0;
    int32_t m_height = 0;
    IntrusivePtr<DynamicTexture> m_texture;
    std::vector<IntrusivePtr<SceneNode>> m_nodes;
};
