#pragma once

#include "platform/GraphicsDevice.h"

#include <cstddef>
#include <cstdint>
#include <vector>

// Groups a frame's quads into runs of one texture and blend mode, so that a
// run is one draw call. A quad may join an earlier run of its state when it
// overlaps nothing drawn since: quads that share no pixel can be drawn in
// either order, so every pixel still sees its quads in the order given.
class QuadBatcher
{
public:
    // A quad's bounds in screen pixels; a quad covers no pixel outside them.
    struct Box
    {
        float left, top, right, bottom;
    };
    struct Batch
    {
        TextureHandle texture;
        std::uint32_t blend;
        GraphicsClip clip;
        Box bounds;
        std::vector<std::uint32_t> quads; // the numbers given to Add, in drawing order
        std::vector<Box> boxes;
    };

    // Inside the quad's clip, when it has one.
    static Box BoxOf(const GraphicsQuad& quad);
    // True when the boxes may share a pixel; touching edges share none. A
    // box with a NaN overlaps everything.
    static bool Overlap(const Box& a, const Box& b);
    // True when the box lies wholly outside the view of width x height; never
    // for a box with a NaN.
    static bool Outside(const Box& box, float width, float height);

    // Quads join a run only of the same texture, blend mode and clip.
    void Add(std::uint32_t quad, TextureHandle texture, std::uint32_t blend, const GraphicsClip& clip, const Box& box);
    std::size_t GetBatchCount() const { return used_; }
    const Batch& GetBatch(std::size_t index) const { return batches_[index]; }
    // Forgets the runs; their storage stays for the next frame.
    void Clear() { used_ = 0; }

private:
    // How many runs back a quad looks for one of its state: bounds the work
    // per quad while reaching past the few changes a sprite's shadow, body
    // and label make.
    static const std::size_t LookBack = 32;

    bool OverlapsBatch(const Batch& batch, const Box& box) const;

    std::vector<Batch> batches_;
    std::size_t used_ = 0;
};
