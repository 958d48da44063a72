/*
 * Draws a node as one textured quad and keeps the sprite behind it in step with the node's
 * geometry, texture key, colours and animation. Setters store the new state and pass it on to the
 * sprite if there is one; RebuildSprite makes a sprite from the stored state. Displayed alphas
 * flow down the tree through UpdateColour, which therefore has to run after a change of colour or
 * parent. Update picks the animation frame, Render turns world position, rotation and scale into
 * screen corners, and the draw order key sorts the nodes.
 */
#include "scene/SpriteNode.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "core/Log.h"
#include "scene/EngineApplication.h"
#include "scene/NodeValues.h"

namespace {
// World position (0, 0) is drawn at this screen point.
const float kViewCentreX = 400.0f;
const float kViewCentreY = 300.0f;
// Smaller rotations are drawn unturned.
const float kLeastRotation = 0.005f;

bool SameFlips(const QuadGeometry& a, const QuadGeometry& b)
{
    return a.flipHorizontal == b.flipHorizontal && a.flipVertical == b.flipVertical;
}
} // namespace

SpriteNode::SpriteNode(const SpriteNode& other)
    : TransformNode(other), m_vivid(other.m_vivid), m_layer(other.m_layer), m_blendMode(other.m_blendMode),
      m_textureKey(other.m_textureKey), m_quad(other.m_quad), m_drawBoxes(other.m_drawBoxes),
      m_animation(other.m_animation),
      m_visible(other.m_visible)
{
    for (int i = 0; i < 4; ++i) {
        m_displayedAlphas[i] = other.m_displayedAlphas[i];
    }
    // The sprite is copied by its real type; copying an animation through the base class would
    // lose its frames. m_spriteAnimation must point into the copy's own sprite, not into the
    // original's.
    if (other.m_spriteAnimation != nullptr) {
        auto animation = std::make_unique<SpriteAnimation>(*other.m_spriteAnimation);
        m_spriteAnimation = animation.get();
        m_sprite = std::move(animation);
    } else if (other.m_sprite) {
        m_sprite = std::make_unique<Sprite>(*other.m_sprite);
    }
    UpdateColour();
}

SpriteNode::~SpriteNode() = default;

bool SpriteNode::AddChild(const IntrusivePtr<HierarchyNode>& child)
{
    if (!TransformNode::AddChild(child)) {
        return false;
    }
    // Runs after the base class has linked the child, because UpdateColour reads the alphas of the
    // child's parent.
    NodeAs<SpriteNode>(child.Get())->UpdateColour();
    return true;
}

bool SpriteNode::RemoveChild(const IntrusivePtr<HierarchyNode>& handle, bool notify)
{
    // The caller's handle may be the very one that the removal clears. The local one keeps the
    // child alive for the colour update below.
    IntrusivePtr<HierarchyNode> child = handle;
    if (!TransformNode::RemoveChild(child, notify)) {
        return false;
    }
    NodeAs<SpriteNode>(child.Get())->UpdateColour();
    return true;
}

void SpriteNode::RemoveAllChildren()
{
    // Taken before the removal, since the list no longer names the children afterwards. Each of
    // them then needs its transform and alphas worked out again without this parent.
    NodeList children = SnapshotChildren();
    TransformNode::RemoveAllChildren();
    for (const IntrusivePtr<HierarchyNode>& child : children) {
        SpriteNode* node = NodeAs<SpriteNode>(child.Get());
        node->UpdateWorldTransform();
        node->UpdateColour();
    }
}

IntrusivePtr<HierarchyNode> SpriteNode::Clone(bool) const
{
    IntrusivePtr<SpriteNode> copy = new SpriteNode(*this);
    copy->UpdateWorldTransform();
    copy->UpdateColour();
    return copy;
}

uint32_t SpriteNode::DisplayedColour(int corner) const
{
    // Only the alpha takes the parent into account; red, green and blue are the node's own.
    return uint32_t(m_displayedAlphas[corner]) << 24 | (m_quad.colours[corner] & 0xFFFFFF);
}

