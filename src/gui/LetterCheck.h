#pragma once

#include <cstdint>
#include <set>
#include <string>
#include <vector>

class SceneNode;

// What keeps the letters of a caption from being read, apart from where
// they stand (the screen check measures that).

// The faults of the glyphs that draw the characters a player is to see in
// the text (mark-up taken out, line styles applied), in the font of the
// slot or the slot a line style names: the slot holds no font, the font's
// texture cannot be read, or a character has no glyph, a glyph of no size,
// or a glyph whose pixels are all clear. One line for each kind of fault,
// naming its characters.
std::vector<std::string> GlyphFaults(const std::string& text, int32_t fontIndex, bool markup);

// The letters a caption's node draws: the most opaque one's alpha, and
// their colour as drawn (the glyphs' pixels times the letters' colour)
// before blending.
struct DrawnLetters {
    bool any = false;
    uint8_t alpha = 0;
    uint32_t colour = 0;
    // The colour of their shadow, where they have one.
    bool shadowed = false;
    uint32_t shadowColour = 0;
    // Milliseconds until the last key still to play on a letter or a node
    // above it (a fade); 0 when none plays.
    int64_t playsFor = 0;
};
DrawnLetters MeasureLetters(const SceneNode& caption, const std::set<std::string>& fontTextures);

// The colour of the node's own picture at the view point: its texture's
// pixel times its colour, RGB; false where it is not opaque.
bool OpaqueColourAt(const SceneNode& node, float x, float y, uint32_t& colour);

// How far apart two RGB colours are in lightness, as the ratio of their
// relative luminances each plus 0.05: 1 for the same, 21 for black on white.
float ContrastRatio(uint32_t a, uint32_t b);
