/*
 * Collects quads into runs while keeping their order wherever two may overlap. BoxOf reduces a
 * quad to its clipped bounds, and Add walks back with that box over recent runs to one of the same
 * state or one it must not pass. Only the first used_ entries of batches_ are live; later ones
 * keep their vectors for reuse. NaN coordinates are carried along, so such a quad never passes
 * another run.
 */
#include "platform/QuadBatcher.h"

#include <algorithm>
#include <cmath>

QuadBatcher::Box QuadBatcher::BoxOf(const GraphicsQuad& quad)
{
    Box box{quad.v[0].x, quad.v[0].y, quad.v[0].x, quad.v[0].y};
    for (const GraphicsVertex& v : quad.v)
    {
        // Written so that a NaN spreads into the box instead of vanishing.
        box.left = v.x < box.left || v.x != v.x ? v.x : box.left;
        box.right = v.x > box.right || v.x != v.x ? v.x : box.right;
        box.top = v.y < box.top || v.y != v.y ? v.y : box.top;
        box.bottom = v.y > box.bottom || v.y != v.y ? v.y : box.bottom;
    }
    if (quad.clip.IsEmpty())
        return box;
    // A NaN corner still spreads: the comparisons keep it.
    box.left = box.left < quad.clip.left ? quad.clip.left : box.left;
    box.top = box.top < quad.clip.top ? quad.clip.top : box.top;
    box.right = box.right > quad.clip.right ? quad.clip.right : box.right;
    box.bottom = box.bottom > quad.clip.bottom ? quad.clip.bottom : box.bottom;
    // A clip beside the quad turns the box inside out: a quad from 0 to 10 under a clip from 20 to
    // 30 gets left 20 and right 10, so right becomes 20 and the width zero.
    if (box.right < box.left)
        box.right = box.left;
    if (box.bottom < box.top)
        box.bottom = box.top;
    return box;
}

namespace
{
bool HasNaN(const QuadBatcher::Box& box)
{
    return std::isnan(box.left) || std::isnan(box.top) || std::isnan(box.right) || std::isnan(box.bottom);
}
} // namespace

bool QuadBatcher::Overlap(const Box& a, const Box& b)
{
    // Tested first, because one NaN side would not stop the other sides from declaring the boxes
    // apart.
    if (HasNaN(a) || HasNaN(b))
        return true;
    return !(a.right <= b.left || b.right <= a.left || a.bottom <= b.top || b.bottom <= a.top);
}

bool QuadBatcher::Outside(const Box& box, float width, float height)
{
    if (HasNaN(box))
        return false;
    return box.right <= 0.0f || box.bottom <= 0.0f || box.left >= width || box.top >= height;
}

bool QuadBatcher::OverlapsBatch(const Batch& batch, const Box& box) const
{
    // The bounds are a cheap first test; they may enclose gaps, so the single boxes decide.
    if (!Overlap(batch.bounds, box))
        return false;
    return std::any_of(batch.boxes.begin(), batch.boxes.end(), [&box](const Box& b) { return Overlap(b, box); });
}

void QuadBatcher::Add(std::uint32_t quad, TextureHandle texture, std::uint32_t blend, const GraphicsClip& clip,
                      const Box& box)
{
    // With 40 runs in use the walk goes from 39 down to 8.
    const std::size_t stop = used_ > LookBack ? used_ - LookBack : 0;
    std::size_t target = used_;
    for (std::size_t i = used_; i-- > stop;)
    {
        const Batch& batch = batches_[i];
        // State is compared before overlap: a quad is appended to its run, so it still draws over
        // those it overlaps there.
        if (batch.texture == texture && batch.blend == blend && batch.clip == clip)
        {
            target = i;
            break;
        }
        // Looking further back could draw this quad beneath one it should cover.
        if (OverlapsBatch(batch, box))
            break;
    }
    if (target == used_)
    {
        if (used_ == batches_.size())
            batches_.emplace_back();
        Batch& fresh = batches_[used_++];
        fresh.texture = texture;
        fresh.blend = blend;
        fresh.clip = clip;
        // A reused slot still holds an earlier frame's bounds and quads, so all of it is reset.
        fresh.bounds = box;
        fresh.quads.clear();
        fresh.boxes.clear();
    }
    Batch& batch = batches_[target];
    batch.quads.push_back(quad);
    batch.boxes.push_back(box);
    Box& b = batch.bounds;
    // The bounds only grow; a NaN box makes them overlap everything.
    b.left = box.left < b.left || box.left != box.left ? box.left : b.left;
    b.top = box.top < b.top || box.top != box.top ? box.top : b.top;
    b.right = box.right > b.right || box.right != box.right ? box.right : b.right;
    b.bottom = box.bottom > b.bottom || box.bottom != box.bottom ? box.bottom : b.bottom;
}
