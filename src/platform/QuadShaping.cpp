#include "platform/QuadShaping.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <iterator>

namespace QuadShaping {

const int Triangles[2][3] = {{0, 1, 2}, {0, 2, 3}};

namespace
{
// Room for the rounding of texture coordinates across a quad, in texels.
const float CoordinateMargin = 1.0f / 64.0f;
// A large quad's picture is looked at for one colour in tiles of this side,
// the software driver's own, in screen pixels...
const float ColourTile = 32.0f;
// ...and a quad that covers fewer than this many is left whole.
const float ColourTileArea = 2.0f * ColourTile * ColourTile;
// The most texels looked at for one tile; more are not one colour anyway.
const int ColourTileTexels = 64;

bool Integral(float value)
{
    return std::floor(value) == value;
}

// Whether the texels linear filtering reads for coordinates from low to
// high (0 to 1 across the texture, clamped to the edge) are all one, which
// is then the texel.
bool SameTexels(const Texture& texture, const float (&low)[2], const float (&high)[2], std::uint32_t& texel)
{
    const int sizes[2] = {texture.width, texture.height};
    int first[2] = {};
    int last[2] = {};
    for (int axis = 0; axis < 2; ++axis)
    {
        const float size = static_cast<float>(sizes[axis]);
        const float from = low[axis] * size - 0.5f - CoordinateMargin;
        const float to = high[axis] * size - 0.5f + CoordinateMargin;
        if (!(from <= to)) // NaN too
            return false;
        // Clamped to the edge: past it only the edge's texels are read.
        const auto texelBelow = [size](float at) {
            return static_cast<int>(std::floor(std::min(std::max(at, -1.0f), size)));
        };
        last[axis] = std::min(texelBelow(to) + 1, sizes[axis] - 1);
        first[axis] = std::min(std::max(texelBelow(from), 0), last[axis]);
    }
    if ((last[0] - first[0] + 1) * (last[1] - first[1] + 1) > ColourTileTexels)
        return false;
    texel = texture.pixels[static_cast<std::size_t>(first[1]) * texture.width + first[0]];
    for (int y = first[1]; y <= last[1]; ++y)
    {
        const std::uint32_t* row = texture.pixels.data() + static_cast<std::size_t>(y) * texture.width;
        for (int x = first[0]; x <= last[0]; ++x)
        {
            if (row[x] != texel)
                return false;
        }
    }
    return true;
}

// Whether every pixel of the region has full alpha.
bool RegionOpaque(const Texture& texture, int x, int y, int width, int height)
{
    for (int row = y; row < y + height; ++row)
    {
        const std::uint32_t* pixel = texture.pixels.data() + static_cast<std::size_t>(row) * texture.width + x;
        for (int column = 0; column < width; ++column)
        {
            if ((pixel[column] >> 24) != 0xFF)
                return false;
        }
    }
    return true;
}

// Whether linear filtering of coordinates up to high (0 to 1 across size
// texels, clamped to the edge) reads only the first imageSize texels: it
// reads one texel past the one below each coordinate less half a texel.
// False for a NaN.
bool WithinImage(float high, int size, int imageSize)
{
    return imageSize >= size || high * static_cast<float>(size) + CoordinateMargin < static_cast<float>(imageSize) - 0.5f;
}

// The corner texels of the texture's pixels, clockwise from the top left.
void KeepCorners(const Texture& texture, std::uint32_t (&corners)[4])
{
    if (!Whole(texture))
        return;
    const std::size_t right = static_cast<std::size_t>(texture.width) - 1;
    const std::size_t bottom = (static_cast<std::size_t>(texture.height) - 1) * texture.width;
    const std::size_t at[4] = {0, right, bottom + right, bottom};
    for (int i = 0; i < 4; ++i)
        corners[i] = texture.pixels[at[i]];
}

} // namespace

bool Whole(const Texture& texture)
{
    return texture.pixels.size() == static_cast<std::size_t>(texture.width) * texture.height;
}

Picture PictureOf(const Texture& texture)
{
    Picture picture;
    picture.width = texture.width;
    picture.height = texture.height;
    picture.imageWidth = texture.imageWidth;
    picture.imageHeight = texture.imageHeight;
    picture.opaque = RegionOpaque(texture, 0, 0, texture.imageWidth, texture.imageHeight);
    KeepCorners(texture, picture.corners);
    if (Whole(texture))
        picture.coverage = AlphaCoverage(texture);
    return picture;
}

void Update(Picture& picture, const Texture& texture, const TextureRegion& region)
{
    // Only a look at the whole image could find it opaque again; staying
    // blended is always right.
    if (picture.opaque)
    {
        const int right = std::min(region.x + region.width, texture.imageWidth);
        const int bottom = std::min(region.y + region.height, texture.imageHeight);
        if (right > region.x && bottom > region.y)
            picture.opaque = RegionOpaque(texture, region.x, region.y, right - region.x, bottom - region.y);
    }
    KeepCorners(texture, picture.corners);
    if (Whole(texture))
        picture.coverage.Update(texture, region);
    else
        picture.coverage = AlphaCoverage();
}

bool Invisible(const GraphicsQuad& quad)
{
    // Both blend functions weigh the source by its alpha, the texel's times
    // the interpolated vertex alpha, which is 0 everywhere.
    return std::all_of(std::begin(quad.v), std::end(quad.v),
                       [](const GraphicsVertex& v) { return (v.colour >> 24) == 0; });
}

bool Culled(const GraphicsQuad& quad, const QuadBatcher::Box& box, const PixelGrid& grid)
{
    // A clip that leaves nothing of the quad is as good as outside.
    return QuadBatcher::Outside(box, grid.ScreenWidth(), grid.ScreenHeight()) ||
           (!quad.clip.IsEmpty() && !(box.right > box.left && box.bottom > box.top));
}

bool WhiteAndTextured(const GraphicsQuad& quad)
{
    return quad.texture && !(quad.blend & BLEND_COLORADD) &&
           std::all_of(std::begin(quad.v), std::end(quad.v),
                       [](const GraphicsVertex& v) { return v.colour == 0xFFFFFFFFu; });
}

bool IsOpaque(const GraphicsQuad& quad, const Picture* picture)
{
    if (!(quad.blend & BLEND_ALPHABLEND))
        return false;
    for (const GraphicsVertex& v : quad.v)
    {
        if ((v.colour >> 24) != 0xFF)
            return false;
    }
    if (!quad.texture)
        return true;
    // A texture not uploaded is drawn without one, in the vertex colours; a
    // rare case, left blended.
    if (!picture || !picture->opaque)
        return false;
    float u = quad.v[0].u;
    float v = quad.v[0].v;
    for (const GraphicsVertex& corner : quad.v)
    {
        u = corner.u > u || corner.u != corner.u ? corner.u : u;
        v = corner.v > v || corner.v != corner.v ? corner.v : v;
    }
    return WithinImage(u, picture->width, picture->imageWidth) && WithinImage(v, picture->height, picture->imageHeight);
}

bool CoversScreen(const GraphicsQuad& quad, const QuadBatcher::Box& box, const PixelGrid& grid)
{
    const GraphicsVertex* v = quad.v;
    const bool upright = v[0].y == v[1].y && v[1].x == v[2].x && v[2].y == v[3].y && v[3].x == v[0].x;
    const bool turned = v[0].x == v[1].x && v[1].y == v[2].y && v[2].x == v[3].x && v[3].y == v[0].y;
    return (upright || turned) && box.left <= 0.0f && box.top <= 0.0f && box.right >= grid.ScreenWidth() &&
           box.bottom >= grid.ScreenHeight();
}

bool CoordinateRange(const GraphicsQuad& quad, const QuadBatcher::Box& region, float (&low)[2], float (&high)[2])
{
    // As each of the quad's two triangles maps them: an affine map, whose
    // extremes over a box are at its corners.
    bool first = true;
    for (const auto& triangle : Triangles)
    {
        const GraphicsVertex& a = quad.v[triangle[0]];
        const GraphicsVertex& b = quad.v[triangle[1]];
        const GraphicsVertex& c = quad.v[triangle[2]];
        const float det = (b.x - a.x) * (c.y - a.y) - (c.x - a.x) * (b.y - a.y);
        if (!(std::fabs(det) > 1e-6f))
            return false;
        for (const float x : {region.left, region.right})
        {
            for (const float y : {region.top, region.bottom})
            {
                const float s = ((x - a.x) * (c.y - a.y) - (c.x - a.x) * (y - a.y)) / det;
                const float t = ((b.x - a.x) * (y - a.y) - (x - a.x) * (b.y - a.y)) / det;
                const float at[2] = {a.u + s * (b.u - a.u) + t * (c.u - a.u), a.v + s * (b.v - a.v) + t * (c.v - a.v)};
                for (int axis = 0; axis < 2; ++axis)
                {
                    low[axis] = first ? at[axis] : std::min(low[axis], at[axis]);
                    high[axis] = first ? at[axis] : std::max(high[axis], at[axis]);
                }
                first = false;
            }
        }
    }
    return true;
}

bool OneTexel(const GraphicsQuad& quad, const QuadBatcher::Box& box, const PixelGrid& grid, const Picture& picture,
              std::uint32_t& texel)
{
    if (!WhiteAndTextured(quad))
        return false;
    // The part of the screen the quad may cover; the driver samples at the
    // centres of the pixels inside it.
    const QuadBatcher::Box onScreen{std::max(box.left, 0.0f), std::max(box.top, 0.0f),
                                    std::min(box.right, grid.ScreenWidth()), std::min(box.bottom, grid.ScreenHeight())};
    float low[2] = {};
    float high[2] = {};
    if (!CoordinateRange(quad, onScreen, low, high))
        return false;
    // Linear filtering reads the texels either side of a coordinate less
    // half a texel; both are the edge's where that lies past the last
    // texel's start, or before the first's.
    bool farEdge[2] = {false, false};
    const int sizes[2] = {picture.width, picture.height};
    for (int axis = 0; axis < 2; ++axis)
    {
        const float size = static_cast<float>(sizes[axis]);
        if (low[axis] * size - 0.5f >= size - 1.0f + CoordinateMargin)
            farEdge[axis] = true;
        else if (!(high[axis] * size - 0.5f <= -CoordinateMargin))
            return false; // NaN too
    }
    // Clockwise from the top left.
    texel = picture.corners[farEdge[1] ? (farEdge[0] ? 2 : 3) : (farEdge[0] ? 1 : 0)];
    return (texel >> 24) == 0xFF;
}

bool TexelForPixel(const GraphicsQuad& quad, const Picture& picture, const PixelGrid& grid)
{
    // Scaled to the window, pixels no longer fall on texels.
    if (!grid.Unscaled())
        return false;
    const GraphicsVertex* v = quad.v;
    const float width = static_cast<float>(picture.width);
    const float height = static_cast<float>(picture.height);
    // Upright, the texture the same way round, a texel a pixel, and whole
    // pixels on whole texels: each pixel's centre is its texel's.
    return v[0].y == v[1].y && v[1].x == v[2].x && v[2].y == v[3].y && v[3].x == v[0].x && v[0].u == v[3].u &&
           v[1].u == v[2].u && v[0].v == v[1].v && v[2].v == v[3].v && v[1].x > v[0].x && v[3].y > v[0].y &&
           (v[1].u - v[0].u) * width == v[1].x - v[0].x && (v[3].v - v[0].v) * height == v[3].y - v[0].y &&
           Integral(v[0].x) && Integral(v[0].y) && Integral(v[0].u * width) && Integral(v[0].v * height);
}

bool Narrow(GraphicsQuad& quad, const Picture& picture)
{
    GraphicsVertex* v = quad.v;
    // Colours that differ between corners would be interpolated over other
    // corners, perhaps a rounding apart.
    if (v[1].colour != v[0].colour || v[2].colour != v[0].colour || v[3].colour != v[0].colour)
        return true;
    const float width = static_cast<float>(picture.width);
    const float height = static_cast<float>(picture.height);
    // Only whole texels, the quad being a texel a pixel, and well inside
    // what an int holds.
    const float sides[4] = {v[0].u * width, v[0].v * height, v[1].u * width, v[3].v * height};
    for (const float side : sides)
    {
        if (!Integral(side) || std::fabs(side) > static_cast<float>(TextureStore::MaxSide))
            return true;
    }
    const int left = static_cast<int>(sides[0]);
    const int top = static_cast<int>(sides[1]);
    const int right = static_cast<int>(sides[2]);
    const int bottom = static_cast<int>(sides[3]);
    int newLeft = left;
    int newTop = top;
    int newRight = right;
    int newBottom = bottom;
    if (!picture.coverage.Trim(newLeft, newTop, newRight, newBottom))
        return false;
    // Whole pixels move with whole texels, so every pixel left keeps its
    // texel; the sides' coordinates are whole texels over a power of two.
    const float x0 = v[0].x + static_cast<float>(newLeft - left);
    const float x1 = v[1].x - static_cast<float>(right - newRight);
    const float y0 = v[0].y + static_cast<float>(newTop - top);
    const float y1 = v[3].y - static_cast<float>(bottom - newBottom);
    const float u0 = static_cast<float>(newLeft) / width;
    const float u1 = static_cast<float>(newRight) / width;
    const float v0 = static_cast<float>(newTop) / height;
    const float v1 = static_cast<float>(newBottom) / height;
    v[0].x = v[3].x = x0;
    v[1].x = v[2].x = x1;
    v[0].y = v[1].y = y0;
    v[2].y = v[3].y = y1;
    v[0].u = v[3].u = u0;
    v[1].u = v[2].u = u1;
    v[0].v = v[1].v = v0;
    v[2].v = v[3].v = v1;
    return true;
}

bool Contains(const GraphicsQuad& quad, const QuadBatcher::Box& box)
{
    // A convex quad holds the box when each corner of the box lies on the
    // inner side of each edge, whichever way round the quad runs.
    float turn = 0.0f;
    for (int edge = 0; edge < 4; ++edge)
    {
        const GraphicsVertex& a = quad.v[edge];
        const GraphicsVertex& b = quad.v[(edge + 1) % 4];
        for (const float x : {box.left, box.right})
        {
            for (const float y : {box.top, box.bottom})
            {
                const float side = (b.x - a.x) * (y - a.y) - (b.y - a.y) * (x - a.x);
                // Off the edge by more than rounding, the same way as the rest.
                const float reach = 1e-3f * (std::fabs(b.x - a.x) + std::fabs(b.y - a.y));
                if (!(std::fabs(side) > reach) || side * turn < 0.0f)
                    return false;
                turn = side;
            }
        }
    }
    return true;
}

bool PlanTiles(const GraphicsQuad& quad, const QuadBatcher::Box& box, const Texture& texture, const PixelGrid& grid,
               std::vector<TileRun>& runs)
{
    // The region the quad's pixels lie in: a pixel wider than its box where
    // the box's edge is the quad's own, whose pixels the rounding of a
    // scissor there might leave out, inside its clip and the screen.
    const float pixel = grid.PixelSize();
    QuadBatcher::Box region{std::max(box.left - pixel, 0.0f), std::max(box.top - pixel, 0.0f),
                            std::min(box.right + pixel, grid.ScreenWidth()),
                            std::min(box.bottom + pixel, grid.ScreenHeight())};
    if (!quad.clip.IsEmpty())
        region = {std::max(region.left, quad.clip.left), std::max(region.top, quad.clip.top),
                  std::min(region.right, quad.clip.right), std::min(region.bottom, quad.clip.bottom)};
    if (!((region.right - region.left) * (region.bottom - region.top) >= ColourTileArea))
        return false;
    // Each tile is the texture's where it reads more than one texel, a fill
    // of the texel's colour where the quad covers it wholly and it reads one
    // (no draw at all for a clear one); a row's tiles of one kind go as one.
    runs.clear();
    bool anyFill = false;
    for (float top = region.top; top < region.bottom; top += ColourTile)
    {
        const float bottom = std::min(top + ColourTile, region.bottom);
        for (float left = region.left; left < region.right; left += ColourTile)
        {
            const float right = std::min(left + ColourTile, region.right);
            // The pixels whose centres the tile's clip holds fill this box.
            const QuadBatcher::Box tile = grid.SnapToPixels({left, top, right, bottom});
            float low[2] = {};
            float high[2] = {};
            std::uint32_t texel = 0;
            const bool fill = tile.right > tile.left && tile.bottom > tile.top && Contains(quad, tile) &&
                              CoordinateRange(quad, tile, low, high) && SameTexels(texture, low, high, texel);
            anyFill = anyFill || fill;
            const QuadBatcher::Box part{left, top, right, bottom};
            if (!runs.empty() && runs.back().box.top == top && runs.back().textured == !fill &&
                (!fill || runs.back().colour == texel))
                runs.back().box.right = right;
            else
                runs.push_back({part, !fill, texel});
        }
    }
    return anyFill;
}

} // namespace QuadShaping
