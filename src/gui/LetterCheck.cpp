/*
 * Finds out why a player could not read a caption's letters. GlyphFaults follows text from its
 * characters through the font slot to the glyph's pixels and reports what would not be drawn.
 * MeasureLetters walks a caption's scene nodes for the letters' opacity and colour, and
 * OpaqueColourAt gives the colour a node shows at one point. Both give plain RGB, which
 * ContrastRatio can compare. Mean font colours are kept in a static cache by texture name, so each
 * is worked out once in a run.
 */
#include "gui/LetterCheck.h"

#include <algorithm>
#include <cmath>
#include <map>

#include "gui/LanguageManager.h"
#include "gui/RichText.h"
#include "gui/TexturePixels.h"
#include "scene/SceneNode.h"

namespace {

// What a font slot draws a character with.
enum class GlyphFault { None, NoFont, NoTexture, NoGlyph, NoSize, Clear };

// Whether a pixel of the rectangle is not wholly clear.
bool ShowsAnything(const TexturePixels& pixels, int left, int top, int width, int height)
{
    for (int y = top; y < top + height; ++y) {
        for (int x = left; x < left + width; ++x) {
            if ((pixels.At(x, y) >> 24) != 0)
                return true;
        }
    }
    return false;
}

// The checks run from the font down to the pixels and the first that fails is the answer, because
// each later one needs what the earlier one found.
GlyphFault FaultOf(const Font* font, unsigned char character)
{
    if (font == nullptr)
        return GlyphFault::NoFont;
    // With no texture the reference binds to an empty temporary, which lives until the function
    // ends, and the empty check below then gives NoTexture.
    const TexturePixels& pixels =
        font->GetTexture() ? ReadTexturePixels(font->GetTexture()->GetName()) : TexturePixels();
    if (pixels.argb.empty())
        return GlyphFault::NoTexture;
    const FontGlyph* glyph = font->GetGlyph(character).Get();
    if (glyph == nullptr)
        return GlyphFault::NoGlyph;
    const int width = int(glyph->width);
    const int height = int(glyph->height);
    if (width <= 0 || height <= 0)
        return GlyphFault::NoSize;
    // Holds comes first so that ShowsAnything reads only pixels within the texture. A glyph
    // rectangle that reaches outside it counts as Clear too.
    if (!pixels.Holds(int(glyph->x), int(glyph->y), width, height) ||
        !ShowsAnything(pixels, int(glyph->x), int(glyph->y), width, height))
        return GlyphFault::Clear;
    return GlyphFault::None;
}

std::string Describe(GlyphFault fault, int32_t slot, const std::string& characters)
{
    const std::string font = "font " + std::to_string(slot);
    switch (fault) {
    case GlyphFault::NoFont:
        return font + " is not loaded";
    case GlyphFault::NoTexture:
        return font + " has no texture that can be read";
    case GlyphFault::NoGlyph:
        return font + " has no glyph for \"" + characters + "\"";
    case GlyphFault::NoSize:
        return font + " has glyphs of no size for \"" + characters + "\"";
    case GlyphFault::Clear:
        return font + " draws nothing for \"" + characters + "\"";
    case GlyphFault::None:
        break;
    }
    return std::string();
}

// A letter lies within a text picture; its shadow is a copy hung under it.
bool IsLetter(const SceneNode& node, const std::set<std::string>& fontTextures)
{
    return node.IsVisible() && fontTextures.count(node.GetTextureName()) != 0;
}

// The mean colour of a font texture's pixels, each by its alpha.
uint32_t GlyphPixelColour(const std::string& texture)
{
    static std::map<std::string, uint32_t> cache;
    auto found = cache.find(texture);
    if (found != cache.end())
        return found->second;
    const TexturePixels& pixels = ReadTexturePixels(texture);
    double sums[3] = {0.0, 0.0, 0.0};
    double weight = 0.0;
    // Clear pixels weigh nothing, so the colour stored under them does not matter. A red of 200 at
    // alpha 255 and a red of 0 at alpha 85 give 255 * 200 / 340 = 150.
    for (uint32_t pixel : pixels.argb) {
        const double alpha = double(pixel >> 24);
        for (int channel = 0; channel < 3; ++channel)
            sums[channel] += alpha * double((pixel >> (16 - 8 * channel)) & 0xFF);
        weight += alpha;
    }
    // White leaves the other colour as it is in Multiply, so a texture with no visible pixels lets
    // the letters' own colour stand.
    uint32_t colour = 0xFFFFFF;
    if (weight > 0.0)
        colour = uint32_t(sums[0] / weight) << 16 | uint32_t(sums[1] / weight) << 8 | uint32_t(sums[2] / weight);
    return cache.emplace(texture, colour).first->second;
}

// Multiplies channel by channel with 255 as one, rounding down: 0x80 by 0x80 gives 128 * 128 / 255
// = 64. The top byte of the result is 0, so alpha is lost here.
uint32_t Multiply(uint32_t a, uint32_t b)
{
    uint32_t out = 0;
    for (int shift = 0; shift < 24; shift += 8)
        out |= (((a >> shift) & 0xFF) * ((b >> shift) & 0xFF) / 255) << shift;
    return out;
}

// Relative luminance: each sRGB channel is made linear, then weighted as red, green and blue. The
// weights add up to 1, so black gives 0 and white 1; the grey 0x808080 gives about 0.216.
double Luminance(uint32_t colour)
{
    double sum = 0.0;
    const double weights[3] = {0.2126, 0.7152, 0.0722};
    for (int channel = 0; channel < 3; ++channel) {
        const double value = double((colour >> (16 - 8 * channel)) & 0xFF) / 255.0;
        sum += weights[channel] * (value <= 0.03928 ? value / 12.92 : std::pow((value + 0.055) / 1.055, 2.4));
    }
    return sum;
}

// The time of the last key the node or a node above it has still to play.
int64_t LastPendingKey(const SceneNode& node)
{
    int64_t last = 0;
    // The walk goes up to the root because a fade on a node above changes the letter as well. The
    // last key in a node's list is taken as its latest.
    for (const HierarchyNode* n = &node; n != nullptr; n = n->GetParent()) {
        const SceneNode* scene = dynamic_cast<const SceneNode*>(n);
        if (scene != nullptr && scene->HasPendingKeys() && !scene->GetKeys().empty())
            last = std::max(last, scene->GetKeys().back()->GetTime());
    }
    return last;
}

} // namespace