void SpriteNode::ApplyColours()
{
    for (int i = 0; i < 4; ++i) {
        m_sprite->SetColor(DisplayedColour(i), i);
    }
}

void SpriteNode::UpdateColour()
{
    uint32_t parentAlphas[4] = {255, 255, 255, 255};
    const SpriteNode* parent = NodeAs<SpriteNode>(GetParent());
    if (parent != nullptr && parent->m_quad.colourAppliesToChild) {
        for (int i = 0; i < 4; ++i) {
            parentAlphas[i] = parent->m_displayedAlphas[i];
        }
    }
    for (int i = 0; i < 4; ++i) {
        // Corner by corner, rounded down: an alpha of 128 under a displayed parent alpha of 128
        // gives 128 * 128 / 255 = 64. With colourAppliesToChild off in the parent, the factor is
        // 255 and the node's own alpha stays.
        m_displayedAlphas[i] = uint8_t((m_quad.colours[i] >> 24) * parentAlphas[i] / 255);
    }
    if (m_sprite) {
        ApplyColours();
    }
    if (GetChildren()) {
        // The children multiply by the displayed alphas just computed, so they have to come after
        // this node.
        for (const IntrusivePtr<HierarchyNode>& child : GetChildren()->nodes) {
            NodeAs<SpriteNode>(child.Get())->UpdateColour();
        }
    }
}

void SpriteNode::SetColour(uint32_t colour)
{
    m_quad.SetColour(colour);
    UpdateColour();
}

void SpriteNode::SetAlpha(uint8_t alpha)
{
    if (alpha == GetAlpha()) {
        return;
    }
    for (uint32_t& colour : m_quad.colours) {
        colour = uint32_t(alpha) << 24 | (colour & 0xFFFFFF);
    }
    UpdateColour();
}

void SpriteNode::SetColourTree(uint32_t colour, bool self)
{
    if (self) {
        SetColour(colour);
    }
    // Each node gets the same colour of its own, but displayed alphas still multiply on the way
    // down: with alpha 128 throughout, a top node shows 128, its child 64 and the grandchild 32,
    // as long as colours apply to children.
    for (const IntrusivePtr<HierarchyNode>& child : SnapshotChildren()) {
        NodeAs<SpriteNode>(child.Get())->SetColourTree(colour, true);
    }
}

void SpriteNode::SetVisible(bool visible, bool children, bool self)
{
    if (self && visible != m_visible) {
        // The node leaves its owner while its draw order key still has the old value; the flag is
        // part of that key. SetLayer and SetTexture keep the same order of steps.
        if (GetOwner() != nullptr) {
            GetOwner()->RemoveNode(Self(), false, true, true);
        }
        m_visible = visible;
    }
    // The children are visited even when this node's own flag did not change, as theirs may differ
    // from it.
    if (children) {
        for (const IntrusivePtr<HierarchyNode>& child : SnapshotChildren()) {
            NodeAs<SpriteNode>(child.Get())->SetVisible(visible, true, true);
        }
    }
}

void SpriteNode::SetLayer(int32_t layer, bool children)
{
    if (children) {
        for (const IntrusivePtr<HierarchyNode>& child : SnapshotChildren()) {
            NodeAs<SpriteNode>(child.Get())->SetLayer(layer, true);
        }
    }
    // Removal comes before the new layer is stored, so that the owner still sees the node under
    // its old draw order key.
    if (GetOwner() != nullptr) {
        GetOwner()->RemoveNode(Self(), false, true, true);
    }
    m_layer = layer;
}

void SpriteNode::SetBlendMode(uint32_t blendMode, bool children)
{
    if (blendMode == m_blendMode) {
        return;
    }
    if (children) {
        for (const IntrusivePtr<HierarchyNode>& child : SnapshotChildren()) {
            NodeAs<SpriteNode>(child.Get())->SetBlendMode(blendMode, true);
        }
    }
    m_blendMode = blendMode;
    if (m_sprite) {
        m_sprite->SetBlendMode(blendMode);
    }
}

