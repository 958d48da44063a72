/*
 * Reads a bitmap font from XML into a table of glyphs indexed by byte, and turns text into sprite
 * nodes. BuildText walks the text with a pen: CreateCharNode makes a character's node, with its
 * shadow if it has one, and PlaceNode hangs the node on the parent and moves the pen on. Mark-up
 * changes the colour, shadow and pen during the walk. Corner colours belong to the font, not to
 * one text, so a caller that sets them has to clear them before the font draws another text.
 */
#include "gui/Font.h"

#include <string_view>

#include "core/Log.h"
#include "core/TextUtil.h"
#include "core/util/xml/XMLLoader.h"
#include "gui/IconSet.h"

Font::Font(const std::string& path)
{
    Load(path);
    SetCornerColours(0, 0, 0, 0);
}

bool Font::Load(const std::string& path)
{
    IntrusivePtr<XMLElement> tree = XMLLoader(path).Execute(true, false, 0);
    // A file that fails to parse gives null, and the font then keeps whatever it held before the
    // call.
    if (tree == nullptr) {
        LogLine(LogLevel::Error) << "Font file not found";
        return false;
    }
    if (tree->GetChildren().empty() || tree->GetChildren().front().first != "font") {
        LogLine(LogLevel::Error) << "Error loading font \"" << path << "\" - root item must be <font>";
        return false;
    }
    for (const XMLElement::Child& child : tree->GetChildren().front().second->GetChildren()) {
        const std::string& name = child.first;
        const XMLElement& element = *child.second;
        if (name == "texture" || name == "texturestage") {
            SetTexture(element.GetText());
        } else if (name == "material") {
            m_material = StringToLong(element.GetText());
        } else if (name == "fonttype") {
            m_fontType = StringToLong(element.GetText());
        } else if (name == "character") {
            auto value = [&element](const char* field) {
                IntrusivePtr<XMLElement> found = element.FindChild(field);
                return found != nullptr ? found->GetText() : std::string();
            };
            IntrusivePtr<FontGlyph> glyph = new FontGlyph();
            glyph->x = StringToFloat(value("x"));
            glyph->y = StringToFloat(value("y"));
            glyph->width = StringToFloat(value("width"));
            glyph->height = StringToFloat(value("height"));
            const int32_t id = StringToLong(value("id"));
            // An id outside 0 to 255 drops the glyph, but its height still counts below: the last
            // character in the file sets the line height. A repeated id keeps the later glyph.
            if (id >= 0 && id < kGlyphCount)
                m_glyphs[id] = glyph;
            m_lineHeight = glyph->height;
        }
    }
    return true;
}

const FontGlyph* Font::GlyphOrSpace(unsigned char character) const
{
    // The pointer is borrowed from m_glyphs and can be null, when the font has no space glyph
    // either; callers have to test it.
    if (m_glyphs[character] != nullptr)
        return m_glyphs[character].Get();
    return m_glyphs[static_cast<unsigned char>(' ')].Get();
}

float Font::GetCharWidth(unsigned char character) const
{
    const FontGlyph* glyph = GlyphOrSpace(character);
    return glyph != nullptr ? glyph->width : 0.0f;
}

float Font::GetTextWidth(const std::string& text) const
{
    float width = 0.0f;
    for (char c : text)
        width += GetCharWidth(static_cast<unsigned char>(c));
    return width;
}

// Lays the text out under a throwaway node and takes its bounds. It is not const because BuildText
// runs with mark-up on, and colour tags in the text can clear the font's corner colours.
Vector2 Font::MeasureText(const std::string& text)
{
    IntrusivePtr<SceneNode> node = new SceneNode();
    BuildText(text, node, 0xFFFFFFFF, -1, 0xFF000000, true);
    Vector2 minimum;
    Vector2 maximum;
    node->GetBounds(minimum, maximum);
    return Vector2(maximum.x - minimum.x, maximum.y - minimum.y);
}

void Font::SetCornerColours(uint32_t c1, uint32_t c2, uint32_t c3, uint32_t c4)
{
    m_cornerColours[0] = c1;
    m_cornerColours[1] = c2;
    m_cornerColours[2] = c3;
    m_cornerColours[3] = c4;
}

void Font::SetTexture(const std::string& path)
{
    m_texture = new TextureKey(path);
}

// Four zeros mean "off"; one non-zero corner is enough to make all four apply, zeros included.
bool Font::HasCornerColours() const
{
    return m_cornerColours[0] != 0 || m_cornerColours[1] != 0 || m_cornerColours[2] != 0 || m_cornerColours[3] != 0;
}

// Types other than 0, 1 and 2 leave the copy at (0, 0) in its own size. The position is relative
// to node, so the shadow moves with it.
void AddShadowCopy(const IntrusivePtr<SceneNode>& node, uint32_t shadowColour, int32_t shadowType, float z)
{
    IntrusivePtr<SceneNode> shadow = NodeAs<SceneNode>(node->Clone(false));
    QuadGeometry quad = shadow->GetQuad();
    quad.SetColour(shadowColour);
    shadow->SetQuad(quad);
    float x = 0.0f;
    float y = 0.0f;
    if (shadowType == 0) {
        x = 1.0f;
        y = 1.0f;
    } else if (shadowType == 1) {
        x = -1.0f;
        y = 1.0f;
    } else if (shadowType == 2) {
        shadow->SetBoundScale(Vector2(1.1f, 1.1f));
    }
    shadow->SetPositionXYZ(x, y, z);
    shadow->SetVivid(true);
    node->AddChild(shadow);
}