std::vector<std::string> GlyphFaults(const std::string& text, int32_t fontIndex, bool markup)
{
    // The characters of each fault, by slot, in the order first met.
    std::map<std::pair<GlyphFault, int32_t>, std::string> faults;
    auto look = [&](const std::string& line, int32_t slot) {
        for (size_t i = 0; i < line.size(); ++i) {
            // A "#{...}" tag is skipped whole, since its characters are not drawn. Without a
            // closing brace the rest of the line is skipped.
            if (markup && line[i] == '#' && i + 1 < line.size() && line[i + 1] == '{') {
                const size_t close = line.find('}', i + 2);
                i = close == std::string::npos ? line.size() : close;
                continue;
            }
            const unsigned char c = static_cast<unsigned char>(line[i]);
            // Blanks show nothing whatever their glyph.
            if (c <= ' ' || c == 0xA0)
                continue;
            const GlyphFault fault = FaultOf(LanguageManager::Instance()->GetFont(slot).Get(), c);
            // Sound characters make an entry as well, under None with no characters, which the
            // report below leaves out.
            std::string& characters = faults[{fault, slot}];
            if (fault != GlyphFault::None && characters.find(char(c)) == std::string::npos)
                characters += char(c);
        }
    };
    size_t start = 0;
    // The test lets start equal the text's size, so empty text or text ending in a line break
    // gives one last empty line, and the loop ends at the break. "A\r\nB" is taken as "A", an
    // empty line and "B".
    while (start <= text.size()) {
        const size_t end = text.find_first_of("\r\n", start);
        RichTextLine line;
        line.text = text.substr(start, end == std::string::npos ? std::string::npos : end - start);
        line.fontIndex = fontIndex;
        if (markup)
            ApplyLineTags(line);
        // Runs after the line tags, because they can change both the text and the font slot.
        look(line.text, line.fontIndex);
        if (end == std::string::npos)
            break;
        start = end + 1;
    }
    std::vector<std::string> lines;
    // The map sorts by kind of fault and then by slot, so the lines do not follow the order of the
    // text.
    for (const auto& fault : faults) {
        if (fault.first.first != GlyphFault::None)
            lines.push_back(Describe(fault.first.first, fault.first.second, fault.second));
    }
    return lines;
}