void SpriteNode::TakeColours(const QuadGeometry& quad)
{
    bool changed = false;
    for (int i = 0; i < 4; ++i) {
        changed = changed || m_quad.colours[i] != quad.colours[i];
        m_quad.colours[i] = quad.colours[i];
    }
    // UpdateColour walks the whole subtree, so it is left out when the four colours are the same
    // as before.
    if (changed) {
        UpdateColour();
    }
}

void SpriteNode::SetQuad(const QuadGeometry& quad)
{
    if (!m_sprite) {
        // The colours go first: once m_quad is replaced, TakeColours would find no difference and
        // the children would keep their old alphas.
        TakeColours(quad);
        m_quad = quad;
        RebuildSprite();
    } else {
        // The sprite gets only what differs from the stored quad, so m_quad has to keep the old
        // values until all comparisons are done. The rectangle goes before the flips:
        // SetTextureRect reapplies the old flips, and SetFlip then changes them where needed.
        if (quad.textureX != m_quad.textureX || quad.textureY != m_quad.textureY || quad.width != m_quad.width ||
            quad.height != m_quad.height) {
            m_sprite->SetTextureRect(quad.textureX, quad.textureY, quad.width, quad.height);
        }
        TakeColours(quad);
        if (quad.hotSpotX != m_quad.hotSpotX || quad.hotSpotY != m_quad.hotSpotY) {
            m_sprite->SetHotSpot(quad.hotSpotX, quad.hotSpotY);
        }
        if (!SameFlips(quad, m_quad)) {
            m_sprite->SetFlip(quad.flipHorizontal, quad.flipVertical);
        }
        m_quad = quad;
    }
    if (m_quad.width >= 0.0001f && m_quad.height >= 0.0001f) {
        // The factor that brings the quad to its bound size: 64 pixels with a bound width of 128
        // give 2. A quad with almost no width or height keeps the earlier factor, as the division
        // would have no useful result.
        SetBoundScale(Vector2(m_quad.boundWidth / m_quad.width, m_quad.boundHeight / m_quad.height));
    }
}

void SpriteNode::DestroySprite()
{
    // m_spriteAnimation points to the object that m_sprite owns, so the two must be cleared
    // together or it would dangle.
    m_sprite.reset();
    m_spriteAnimation = nullptr;
}

void SpriteNode::RebuildSprite()
{
    // An animated node gets no sprite here. ApplyTexture creates its strip, because the strip
    // needs a loaded texture; until there is one, the node may have nothing to draw.
    if (!m_animation.enabled) {
        DestroySprite();
        m_sprite = std::make_unique<Sprite>(0, m_quad.textureX, m_quad.textureY, m_quad.width, m_quad.height);
    }
    if (m_textureKey && !m_textureKey->IsEmpty()) {
        ApplyTexture();
    }
    if (m_sprite) {
        // A new sprite starts white, unflipped and with its hot spot at (0, 0), so the stored
        // state has to be passed on to it.
        ApplyColours();
        m_sprite->SetBlendMode(m_blendMode);
        m_sprite->SetHotSpot(m_quad.hotSpotX, m_quad.hotSpotY);
        m_sprite->SetFlip(m_quad.flipHorizontal, m_quad.flipVertical);
    }
}

