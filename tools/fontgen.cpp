// Writes the five GUI fonts of the sample data below <data folder>/font:
// for each, an atlas of white glyphs whose alpha is the coverage (the engine
// tints them with the text colour) and the font file that names each
// character's cell by its Windows-1251 code, the code page of every text the
// engine draws. The glyphs come from DejaVu Sans (fonts-dejavu-core).
//
//   talvik-fontgen data
#include "SampleOutput.h"

#include "core/CodePage.h"

#include <stb/stb_truetype.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace
{

const char* const kRegular = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
const char* const kBold = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";

struct FontStyle
{
    const char* name; // of the files, and the language file's entry
    const char* face;
    float emPixels;
};

// font1 (index 0) carries hints and small print, font2 (index 1) is the
// captions' default, the bold ones serve buttons and titles.
const FontStyle kFonts[] = {
    {"font1", kRegular, 11.0f}, {"font2", kRegular, 13.0f}, {"font3", kRegular, 16.0f},
    {"font4", kBold, 13.0f},    {"font5", kBold, 20.0f},
};

// Transparent pixels between cells keep filtered sampling from bleeding a
// neighbour into a glyph.
constexpr int kPadding = 1;

// Every character's cell is one line high and as wide as the character's
// advance: the engine moves its pen by the cell width and stacks lines by the
// cell height, with no bearing or kerning of its own.
struct Glyph
{
    unsigned char code;
    int width;
    std::vector<std::uint8_t> alpha; // width x the font's cell height
    int x = 0;
    int y = 0;
};

// Every printable character of the code page: ASCII 32 to 126 and the upper
// half except 0x98, which the code page leaves undefined.
std::vector<unsigned char> Codes()
{
    std::vector<unsigned char> codes;
    for (int c = 32; c < 256; ++c)
    {
        if (c != 127 && c != 0x98)
            codes.push_back(static_cast<unsigned char>(c));
    }
    return codes;
}

bool ReadFile(const char* path, std::vector<unsigned char>& bytes)
{
    std::ifstream in(path, std::ios::binary);
    bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return !bytes.empty();
}

// Draws the glyph's ink into its cell on the baseline. Ink that would start
// left of the cell, or end right of it, is moved inside as far as the cell
// allows; only ink wider than the advance is cut.
Glyph RenderGlyph(const stbtt_fontinfo& face, float scale, int baseline, int height, unsigned char code)
{
    const int index = stbtt_FindGlyphIndex(&face, static_cast<int>(CodePageToUnicode(code)));
    int advance = 0;
    stbtt_GetGlyphHMetrics(&face, index, &advance, nullptr);
    Glyph glyph{code, std::max(1, static_cast<int>(std::lround(advance * scale))), {}};
    glyph.alpha.assign(static_cast<size_t>(glyph.width) * height, 0);

    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    stbtt_GetGlyphBitmapBox(&face, index, scale, scale, &x0, &y0, &x1, &y1);
    const int inkWidth = x1 - x0;
    const int inkHeight = y1 - y0;
    if (inkWidth <= 0 || inkHeight <= 0)
        return glyph;
    std::vector<unsigned char> ink(static_cast<size_t>(inkWidth) * inkHeight);
    stbtt_MakeGlyphBitmap(&face, ink.data(), inkWidth, inkHeight, inkWidth, scale, scale, index);

    const int left = std::clamp(x0, 0, std::max(0, glyph.width - inkWidth));
    const int top = baseline + y0;
    for (int y = 0; y < inkHeight; ++y)
    {
        for (int x = 0; x < inkWidth; ++x)
        {
            const int cx = left + x;
            const int cy = top + y;
            if (cx < glyph.width && cy >= 0 && cy < height)
            {
                glyph.alpha[static_cast<size_t>(cy) * glyph.width + cx] =
                    ink[static_cast<size_t>(y) * inkWidth + x];
            }
        }
    }
    return glyph;
}

// Shelf packing in code order; false when the glyphs do not fit.
bool Pack(std::vector<Glyph>& glyphs, int height, int atlasWidth, int atlasHeight)
{
    int x = kPadding;
    int y = kPadding;
    for (Glyph& glyph : glyphs)
    {
        if (x + glyph.width + kPadding > atlasWidth)
        {
            x = kPadding;
            y += height + kPadding;
        }
        if (y + height + kPadding > atlasHeight || glyph.width + 2 * kPadding > atlasWidth)
            return false;
        glyph.x = x;
        glyph.y = y;
        x += glyph.width + kPadding;
    }
    return true;
}

// The smallest power-of-two atlas, never taller than wide.
void PackSmallest(std::vector<Glyph>& glyphs, int height, int& atlasWidth, int& atlasHeight)
{
    atlasWidth = 64;
    atlasHeight = 64;
    while (!Pack(glyphs, height, atlasWidth, atlasHeight))
    {
        if (atlasWidth == atlasHeight)
            atlasWidth *= 2;
        else
            atlasHeight *= 2;
    }
}

// White everywhere, so that filtering at a glyph's edge never darkens it.
std::vector<std::uint32_t> DrawAtlas(const std::vector<Glyph>& glyphs, int height, int atlasWidth, int atlasHeight)
{
    std::vector<std::uint32_t> atlas(static_cast<size_t>(atlasWidth) * atlasHeight, 0x00FFFFFF);
    for (const Glyph& glyph : glyphs)
    {
        for (int y = 0; y < height; ++y)
        {
            for (int x = 0; x < glyph.width; ++x)
            {
                const std::uint32_t alpha = glyph.alpha[static_cast<size_t>(y) * glyph.width + x];
                atlas[static_cast<size_t>(glyph.y + y) * atlasWidth + glyph.x + x] = alpha << 24 | 0x00FFFFFF;
            }
        }
    }
    return atlas;
}

bool WriteFontFile(const std::string& path, const std::string& texture, const std::vector<Glyph>& glyphs,
                   int height)
{
    std::ofstream out(path, std::ios::binary);
    out << "<font>\n\t<texture>" << texture << "</texture>\n";
    out << "\t<material>2</material>\n\t<fonttype>0</fonttype>\n";
    for (const Glyph& glyph : glyphs)
    {
        out << "\t<character><id>" << int(glyph.code) << "</id><x>" << glyph.x << "</x><y>" << glyph.y
            << "</y><width>" << glyph.width << "</width><height>" << height << "</height></character>\n";
    }
    out << "</font>\n";
    out.close();
    return !out.fail();
}

bool MakeFont(const std::string& root, const FontStyle& style)
{
    std::vector<unsigned char> file;
    stbtt_fontinfo face;
    if (!ReadFile(style.face, file) ||
        !stbtt_InitFont(&face, file.data(), stbtt_GetFontOffsetForIndex(file.data(), 0)))
    {
        std::fprintf(stderr, "%s: not a readable TrueType font\n", style.face);
        return false;
    }
    const float scale = stbtt_ScaleForMappingEmToPixels(&face, style.emPixels);
    int ascent = 0, descent = 0;
    stbtt_GetFontVMetrics(&face, &ascent, &descent, nullptr);
    const int baseline = static_cast<int>(std::ceil(ascent * scale));
    const int height = baseline + static_cast<int>(std::ceil(-descent * scale));

    std::vector<Glyph> glyphs;
    for (unsigned char code : Codes())
    {
        if (stbtt_FindGlyphIndex(&face, static_cast<int>(CodePageToUnicode(code))) == 0 && code != ' ')
        {
            std::fprintf(stderr, "%s: no glyph for code 0x%02X, left out\n", style.face, code);
            continue;
        }
        glyphs.push_back(RenderGlyph(face, scale, baseline, height, code));
    }

    int atlasWidth = 0, atlasHeight = 0;
    PackSmallest(glyphs, height, atlasWidth, atlasHeight);
    const std::string texture = std::string("/font/") + style.name + ".png";
    if (!SaveImage(root, texture, DrawAtlas(glyphs, height, atlasWidth, atlasHeight), atlasWidth, atlasHeight))
        return false;
    const std::string path = OutputPath(root, std::string("/font/") + style.name + ".xml");
    if (path.empty())
        return false;
    if (!WriteFontFile(path, texture, glyphs, height))
    {
        std::fprintf(stderr, "%s: cannot be written\n", path.c_str());
        return false;
    }
    std::printf("%s\n", path.c_str());
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2)
    {
        std::fprintf(stderr, "usage: %s <data folder>\n", argv[0]);
        return 2;
    }
    for (const FontStyle& style : kFonts)
    {
        if (!MakeFont(argv[1], style))
            return 1;
    }
    return 0;
}