DrawnLetters MeasureLetters(const SceneNode& caption, const std::set<std::string>& fontTextures)
{
    DrawnLetters letters;
    std::vector<const SceneNode*> stack = {&caption};
    while (!stack.empty()) {
        const SceneNode& node = *stack.back();
        stack.pop_back();
        // A hidden node's children are not looked at either, as they are never put on the stack.
        if (!node.IsVisible())
            continue;
        const bool letter = IsLetter(node, fontTextures) && !node.GetQuad().IsEmpty();
        const HierarchyNode* parent = node.GetParent();
        const SceneNode* holder = dynamic_cast<const SceneNode*>(parent);
        // A letter hung directly under another letter is its shadow. It gives only the shadow
        // colour and does not count towards alpha or playsFor.
        const bool shadow = letter && holder != nullptr && IsLetter(*holder, fontTextures);
        if (letter) {
            const uint32_t colour = Multiply(node.GetQuad().colours[0], GlyphPixelColour(node.GetTextureName()));
            if (shadow) {
                letters.shadowed = true;
                letters.shadowColour = colour;
            } else {
                // The test of any lets the first letter in even at alpha 0, so a wholly faded
                // caption is still reported as having letters.
                if (!letters.any || node.GetDisplayedAlpha(0) > letters.alpha) {
                    letters.any = true;
                    letters.alpha = node.GetDisplayedAlpha(0);
                    letters.colour = colour;
                }
                // The longest wait of all the letters counts: a last key at 1500 with the clock at
                // 1200 leaves 300. With nothing pending the difference is not above 0, and
                // playsFor stays as it was.
                letters.playsFor = std::max(letters.playsFor, LastPendingKey(node) - node.Now());
            }
        }
        if (const IntrusivePtr<ChildSet> children = node.GetChildren()) {
            for (const IntrusivePtr<HierarchyNode>& child : children->nodes) {
                if (const SceneNode* picture = dynamic_cast<const SceneNode*>(child.Get()))
                    stack.push_back(picture);
            }
        }
    }
    return letters;
}

// Places the node's rectangle in the view, then maps the point back to a texture pixel. The colour
// is written only when the result is true.
bool OpaqueColourAt(const SceneNode& node, float x, float y, uint32_t& colour)
{
    const QuadGeometry& quad = node.GetQuad();
    if (!node.IsVisible() || quad.IsEmpty() || node.GetDisplayedAlpha(0) != 0xFF)
        return false;
    const Vector3& at = node.GetWorldPosition();
    const Vector2& scale = node.GetWorldScale();
    const float width = quad.boundWidth * scale.x;
    const float height = quad.boundHeight * scale.y;
    // The hot spot is given in the quad's own size and is scaled to the drawn one: at x 100, a hot
    // spot of 32 in a quad 64 wide drawn 128 wide puts the left edge at 100 - 32 * 128 / 64 = 36.
    const float left = at.x - quad.hotSpotX * width / quad.width;
    const float top = at.y - quad.hotSpotY * height / quad.height;
    // The right and bottom edges are outside, so a point on the border of two touching pictures
    // belongs to one. A width or height of 0 or less also ends here, before the divisions below.
    if (x < left || x >= left + width || y < top || y >= top + height)
        return false;
    const std::string texture = node.GetTextureName();
    if (texture.empty()) {
        // A texture key without a texture name leaves no pixels to look up, so the colour cannot
        // be told.
        if (node.GetTextureKey())
            return false;
        colour = quad.colours[0] & 0xFFFFFF;
        return true;
    }
    const TexturePixels& pixels = ReadTexturePixels(texture);
    const int px = int(quad.textureX + (x - left) / width * quad.width);
    const int py = int(quad.textureY + (y - top) / height * quad.height);
    if (!pixels.Holds(px, py, 1, 1) || (pixels.At(px, py) >> 24) != 0xFF)
        return false;
    colour = Multiply(pixels.At(px, py), quad.colours[0]) & 0xFFFFFF;
    return true;
}

float ContrastRatio(uint32_t a, uint32_t b)
{
    // The 0.05 keeps the divisor above zero for black, and dividing the larger by the smaller
    // makes the order of the colours irrelevant.
    const double first = Luminance(a) + 0.05;
    const double second = Luminance(b) + 0.05;
    return float(std::max(first, second) / std::min(first, second));
}
