#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "core/IntrusivePtr.h"
#include "core/RefCounted.h"
#include "scene/PackedNodeSet.h"
#include "scene/SceneNode.h"

// The drawing order of the layers from one frame on: layer indices, the
// first drawn at the back.
class FrameOrder : public RefCounted {
public:
    FrameOrder(int32_t firstFrame, std::vector<int32_t> layers);

    int32_t GetFirstFrame() const { return m_firstFrame; }
    const std::vector<int32_t>& GetLayers() const { return m_layers; }

private:
    int32_t m_firstFrame;
    std::vector<int32_t> m_layers;
};

// Frame orders by first frame, largest first, so that the first entry not
// above a frame is the order that holds for it.
using LayerOrder = std::map<int32_t, IntrusivePtr<FrameOrder>, std::greater<int32_t>>;

// One frame of an animation made of picture layers with the same frames,
// stacked in an order that may change from frame to frame.
class MultiLayerAnimation : public RefCounted {
public:
    // Reads a layer z-order file (root "multilayerorder"); a file with
    // another root or none gives an empty order, with a warning.
    static LayerOrder LoadLayerOrder(const std::string& path);

    // An empty layer has no picture. Layers whose frame counts differ are
    // kept as given, with one warning.
    MultiLayerAnimation(std::vector<IntrusivePtr<PackedNodeSet>> layers, const LayerOrder* order, float depthStep);

    // The order with the greatest first frame not above the frame; null
    // when there is none.
    IntrusivePtr<FrameOrder> GetLayerAt(int32_t frame) const;
    // A new node holding the pictures of all layers for the frame, each a
    // depth step nearer than the one drawn before it. Without an order
    // for the frame the layers draw in index order.
    IntrusivePtr<SceneNode> CreateFrameNode(int32_t frame) const;

    int32_t GetFrameCount() const { return m_frameCount; }
    // Null for an empty layer or an index outside the layers.
    IntrusivePtr<PackedNodeSet> GetLayer(int32_t index) const;
    // Replaces one layer (null empties it); an index outside the layers is
    // refused with a warning. The first picture of an empty animation sets
    // the frame count.
    void SetLayer(int32_t index, const IntrusivePtr<PackedNodeSet>& layer);

private:
    std::vector<IntrusivePtr<PackedNodeSet>> m_layers;
    float m_depthStep;
    int32_t m_frameCount = 0;
    LayerOrder m_order;
};
