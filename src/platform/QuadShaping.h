#pragma once

#include "platform/AlphaCoverage.h"
#include "platform/GraphicsDevice.h"
#include "platform/PixelGrid.h"
#include "platform/QuadBatcher.h"
#include "platform/TextureStore.h"

#include <cstdint>
#include <vector>

// The shaping of quads for the software driver, whose every pixel costs:
// from a quad and its texture alone, whether it can be left out, drawn in
// one colour, sampled at the nearest texel, narrowed to the texels that
// hold alpha, or drawn tile by tile. Each way draws the pixels the quad
// drawn whole would.
namespace QuadShaping {

// The corners of each of a quad's two triangles, as the driver draws them.
extern const int Triangles[2][3];

// What the shaping looks at of a texture the driver holds.
struct Picture
{
    int width = 0, height = 0;           // the texture's
    int imageWidth = 0, imageHeight = 0; // the image's within it
    // Every pixel of the image has full alpha.
    bool opaque = false;
    // The texture's corner texels, clockwise from the top left: all that
    // coordinates clamped past two edges read.
    std::uint32_t corners[4] = {};
    AlphaCoverage coverage;
};

// Every pixel of the texture is here.
bool Whole(const Texture& texture);
Picture PictureOf(const Texture& texture);
// The picture again after the texture's region was written.
void Update(Picture& picture, const Texture& texture, const TextureRegion& region);

// A quad of alpha 0 at every corner leaves every pixel as it was.
bool Invisible(const GraphicsQuad& quad);
// Outside the screen, or wholly clipped away.
bool Culled(const GraphicsQuad& quad, const QuadBatcher::Box& box, const PixelGrid& grid);
// Textured, in white at every corner: its pixels are its texels.
bool WhiteAndTextured(const GraphicsQuad& quad);
// Blended, the quad would cover what lies below it wholly: it blends with
// full alpha, in vertex colours of full alpha, from texels of full alpha
// only. Picture: its texture's, null when the driver holds none.
bool IsOpaque(const GraphicsQuad& quad, const Picture* picture);
// A rectangle with its sides along the screen's that covers all of it.
bool CoversScreen(const GraphicsQuad& quad, const QuadBatcher::Box& box, const PixelGrid& grid);
// The texture coordinates over the region, as the quad maps them; false
// for a quad with no area.
bool CoordinateRange(const GraphicsQuad& quad, const QuadBatcher::Box& region, float (&low)[2], float (&high)[2]);
// Whether every pixel of the opaque quad, in white at every corner, on the
// screen reads one and the same texel of the picture: its coordinates lie
// past one edge in each direction, where the edge clamps them, as a ground
// stretched far over its picture's size does. The texel is then that
// corner's.
bool OneTexel(const GraphicsQuad& quad, const QuadBatcher::Box& box, const PixelGrid& grid, const Picture& picture,
              std::uint32_t& texel);
// Each pixel's centre is the centre of a texel of its own.
bool TexelForPixel(const GraphicsQuad& quad, const Picture& picture, const PixelGrid& grid);
// Narrows such a quad, blended in one colour at every corner, to the
// texels under it that hold alpha: the pixels left out would stay as they
// were. False when none holds any.
bool Narrow(GraphicsQuad& quad, const Picture& picture);
// The convex quad holds the box wholly.
bool Contains(const GraphicsQuad& quad, const QuadBatcher::Box& box);

// A row of a large quad's tiles drawn alike.
struct TileRun
{
    QuadBatcher::Box box;
    bool textured;        // else a fill...
    std::uint32_t colour; // ...of this colour
};
// The tiles of a quad that covers two or more, in white, of a texture whose
// pixels are all here: a tile where it reads one texel, and covers all of,
// is a fill in that texel's colour, the others the quad clipped to them; a
// row's tiles of one kind go as one run. False when no tile is one colour.
bool PlanTiles(const GraphicsQuad& quad, const QuadBatcher::Box& box, const Texture& texture, const PixelGrid& grid,
               std::vector<TileRun>& runs);

} // namespace QuadShaping
