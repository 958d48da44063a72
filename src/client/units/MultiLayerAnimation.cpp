/*
 * Stacks picture layers into one scene node per frame, in a drawing order that can change along
 * the animation. LoadLayerOrder turns an XML file into orders keyed by first frame, the
 * constructor copies that map, and CreateFrameNode asks GetLayerAt which order holds before
 * placing the pictures. Empty layers are allowed throughout and simply add nothing.
 */
#include "client/units/MultiLayerAnimation.h"

#include <numeric>
#include <utility>

#include "core/Log.h"
#include "core/TextUtil.h"
#include "core/util/xml/XMLLoader.h"

FrameOrder::FrameOrder(int32_t firstFrame, std::vector<int32_t> layers)
    : m_firstFrame(firstFrame), m_layers(std::move(layers))
{
}

LayerOrder MultiLayerAnimation::LoadLayerOrder(const std::string& path)
{
    LayerOrder order;
    IntrusivePtr<XMLElement> root = XMLLoader(path).Execute(true, false, 0);
    // The named element is looked for as the first child of what the loader returns, not as that
    // element itself.
    if (!root || root->GetChildren().empty() || root->GetChildren().front().first != "multilayerorder") {
        LogLine(LogLevel::Warning) << "Invalid LayerZOrder file: " << path;
        return order;
    }
    for (const XMLElement::Child& entry : root->GetChildren().front().second->GetChildren()) {
        if (entry.first != "frameorder")
            continue;
        // Stays -1 when the entry has no frameindex, and the entry is then dropped.
        int32_t firstFrame = -1;
        std::vector<int32_t> layers;
        for (const XMLElement::Child& value : entry.second->GetChildren()) {
            if (value.first == "frameindex")
                firstFrame = StringToLong(value.second->GetText());
            else if (value.first == "nextlayerindex")
                layers.push_back(StringToLong(value.second->GetText()));
        }
        // The earlier of two orders for one frame stays.
        if (firstFrame >= 0 && order.count(firstFrame) == 0)
            order[firstFrame] = new FrameOrder(firstFrame, std::move(layers));
    }
    return order;
}

MultiLayerAnimation::MultiLayerAnimation(std::vector<IntrusivePtr<PackedNodeSet>> layers, const LayerOrder* order,
                                         float depthStep)
    : m_layers(std::move(layers)), m_depthStep(depthStep)
{
    for (const IntrusivePtr<PackedNodeSet>& layer : m_layers) {
        if (!layer)
            continue;
        // The first layer with frames sets the count. Layers of 10, 10 and 12 frames leave it at
        // 10, and the break keeps the warning to one.
        if (m_frameCount == 0) {
            m_frameCount = layer->GetCount();
        } else if (layer->GetCount() != m_frameCount) {
            LogLine(LogLevel::Warning) << "MultiLayerAnimation: layers have different frame count";
            break;
        }
    }
    if (order)
        m_order = *order;
}

IntrusivePtr<PackedNodeSet> MultiLayerAnimation::GetLayer(int32_t index) const
{
    return index >= 0 && size_t(index) < m_layers.size() ? m_layers[size_t(index)] : nullptr;
}

void MultiLayerAnimation::SetLayer(int32_t index, const IntrusivePtr<PackedNodeSet>& layer)
{
    if (index < 0 || size_t(index) >= m_layers.size()) {
        LogLine(LogLevel::Warning) << "MultiLayerAnimation: invalid layer index: " << index;
        return;
    }
    m_layers[size_t(index)] = layer;
    // A count already set stays, even when the new layer has a different number of frames.
    if (layer && m_frameCount == 0)
        m_frameCount = layer->GetCount();
}

IntrusivePtr<FrameOrder> MultiLayerAnimation::GetLayerAt(int32_t frame) const
{
    // The map sorts downwards, so lower_bound finds the first key not above the frame. With orders
    // at 12, 5 and 0, frame 7 gets the one at 5, frame 12 its own, and frame -1 none.
    LayerOrder::const_iterator found = m_order.lower_bound(frame);
    return found == m_order.end() ? nullptr : found->second;
}

IntrusivePtr<SceneNode> MultiLayerAnimation::CreateFrameNode(int32_t frame) const
{
    IntrusivePtr<SceneNode> node = new SceneNode();
    node->SetVivid(true);
    IntrusivePtr<FrameOrder> order = GetLayerAt(frame);
    std::vector<int32_t> indexOrder;
    if (!order) {
        indexOrder.resize(m_layers.size());
        std::iota(indexOrder.begin(), indexOrder.end(), 0);
    }
    // A reference to either list, without a copy; order and indexOrder both live to the end of the
    // method, which keeps it valid.
    const std::vector<int32_t>& drawing = order ? order->GetLayers() : indexOrder;
    for (size_t position = 0; position < drawing.size(); ++position) {
        const int32_t index = drawing[position];
        if (index < 0 || size_t(index) >= m_layers.size()) {
            LogLine(LogLevel::Warning) << "MultiLayerAnimation: invalid layer index: " << index;
            continue;
        }
        const IntrusivePtr<PackedNodeSet>& layer = m_layers[size_t(index)];
        IntrusivePtr<SceneNode> picture = layer ? layer->GetNode(frame) : nullptr;
        if (!picture)
            continue;
        // Depth follows the place in the order, and skipped layers still use theirs up: for the
        // order 2, 0, 1 with layer 0 empty and a step of 0.5, layer 2 lies at 0 and layer 1 at 1.
        picture->SetPositionXYZ(0.0f, 0.0f, float(position) * m_depthStep);
        picture->SetVivid(true);
        node->AddChild(picture);
    }
    return node;
}