void SpriteNode::ApplyTexture()
{
    TextureHandle handle = m_textureKey ? m_textureKey->GetHandle() : 0;
    // The sprite is left as it was: a plain one made just before by RebuildSprite has no texture
    // and is drawn in its vertex colours.
    if (handle == 0) {
        LogLine(LogLevel::Error) << "Texture not found: " << GetTextureName();
        return;
    }
    if (!m_animation.enabled) {
        if (m_sprite) {
            m_sprite->SetTexture(handle);
        }
        return;
    }
    DestroySprite();
    GraphicsDevice& graphics = EngineApplication::Instance()->GetGraphics();
    float textureWidth = float(graphics.GetTextureWidth(handle, false));
    float textureHeight = float(graphics.GetTextureHeight(handle, false));
    // This and the frame count below are only reported; the strip is built all the same.
    if (m_quad.width > textureWidth || m_quad.height > textureHeight) {
        LogLine(LogLevel::Error) << "Animated sprite is bigger than texture";
    }
    // Frames are numbered from the start of the strip, not from firstFrame: an animation over
    // frames 4 to 7 needs a strip of 8.
    int32_t frames = m_animation.lastFrame + 1;
    int32_t frameWidth = int32_t(m_quad.width);
    int32_t frameHeight = int32_t(m_quad.height);
    // A frame narrower or lower than a texel fits any number of times.
    if (frameWidth > 0 && frameHeight > 0) {
        // Whole rows times whole columns: a 256 x 128 texture holds 2 * 4 = 8 frames of 64 x 64.
        int32_t fit = (int32_t(textureHeight) / frameHeight) * (int32_t(textureWidth) / frameWidth);
        if (fit < frames) {
            LogLine(LogLevel::Warning) << "Trying to set animation with " << frames << " frames while only " << fit
                                       << " frames will fit in texture";
        }
    }
    auto animation = std::make_unique<SpriteAnimation>(handle, frames, 1.0f, m_quad.textureX, m_quad.textureY,
                                                       m_quad.width, m_quad.height);
    // The plain pointer has to be taken before the move, which leaves the local one empty.
    m_spriteAnimation = animation.get();
    m_sprite = std::move(animation);
}

std::string SpriteNode::GetTextureName() const
{
    return m_textureKey ? m_textureKey->GetName() : std::string();
}

void SpriteNode::SetTexture(const IntrusivePtr<TextureKey>& key)
{
    // Two different key objects that compare equal count as no change, so the node stays with its
    // owner and the texture is not applied again.
    if (key == m_textureKey || (key && m_textureKey && *key == *m_textureKey)) {
        return;
    }
    if (GetOwner() != nullptr) {
        GetOwner()->RemoveNode(Self(), false, true, true);
    }
    m_textureKey = key;
    // Without a sprite the key is only stored; the first SetQuad builds the sprite and applies it.
    if (!m_sprite) {
        return;
    }
    if (key && !key->IsEmpty()) {
        ApplyTexture();
    } else {
        m_sprite->SetTexture(0);
    }
}

void SpriteNode::SetTextureByName(const std::string& fileName)
{
    SetTexture(new TextureKey(fileName));
}

void SpriteNode::SetTextureObject(const IntrusivePtr<DynamicTexture>& texture)
{
    SetTexture(new TextureKey(texture));
}

void SpriteNode::SetAnimation(const AnimationSettings& animation)
{
    // Animated and plain nodes use different sprite types, so switching needs a new sprite. The
    // settings are stored before the rebuild because RebuildSprite and ApplyTexture read them.
    if (animation.enabled != m_animation.enabled) {
        DestroySprite();
        m_animation = animation;
        RebuildSprite();
    } else {
        m_animation = animation;
    }
    // Keeps the current frame within the range: for frames 2 to 5, 9 becomes 5 and 0 becomes 2.
    if (m_animation.currentFrame > m_animation.lastFrame) {
        m_animation.currentFrame = m_animation.lastFrame;
    }
    if (m_animation.currentFrame < m_animation.firstFrame) {
        m_animation.currentFrame = m_animation.firstFrame;
    }
    if (m_animation.enabled && m_spriteAnimation != nullptr) {
        // The count goes first, as SetFrame takes the frame number modulo the count.
        m_spriteAnimation->SetFrames(m_animation.lastFrame + 1);
        m_spriteAnimation->SetFrame(m_animation.currentFrame);
    }
}