IntrusivePtr<SceneNode> Font::CreateCharNode(unsigned char character, uint32_t colour, int32_t shadowType,
                                             uint32_t shadowColour) const
{
    const FontGlyph* glyph = GlyphOrSpace(character);
    // Without a glyph the character takes no room at all.
    QuadGeometry quad(glyph != nullptr ? glyph->width : 0.0f, glyph != nullptr ? glyph->height : 0.0f, -1.0f, -1.0f);
    if (glyph != nullptr) {
        quad.textureX = glyph->x;
        quad.textureY = glyph->y;
    }
    if (HasCornerColours())
        quad.SetColours(m_cornerColours[0], m_cornerColours[1], m_cornerColours[2], m_cornerColours[3]);
    else
        quad.SetColour(colour);

    IntrusivePtr<SceneNode> node = new SceneNode();
    node->SetQuad(quad);
    node->SetTexture(m_texture);
    node->SetBlendMode(uint32_t(m_material), false);
    // Only font type 0 gets shadows here; for other types the shadow arguments have no effect on
    // characters.
    if (m_fontType == 0 && shadowType != -1)
        AddShadowCopy(node, shadowColour, shadowType, 0.01f);
    return node;
}

void Font::PlaceNode(const IntrusivePtr<SceneNode>& node, const IntrusivePtr<SceneNode>& parent, float& penX, float y,
                     float z)
{
    const QuadGeometry& quad = node->GetQuad();
    const float boundWidth = quad.boundWidth;
    // A node is positioned by its hot spot, which is scaled from quad width to bound width: hot
    // spot 16 in a quad 32 wide with bound width 20 lies 10 past the pen, and the pen then moves
    // on 20. A zero width would divide by zero, so it takes the pen itself.
    const float x = quad.width > 0.0f ? penX + quad.hotSpotX * boundWidth / quad.width : penX;
    node->SetPositionXYZ(x, y, z);
    node->SetLayer(parent->GetLayer(), true);
    parent->AddChild(node);
    node->SetVivid(true);
    penX += boundWidth;
}

bool Font::BuildText(const std::string& text, const IntrusivePtr<SceneNode>& parent, uint32_t colour,
                     int32_t shadowType, uint32_t shadowColour, bool markup)
{
    const uint32_t startColour = colour;
    const int32_t startShadow = shadowType;
    bool cornerTagUsed = false;
    float penX = 0.0f;
    float penY = 0.0f;
    const size_t length = text.size();
    const std::string_view whole(text);
    // The "}" that ends the tags before it: a line of many tags without one
    // is searched once, not once a tag.
    size_t close = 0;
    size_t i = 0;
    while (i < length) {
        const char c = text[i];
        if (c == '\r' || c == '\n') {
            penX = 0.0f;
            penY += m_lineHeight;
            ++i;
            continue;
        }
        if (markup && i + 3 < length && c == '#' && text[i + 1] == '{') {
            // Searches again only once the last "}" found lies behind this tag. In "#{!255}A" it
            // is found at 6, the tag is "!255" and the walk goes on at 7. Without any "}" the tag
            // runs to the end of the text.
            if (close != std::string::npos && close < i + 2)
                close = text.find('}', i + 2);
            const size_t j = close == std::string::npos ? length : close;
            const std::string_view tag = whole.substr(i + 2, j - (i + 2));
            bool handled = !tag.empty();
            if (tag == "!") {
                SetCornerColours(0, 0, 0, 0);
                colour = startColour;
            } else if (handled && tag[0] == '!') {
                uint32_t parts[4] = {0, 0, 0, 0};
                int32_t count = 0;
                size_t start = 1;
                // Takes up to four numbers split by "!": "!5!6" gives parts 5 and 6, so two
                // corners change, while "!5" alone sets the plain colour. Numbers after the fourth
                // are ignored.
                while (count < 4) {
                    const size_t next = tag.find('!', start);
                    parts[count++] =
                        StringToUnsigned(std::string(tag.substr(start, next == std::string::npos ? next : next - start)));
                    if (next == std::string::npos)
                        break;
                    start = next + 1;
                }
                if (count == 1) {
                    colour = parts[0];
                } else {
                    // Corners the tag leaves out keep the values an earlier tag of this text gave (0 at first).
                    for (int32_t k = 0; k < count; ++k)
                        m_cornerColours[k] = parts[k];
                    cornerTagUsed = true;
                }
            } else if (tag == "~") {
                shadowType = startShadow;
            } else if (handled && tag[0] == '~') {
                shadowType = int32_t(StringToUnsigned(std::string(tag.substr(1))));
            } else if (handled && tag[0] == '^') {
                penX = float(int32_t(StringToUnsigned(std::string(tag.substr(1)))));
            } else if (handled && tag[0] == '<') {
                penX += float(int32_t(StringToUnsigned(std::string(tag.substr(1)))));
            } else if (handled) {
                // Any other tag names an icon, centred on half the line height. If there is no
                // such icon the tag is not handled, and "#" and what follows are drawn as ordinary
                // characters.
                IntrusivePtr<SceneNode> icon =
                    IconSet::RegistryInstance()->GetIconNode(tag, colour, m_lineHeight, shadowType, shadowColour);
                if (icon != nullptr)
                    PlaceNode(icon, parent, penX, penY + m_lineHeight / 2.0f, icon->GetPosition().z - 0.02f);
                else
                    handled = false;
            }
            if (handled) {
                i = j + 1;
                continue;
            }
        }
        IntrusivePtr<SceneNode> node = CreateCharNode(static_cast<unsigned char>(c), colour, shadowType, shadowColour);
        PlaceNode(node, parent, penX, penY + node->GetQuad().hotSpotY, -0.02f);
        ++i;
    }
    // Colours set by a tag must not leak into the next text drawn with this font. Corners the
    // caller set before the call go as well.
    if (cornerTagUsed)
        SetCornerColours(0, 0, 0, 0);
    return true;
}
