#pragma once

#include <cstdint>
#include <string>

#include "core/IntrusivePtr.h"
#include "core/RefCounted.h"
#include "core/Vector.h"
#include "scene/SceneNode.h"
#include "scene/TextureKey.h"

// One character's rectangle in the font texture, in pixels.
class FontGlyph : public RefCounted {
public:
    float x = 0.0f;
    float y = 0.0f;
    float width = 0.0f;
    float height = 0.0f;
};

// A bitmap font: one texture and up to 256 character rectangles. It measures
// texts and builds them as one sprite node per character under a parent the
// caller owns. With mark-up, tags between "#{" and "}" change the colour,
// the corner colours and the shadow, move the pen or insert an icon.
class Font : public RefCounted {
public:
    static const int32_t kGlyphCount = 256;

    // Loads the font file; a failure is logged and leaves an empty font.
    explicit Font(const std::string& path);

    bool Load(const std::string& path);

    // A character without a glyph measures as the space; 0 without that too.
    float GetCharWidth(unsigned char character) const;
    // Every byte counts, mark-up and line breaks included.
    float GetTextWidth(const std::string& text) const;
    // The extent of the text as BuildText makes it (white, no shadow, mark-up on).
    Vector2 MeasureText(const std::string& text);

    // Non-zero corner colours replace the single colour of every character.
    void SetCornerColours(uint32_t c1, uint32_t c2, uint32_t c3, uint32_t c4);
    void SetMaterial(int32_t material) { m_material = material; }
    void SetTexture(const std::string& path);

    // Shadow type -1 is no shadow; 0 offsets it by (1, 1), 1 by (-1, 1), 2
    // grows it by a tenth around the character.
    IntrusivePtr<SceneNode> CreateCharNode(unsigned char character, uint32_t colour, int32_t shadowType,
                                           uint32_t shadowColour) const;
    // Builds the text, left to right from (0, 0), as children of parent; CR
    // and LF each start a new line.
    bool BuildText(const std::string& text, const IntrusivePtr<SceneNode>& parent, uint32_t colour,
                   int32_t shadowType, uint32_t shadowColour, bool markup);

    float GetLineHeight() const { return m_lineHeight; }
    int32_t GetFontType() const { return m_fontType; }
    int32_t GetMaterial() const { return m_material; }
    const IntrusivePtr<TextureKey>& GetTexture() const { return m_texture; }
    const IntrusivePtr<FontGlyph>& GetGlyph(unsigned char character) const { return m_glyphs[character]; }

private:
    const FontGlyph* GlyphOrSpace(unsigned char character) const;
    bool HasCornerColours() const;
    // Places a character or icon node at the pen and moves the pen past it.
    static void PlaceNode(const IntrusivePtr<SceneNode>& node, const IntrusivePtr<SceneNode>& parent, float& penX,
                          float y, float z);

    int32_t m_fontType = 0;
    uint32_t m_cornerColours[4] = {0, 0, 0, 0};
    float m_lineHeight = 0.0f;
    IntrusivePtr<FontGlyph> m_glyphs[kGlyphCount];
    IntrusivePtr<TextureKey> m_texture;
    int32_t m_material = 2;
};

// Places a shadow copy of node under it, as the shadow type says, at depth z.
void AddShadowCopy(const IntrusivePtr<SceneNode>& node, uint32_t shadowColour, int32_t shadowType, float z);