bool SpriteNode::StepFrames()
{
    AnimationSettings& a = m_animation;
    // Counted in 64 bits so that extreme frame numbers cannot overflow. Update calls this only
    // with lastFrame at or above firstFrame and a positive rate, so count is at least 1 and the
    // divisions below are defined.
    const int64_t count = int64_t(a.lastFrame) - a.firstFrame + 1;
    if (a.currentFrame == -1) {
        a.currentFrame = int32_t(a.firstFrame + std::rand() % count);
    }
    // At the first update there is no earlier time to measure from, so the current frame is shown
    // as it is.
    if (GetLastUpdate() == 0) {
        return true;
    }
    const int64_t elapsed = Now() - GetLastUpdate();
    // Above 1000 frames per second a step would take no time at all.
    const int64_t stepTime = std::max<int64_t>(1000 / a.framesPerSecond, 1);
    if (elapsed < stepTime) {
        return false;
    }
    // At 30 frames per second a step takes 33 ms, so 100 ms make 3 steps. The offset below counts
    // from firstFrame and may lie outside the range until the end of the method.
    const int64_t steps = elapsed / stepTime;
    int64_t offset = int64_t(a.currentFrame) - a.firstFrame + (a.forward ? steps : -steps);
    // Ping-pong over a single frame would bounce for ever.
    if (a.swapDirection && count > 1) {
        // Four frames give a period of 6, since the end frames are shown once per round: 0 1 2 3 2
        // 1.
        const int64_t period = 2 * (count - 1);
        // Whole back-and-forth rounds change nothing when looped; dropping
        // them keeps a long pause from bouncing millions of times.
        if (a.looped && a.forward && offset >= period) {
            // One whole round is kept so that the loop below still makes its turns: with four
            // frames, offset 20 becomes 8, which bounces to -2 and then to 2, going forward again.
            offset = (offset - period) % period + period;
        } else if (a.looped && !a.forward && offset < 0) {
            offset = -(-offset % period);
        }
        // Each pass mirrors the offset at the end it ran over and turns the direction. With four
        // frames, 4 going forward becomes 6 - 4 = 2 going backward, and -1 going backward becomes
        // 1 going forward.
        while (a.forward ? offset >= count - 1 : offset < 0) {
            offset = a.forward ? period - offset : -offset;
            a.forward = !a.forward;
            // Without looping there is one turn. Switching swapDirection off lets the animation
            // run to the other end, where the limits below stop it.
            if (!a.looped) {
                a.swapDirection = false;
                break;
            }
        }
    }
    // Plain wrapping: with four frames, offset 9 becomes 1 when looped and stays at 3 when not.
    if (a.forward && offset >= count) {
        offset = a.looped ? offset % count : count - 1;
    } else if (!a.forward && offset < 0) {
        // The remainder of a negative number is negative or 0 in C++, hence the added count: with
        // four frames, -5 gives -1 and then 3.
        offset = a.looped ? (offset % count + count) % count : 0;
    }
    a.currentFrame = int32_t(a.firstFrame + offset);
    return true;
}

void SpriteNode::Update()
{
    // A strip without frames, or a rate of no frames, never steps.
    bool animating = m_animation.enabled && m_animation.playing && m_animation.lastFrame >= m_animation.firstFrame &&
                     m_animation.framesPerSecond > 0;
    if (animating) {
        // Until the next step is due, the base class update is skipped as well.
        if (!StepFrames()) {
            return;
        }
        if (m_spriteAnimation != nullptr) {
            m_spriteAnimation->SetFrame(m_animation.currentFrame);
        }
    }
    HierarchyNode::Update();
}

template <typename Draw>
void SpriteNode::RenderInBoxes(float x0, float y0, float sx, float sy, const Draw& draw)
{
    // The clip is an upright rectangle and cannot follow a turned quad, so a rotated node is drawn
    // whole.
    if (m_drawBoxes.empty() || std::fabs(GetWorldRotation()) > kLeastRotation) {
        draw();
        return;
    }
    for (const NodeBox& box : m_drawBoxes) {
        const float x1 = x0 + box.left * sx;
        const float x2 = x0 + box.right * sx;
        const float y1 = y0 + box.top * sy;
        const float y2 = y0 + box.bottom * sy;
        // A negative scale swaps the edges of a box: 10 to 30 at scale -1 and x0 400 gives 390 and
        // 370, which have to be put in order.
        m_sprite->SetClip(GraphicsClip{std::min(x1, x2), std::min(y1, y2), std::max(x1, x2), std::max(y1, y2)});
        draw();
    }
    // The clip stays in the sprite's quad between draws, so it is emptied again for the next one.
    m_sprite->SetClip(GraphicsClip{});
}

