#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "scene/QuadGeometry.h"
#include "scene/Sprite.h"
#include "scene/SpriteAnimation.h"
#include "scene/TextureKey.h"
#include "scene/TransformNode.h"

class XMLElement;

// Horizontal and vertical alignments of SetAlignedPosition.
enum NodeAlignment : int32_t {
    kAlignCentre = 0,
    kAlignLeft = 1,
    kAlignRight = 2,
    kAlignTop = 3,
    kAlignBottom = 4,
};

// Adds the picture: a textured quad with corner colours, a draw layer, a
// blend mode, visibility and an optional frame animation. The platform
// sprite follows the quad, texture, colours and frame; it is a
// SpriteAnimation while the animation is enabled and exists from the first
// SetQuad on.
// What places a sprite in the draw order, as it was when the sprite joined
// the application's draw set. The set sorts by this copy, never by the live
// values: a value changed without a re-sort then only leaves that sprite in
// its old place until it next joins, instead of breaking the set's order,
// which would hide other sprites from the draw and from removal.
struct DrawOrderKey {
    bool visible = true;
    bool emits = false;
    int32_t layer = 0;
    float z = 0.0f;
    uint64_t texture = 0;
    uint64_t sequence = 0;

    bool operator<(const DrawOrderKey& other) const;
};

// A rectangle in a quad's own unscaled pixels, around its hot spot.
struct NodeBox {
    float left, top, right, bottom;
};

class SpriteNode : public TransformNode {
public:
    SpriteNode() = default;
    ~SpriteNode() override;

    // The sub-items of a node file's mesh and animation items, applied in
    // document order to the values given.
    static void ReadSprite(const XMLElement& element, QuadGeometry& quad);
    static void ReadAnimation(const XMLElement& element, AnimationSettings& animation);

    bool AddChild(const IntrusivePtr<HierarchyNode>& child) override;
    bool RemoveChild(const IntrusivePtr<HierarchyNode>& child, bool notify) override;
    void RemoveAllChildren() override;
    void Update() override;
    IntrusivePtr<HierarchyNode> Clone(bool withEmitter) const override;

    const QuadGeometry& GetQuad() const { return m_quad; }
    void SetQuad(const QuadGeometry& quad);
    AnimationSettings& GetAnimation() { return m_animation; }
    void SetAnimation(const AnimationSettings& animation);

    // The texture is a sort key: an owned node is re-sorted.
    void SetTexture(const IntrusivePtr<TextureKey>& key);
    void SetTextureByName(const std::string& fileName);
    void SetTextureObject(const IntrusivePtr<DynamicTexture>& texture);
    const IntrusivePtr<TextureKey>& GetTextureKey() const { return m_textureKey; }
    // Empty without a key or for a key by object.
    std::string GetTextureName() const;

    bool IsVisible() const { return m_visible; }
    // The draw order's key of the live values.
    DrawOrderKey GetDrawOrderKey() const;
    // The key the draw set sorts the sprite by; the application takes it
    // when the sprite joins the set.
    const DrawOrderKey& GetSortedKey() const { return m_sortedKey; }
    void TakeSortedKey() { m_sortedKey = GetDrawOrderKey(); }
    void SetVisible(bool visible, bool children, bool self);
    int32_t GetLayer() const { return m_layer; }
    // Re-sorts an owned node even when the layer does not change.
    void SetLayer(int32_t layer, bool children);
    uint32_t GetBlendMode() const { return m_blendMode; }
    void SetBlendMode(uint32_t blendMode, bool children);
    bool IsVivid() const { return m_vivid; }
    void SetVivid(bool vivid) { m_vivid = vivid; }

    void SetColour(uint32_t colour);
    void SetAlpha(uint8_t alpha);
    uint8_t GetAlpha() const { return uint8_t(m_quad.colours[0] >> 24); }
    void SetColourTree(uint32_t colour, bool self);
    // Recomputes the displayed alphas of the node and its subtree: only alpha
    // passes from a parent whose quad applies its colour to children.
    void UpdateColour();
    uint8_t GetDisplayedAlpha(int corner) const { return m_displayedAlphas[corner]; }

    // Draws the quad only inside these boxes, which share no pixel; none:
    // the whole quad. A picture clear in most places, such as the battle's
    // darkness, is then blended only where it changes something. A turned
    // node draws whole.
    void SetDrawBoxes(std::vector<NodeBox> boxes) { m_drawBoxes = std::move(boxes); }
    const std::vector<NodeBox>& GetDrawBoxes() const { return m_drawBoxes; }
    // Draws the node; false without a sprite.
    bool Render();
    // The extent of the node and its subtree around its position, in the
    // node's frame, without rotation.
    void GetBounds(Vector2& minimum, Vector2& maximum) const;
    // Moves the node so that its bounds meet point as the alignments say
    // (NodeAlignment; other values leave that axis).
    void SetAlignedPosition(const Vector2& point, int32_t horizontal, int32_t vertical);

    const Sprite* GetSprite() const { return m_sprite.get(); }

protected:
    SpriteNode(const SpriteNode& other);

private:
    // Calls draw once, or once inside each draw box with the sprite clipped
    // to it. A template: a std::function would allocate for every node drawn.
    template <typename Draw>
    void RenderInBoxes(float x0, float y0, float sx, float sy, const Draw& draw);
    void RebuildSprite();
    void ApplyTexture();
    void DestroySprite();
    // The platform colour of a corner: the displayed alpha over the quad's RGB.
    uint32_t DisplayedColour(int corner) const;
    void ApplyColours();
    // Copies the quad's colours and updates the displayed ones when any changed.
    void TakeColours(const QuadGeometry& quad);
    // The current frame after the time since the last update; false while a
    // whole frame has not passed yet.
    bool StepFrames();

    bool m_vivid = false;
    int32_t m_layer = 0;
    uint32_t m_blendMode = 2;
    IntrusivePtr<TextureKey> m_textureKey;
    QuadGeometry m_quad;
    std::vector<NodeBox> m_drawBoxes;
    AnimationSettings m_animation;
    bool m_visible = true;
    DrawOrderKey m_sortedKey;
    uint8_t m_displayedAlphas[4] = {255, 255, 255, 255};
    std::unique_ptr<Sprite> m_sprite;
    // The same object as m_sprite while that is a SpriteAnimation.
    SpriteAnimation* m_spriteAnimation = nullptr;
};

// The draw order: visible before invisible, nodes without emitter before
// emitters, layer ascending, world depth descending, then the texture's
// sequence and the node's, both ascending.
bool DrawOrderLess(const SpriteNode* a, const SpriteNode* b);