bool SpriteNode::Render()
{
    if (!m_sprite) {
        return false;
    }
    const Vector3& world = GetWorldPosition();
    const float x0 = world.x + kViewCentreX;
    const float y0 = world.y + kViewCentreY;
    const float sx = m_quad.ignoreScaleX ? 1.0f : GetWorldScale().x * GetBoundScale().x;
    const float sy = m_quad.ignoreScaleY ? 1.0f : GetWorldScale().y * GetBoundScale().y;
    bool offsetsSet = false;
    for (const Vector2& offset : m_quad.vertexOffsets) {
        offsetsSet = offsetsSet || QuadGeometry::IsOffsetSet(offset);
    }
    // RenderEx can place a plain rectangle by itself. Moved corners and rounding to whole pixels
    // need the corners worked out here and drawn with Render4V.
    if (!m_vivid && !offsetsSet) {
        RenderInBoxes(x0, y0, sx, sy, [&] { m_sprite->RenderEx(x0, y0, GetWorldRotation(), sx, sy); });
        return true;
    }
    const float left = -sx * m_quad.hotSpotX;
    const float top = -sy * m_quad.hotSpotY;
    const float right = (m_quad.width - m_quad.hotSpotX) * sx;
    const float bottom = (m_quad.height - m_quad.hotSpotY) * sy;
    float corners[4][2] = {{left, top}, {right, top}, {right, bottom}, {left, bottom}};
    for (int i = 0; i < 4; ++i) {
        const Vector2& offset = m_quad.vertexOffsets[i];
        if (QuadGeometry::IsOffsetSet(offset)) {
            // A set offset replaces the rectangle's corner and is scaled like it: (-20, -10) at
            // scale 2 lies at (-40, -20) from the hot spot.
            corners[i][0] = offset.x * sx;
            corners[i][1] = offset.y * sy;
        }
    }
    const float r = GetWorldRotation();
    const bool turned = std::fabs(r) > kLeastRotation;
    const float c = turned ? std::cos(r) : 1.0f;
    const float s = turned ? std::sin(r) : 0.0f;
    for (float* corner : corners) {
        // Both values are saved first, since corner[0] is overwritten before corner[1] is computed
        // from them.
        const float x = corner[0];
        const float y = corner[1];
        corner[0] = turned ? x0 + c * x - s * y : x0 + x;
        corner[1] = turned ? y0 + s * x + c * y : y0 + y;
        if (m_vivid) {
            // Rounded down after turning and moving, because x0 and y0 may have fractions of their
            // own: 412.7 becomes 412.
            corner[0] = std::floor(corner[0]);
            corner[1] = std::floor(corner[1]);
        }
    }
    RenderInBoxes(x0, y0, sx, sy, [&] {
        m_sprite->Render4V(corners[0][0], corners[0][1], corners[1][0], corners[1][1], corners[2][0], corners[2][1],
                           corners[3][0], corners[3][1]);
    });
    return true;
}

void SpriteNode::GetBounds(Vector2& minimum, Vector2& maximum) const
{
    const float sx = GetWorldScale().x * GetBoundScale().x;
    const float sy = GetWorldScale().y * GetBoundScale().y;
    // The bounds are relative to the node's position. Rotation and moved corners are not counted,
    // and the children below are included whether visible or not.
    minimum = Vector2(-sx * m_quad.hotSpotX, -sy * m_quad.hotSpotY);
    maximum = Vector2((m_quad.width - m_quad.hotSpotX) * sx, (m_quad.height - m_quad.hotSpotY) * sy);
    if (!GetChildren()) {
        return;
    }
    for (const IntrusivePtr<HierarchyNode>& child : GetChildren()->nodes) {
        const SpriteNode* node = NodeAs<SpriteNode>(child.Get());
        Vector2 low;
        Vector2 high;
        node->GetBounds(low, high);
        // A child's bounds are relative to the child, so its position is added: a low edge of -10
        // in a child at 50 counts as 40.
        const Vector3& shift = node->GetPosition();
        minimum = Vector2(std::min(minimum.x, low.x + shift.x), std::min(minimum.y, low.y + shift.y));
        maximum = Vector2(std::max(maximum.x, high.x + shift.x), std::max(maximum.y, high.y + shift.y));
    }
}

void SpriteNode::SetAlignedPosition(const Vector2& point, int32_t horizontal, int32_t vertical)
{
    Vector2 minimum;
    Vector2 maximum;
    GetBounds(minimum, maximum);
    const Vector2& scale = GetScale();
    minimum = Vector2(minimum.x * scale.x, minimum.y * scale.y);
    maximum = Vector2(maximum.x * scale.x, maximum.y * scale.y);
    Vector3 p = GetPosition();
    // Moves the node so that the chosen edge or the middle of its bounds falls on the point: with
    // bounds from -10 to 31, the middle 10.5 is rounded down to 10, and point 100 gives position
    // 90. Another alignment value leaves that coordinate alone.
    if (horizontal == kAlignCentre) {
        p.x = point.x - std::floor((minimum.x + maximum.x) * 0.5f);
    } else if (horizontal == kAlignLeft) {
        p.x = point.x - minimum.x;
    } else if (horizontal == kAlignRight) {
        p.x = point.x - maximum.x;
    }
    if (vertical == kAlignCentre) {
        p.y = point.y - std::floor((minimum.y + maximum.y) * 0.5f);
    } else if (vertical == kAlignTop) {
        p.y = point.y - minimum.y;
    } else if (vertical == kAlignBottom) {
        p.y = point.y - maximum.y;
    }
    SetPositionXYZ(p.x, p.y, p.z);
}

bool DrawOrderKey::operator<(const DrawOrderKey& other) const
{
    // The first field that differs decides. Visible nodes come before hidden ones, nodes with
    // emitters after those without, then lower layers and greater z first. Equal keys compare as
    // not less, which sorting requires.
    if (visible != other.visible) {
        return visible;
    }
    if (emits != other.emits) {
        return !emits;
    }
    if (layer != other.layer) {
        return layer < other.layer;
    }
    if (z != other.z) {
        return z > other.z;
    }
    // Sequences, not addresses: sprites of equal depth that overlap must keep
    // their order from run to run. Sprites of one texture stay together.
    if (texture != other.texture) {
        return texture < other.texture;
    }
    return sequence < other.sequence;
}

DrawOrderKey SpriteNode::GetDrawOrderKey() const
{
    DrawOrderKey key;
    key.visible = IsVisible();
    key.emits = bool(GetEmitter());
    key.layer = GetLayer();
    key.z = GetWorldPosition().z;
    // Nodes without a texture key share the number 0 and so stay together within a layer and
    // depth.
    key.texture = GetTextureKey() ? GetTextureKey()->GetSequence() : 0;
    key.sequence = GetSequence();
    return key;
}

bool DrawOrderLess(const SpriteNode* a, const SpriteNode* b)
{
    return a->GetDrawOrderKey() < b->GetDrawOrderKey();
}

void SpriteNode::ReadSprite(const XMLElement& element, QuadGeometry& quad)
{
    // width and height reset the bound size and the hot spot, so the items
    // that set those must follow them.
    static const ItemReaders<QuadGeometry> readers = [] {
        // The table is built at the first call and shared by the later ones.
        ItemReaders<QuadGeometry> table = {
            {"width",
             [](const XMLElement& item, QuadGeometry& q) {
                 // A width of 64 also gives a bound width of 64 and a hot spot at 32; an anchorx
                 // read afterwards replaces the latter.
                 q.width = q.boundWidth = ReadFloat(item);
                 q.hotSpotX = q.width * 0.5f;
             }},
            {"height",
             [](const XMLElement& item, QuadGeometry& q) {
                 q.height = q.boundHeight = ReadFloat(item);
                 q.hotSpotY = q.height * 0.5f;
             }},
            {"boundwidth", [](const XMLElement& item, QuadGeometry& q) { q.boundWidth = ReadFloat(item); }},
            {"boundheight", [](const XMLElement& item, QuadGeometry& q) { q.boundHeight = ReadFloat(item); }},
            {"colorappliestochild",
             [](const XMLElement& item, QuadGeometry& q) { q.colourAppliesToChild = ReadBoolean(item); }},
            {"textureoffsetx", [](const XMLElement& item, QuadGeometry& q) { q.textureX = ReadFloat(item); }},
            {"textureoffsety", [](const XMLElement& item, QuadGeometry& q) { q.textureY = ReadFloat(item); }},
            {"anchorx", [](const XMLElement& item, QuadGeometry& q) { q.hotSpotX = ReadFloat(item); }},
            {"anchory", [](const XMLElement& item, QuadGeometry& q) { q.hotSpotY = ReadFloat(item); }},
            {"ignore_scale_x", [](const XMLElement& item, QuadGeometry& q) { q.ignoreScaleX = ReadBoolean(item); }},
            {"ignore_scale_y", [](const XMLElement& item, QuadGeometry& q) { q.ignoreScaleY = ReadBoolean(item); }},
            {"fliphorizontal", [](const XMLElement& item, QuadGeometry& q) { q.flipHorizontal = ReadBoolean(item); }},
            {"flipvertical", [](const XMLElement& item, QuadGeometry& q) { q.flipVertical = ReadBoolean(item); }},
            {"color", [](const XMLElement& item, QuadGeometry& q) { q.SetColour(ReadColour(item)); }},
        };
        // The items are numbered from 1 and the corners from 0, so vertex1 and color1 belong to
        // the top-left corner. The readers capture the corner by value because the table outlives
        // this loop.
        for (int corner = 0; corner < 4; ++corner) {
            const std::string number = std::to_string(corner + 1);
            table["vertex" + number] = [corner](const XMLElement& item, QuadGeometry& q) {
                Vector3 offset;
                ReadVector3(item, offset);
                q.vertexOffsets[corner] = Vector2(offset.x, offset.y);
            };
            table["color" + number] = [corner](const XMLElement& item, QuadGeometry& q) {
                q.colours[corner] = ReadColour(item);
            };
        }
        return table;
    }();
    ReadItems(element, readers, quad);
}

void SpriteNode::ReadAnimation(const XMLElement& element, AnimationSettings& animation)
{
    // The values are stored as read. SetAnimation brings the current frame into the range, and
    // Update does not step a range without frames or a rate of 0 or less.
    static const ItemReaders<AnimationSettings> readers = {
        {"enabled", [](const XMLElement& item, AnimationSettings& a) { a.enabled = ReadBoolean(item); }},
        {"framebegin", [](const XMLElement& item, AnimationSettings& a) { a.firstFrame = ReadInteger(item); }},
        {"frameend", [](const XMLElement& item, AnimationSettings& a) { a.lastFrame = ReadInteger(item); }},
        {"currentframe", [](const XMLElement& item, AnimationSettings& a) { a.currentFrame = ReadInteger(item); }},
        {"fps", [](const XMLElement& item, AnimationSettings& a) { a.framesPerSecond = ReadInteger(item); }},
        {"isplaying", [](const XMLElement& item, AnimationSettings& a) { a.playing = ReadBoolean(item); }},
        {"islooped", [](const XMLElement& item, AnimationSettings& a) { a.looped = ReadBoolean(item); }},
        {"isforward", [](const XMLElement& item, AnimationSettings& a) { a.forward = ReadBoolean(item); }},
        {"swapdirection", [](const XMLElement& item, AnimationSettings& a) { a.swapDirection = ReadBoolean(item); }},
    };
    ReadItems(element, readers, animation);
}
