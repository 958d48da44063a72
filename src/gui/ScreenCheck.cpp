#include "gui/ScreenCheck.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <iterator>
#include <map>
#include <set>
#include <typeinfo>

#include "gui/GUIComponent.h"
#include "gui/GameMouse.h"
#include "gui/IconSet.h"
#include "gui/LanguageManager.h"
#include "gui/LetterCheck.h"
#include "gui/Screen.h"
#include "gui/TexturePixels.h"
#include "gui/ScreenManager.h"
#include "scene/EngineApplication.h"

namespace {

// A caption's text in quotes, on one line: a finding is one line of the log,
// which the roads read back line by line.
std::string QuotedCaption(const GUIComponent& component)
{
    std::string text;
    for (char c : component.GetCaption())
        text += c == '\n' ? std::string("\\n") : std::string(1, c);
    return "\"" + text + "\"";
}

const ViewBox kView{-400.0f, -300.0f, 400.0f, 300.0f};
// Rounding of centred texts and half pixels of odd sizes: a pixel in all.
const float kSlack = 1.0f;
// A mark's pictures (a selection's drop shadow lies a pixel off its item)
// meet the pictures around it by this much more.
const float kMarkSlack = 1.0f;
// The same shared by the two edges of a box.
const float kEdgeSlack = kSlack / 2.0f;
// How far a drop shadow lies off the picture it copies.
const float kShadowOffset = 1.0f;
// A picture at least this opaque hides a caption under it.
const uint8_t kHidingAlpha = 0x80;
// Letters less opaque than this are hard to read.
const uint8_t kReadableAlpha = 0x80;
// Letters fading or typing in for longer than this, in milliseconds, are
// measured as they are; a shorter fade is on its way.
const int64_t kLongestFade = 5000;
// Letters closer than this in lightness to the picture under them are hard
// to read.
const float kReadableContrast = 3.0f;

// What the walk found shown: a component's box, its caption's box and its picture.
struct Shown {
    const GUIComponent* component = nullptr;
    std::string path;
    bool hasBox = false;
    ViewBox box;
    bool hasCaption = false;
    ViewBox caption;
    float captionZ = 0.0f;
    int32_t captionLayer = 0;
    DrawnLetters letters;
    // Neither the component nor one it stands on draws a picture: its
    // caption may still stand on one laid out in code.
    bool holderless = false;
};

// The picture a component stands on: the nearest of its ancestors' own.
struct Frame {
    std::string path;
    ViewBox box;
};

// A picture the screen draws, named after the component it belongs to.
struct DrawnNode {
    const SceneNode* node = nullptr;
    std::string path;
    ViewBox box;
    // The component whose own picture it is; null for a picture of no
    // component (hung on one, or laid out in code).
    const GUIComponent* component = nullptr;
    // Letters and what a caption carries, measured as captions instead.
    bool text = false;
    // The part of box its texture's pixels show: clear rows and columns of
    // a cell hide nothing.
    ViewBox shows;
    // A picture of a mark on another component (TakeMarks).
    bool mark = false;
};

// A bar's fill is drawn from its track's texture with this before the
// extension ("expbar.png", "expbar-indicator.png").
const char kFillMark[] = "-indicator";
// Where the pointer's hint is said to be.
const char kHintPath[] = "pointer";
// Where the pictures drawn by no screen are said to be.
const char kOutsidePath[] = "outside the screens";

std::string Number(float value)
{
    char text[32];
    std::snprintf(text, sizeof text, "%g", double(value));
    return text;
}

// Whether inner lies inside outer give or take edge pixels on each side.
bool Within(const ViewBox& inner, const ViewBox& outer, float edge)
{
    return inner.left >= outer.left - edge && inner.right <= outer.right + edge && inner.top >= outer.top - edge &&
           inner.bottom <= outer.bottom + edge;
}

ViewBox Union(const ViewBox& a, const ViewBox& b)
{
    return {std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right), std::max(a.bottom, b.bottom)};
}

float Area(const ViewBox& box)
{
    return box.Width() * (box.bottom - box.top);
}

bool IsBlank(const std::string& text)
{
    return text.find_first_not_of(" \t\r\n") == std::string::npos;
}

} // namespace

ViewBox ShownBox(const SceneNode& node, const ViewBox& box)
{
    const std::string texture = node.GetTextureName();
    if (texture.empty())
        return box;
    const TexturePixels& pixels = ReadTexturePixels(texture);
    const QuadGeometry& quad = node.GetQuad();
    const int left = int(quad.textureX);
    const int top = int(quad.textureY);
    const int width = int(quad.width);
    const int height = int(quad.height);
    if (pixels.argb.empty() || width <= 0 || height <= 0 || left < 0 || top < 0 || left + width > pixels.width ||
        top + height > pixels.height)
        return box;
    static std::map<std::string, ViewBox> cache;
    const std::string key = texture + " " + std::to_string(left) + " " + std::to_string(top) + " " +
                            std::to_string(width) + " " + std::to_string(height);
    auto found = cache.find(key);
    if (found == cache.end()) {
        // In cells of the rectangle read; empty when wholly clear.
        ViewBox cells{float(width), float(height), 0.0f, 0.0f};
        for (int y = 0; y < height; ++y) {
            for (int x = 0; x < width; ++x) {
                if ((pixels.argb[size_t(top + y) * size_t(pixels.width) + size_t(left + x)] >> 24) == 0)
                    continue;
                cells = {std::min(cells.left, float(x)), std::min(cells.top, float(y)),
                         std::max(cells.right, float(x + 1)), std::max(cells.bottom, float(y + 1))};
            }
        }
        found = cache.emplace(key, cells).first;
    }
    ViewBox cells = found->second;
    if (cells.right <= cells.left)
        return ViewBox{box.left, box.top, box.left, box.top};
    if (quad.flipHorizontal)
        cells = {float(width) - cells.right, cells.top, float(width) - cells.left, cells.bottom};
    if (quad.flipVertical)
        cells = {cells.left, float(height) - cells.bottom, cells.right, float(height) - cells.top};
    const float scaleX = box.Width() / float(width);
    const float scaleY = (box.bottom - box.top) / float(height);
    return {box.left + cells.left * scaleX, box.top + cells.top * scaleY, box.left + cells.right * scaleX,
            box.top + cells.bottom * scaleY};
}

namespace {

// Whether the node's own picture is opaque at the view point.
bool OpaqueAt(const SceneNode& node, float x, float y)
{
    uint32_t colour = 0;
    return OpaqueColourAt(node, x, y, colour);
}

bool IsAncestor(const GUIComponent* ancestor, const GUIComponent* component)
{
    for (const GUIComponent* c = component; c != nullptr; c = c->GetParent()) {
        if (c == ancestor)
            return true;
    }
    return false;
}

bool IsNodeAncestor(const HierarchyNode* ancestor, const HierarchyNode* node)
{
    for (const HierarchyNode* n = node->GetParent(); n != nullptr; n = n->GetParent()) {
        if (n == ancestor)
            return true;
    }
    return false;
}

const HierarchyNode* TopNode(const HierarchyNode* node)
{
    while (node->GetParent() != nullptr)
        node = node->GetParent();
    return node;
}

bool SameBox(const ViewBox& a, const ViewBox& b)
{
    const float near = 0.01f;
    return std::fabs(a.left - b.left) < near && std::fabs(a.top - b.top) < near &&
           std::fabs(a.right - b.right) < near && std::fabs(a.bottom - b.bottom) < near;
}

// Whether the picture is drawn in front of the shown caption.
bool InFrontOfCaption(const SceneNode& picture, const Shown& shown)
{
    return picture.GetLayer() != shown.captionLayer ? picture.GetLayer() > shown.captionLayer
                                                    : picture.GetWorldPosition().z < shown.captionZ;
}

// Letters too faint to read that stay so: no fade brings them up soon.
bool Faint(const DrawnLetters& letters)
{
    return letters.any && letters.alpha < kReadableAlpha && (letters.playsFor <= 0 || letters.playsFor > kLongestFade);
}

std::string HexColour(uint32_t rgb)
{
    char text[16];
    std::snprintf(text, sizeof text, "#%06X", unsigned(rgb & 0xFFFFFF));
    return text;
}

bool IsButton(const DrawnNode& drawn)
{
    return drawn.component != nullptr && drawn.component->GetType() == kComponentButton;
}

// The textures of the fonts: their pictures are letters.
std::set<std::string> FontTextures()
{
    std::set<std::string> textures;
    for (int32_t index = 0; index < LanguageManager::kFontCount; ++index) {
        const IntrusivePtr<Font> font = LanguageManager::Instance()->GetFont(index);
        if (font != nullptr && font->GetTexture())
            textures.insert(font->GetTexture()->GetName());
    }
    return textures;
}

// The first tag of the text that a caption shows as written instead of
// applying it, empty when there is none. Player-typed mark-up escaped for
// showing is no finding: its "#" is followed by a pen move.
std::string RawMarkup(const std::string& text, bool markup)
{
    for (size_t i = text.find('#'); i != std::string::npos; i = text.find('#', i + 1)) {
        if (i + 1 >= text.size() || (text[i + 1] != '{' && text[i + 1] != '['))
            continue;
        const size_t end = text.find(text[i + 1] == '{' ? '}' : ']', i + 2);
        const std::string tag = text.substr(i, end == std::string::npos ? std::string::npos : end - i + 1);
        // Line styles are cut from rich text, and some tags are applied.
        if (markup && text[i + 1] == '[')
            continue;
        const std::string inside = tag.size() > 3 ? tag.substr(2, tag.size() - 3) : std::string();
        const bool applied = markup && !inside.empty() && end != std::string::npos &&
                             (std::string("!~^<").find(inside[0]) != std::string::npos ||
                              IconSet::RegistryInstance()->Find(inside) != nullptr);
        if (!applied)
            return tag;
    }
    return std::string();
}

// The first "$key" the text shows as it stands: a text's key that found
// no text; empty for none.
std::string ShownKey(const std::string& text)
{
    for (size_t i = text.find('$'); i != std::string::npos; i = text.find('$', i + 1)) {
        const size_t end = text.find_first_not_of(
            "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789_.", i + 1);
        const std::string key = text.substr(i, end == std::string::npos ? std::string::npos : end - i);
        if (key.size() > 1 && std::isalpha(static_cast<unsigned char>(key[1])))
            return key;
    }
    return std::string();
}

std::string SizeText(const TexturePixels& pixels)
{
    return std::to_string(pixels.width) + " x " + std::to_string(pixels.height);
}

// A sheet is a texture of several cells of one size, the quad's; a quad
// reads one of them whole, not a part of two.
bool OffGrid(const QuadGeometry& quad, const TexturePixels& pixels)
{
    const int width = int(quad.width);
    const int height = int(quad.height);
    if (float(width) != quad.width || float(height) != quad.height || width <= 0 || height <= 0 ||
        pixels.width % width != 0 || pixels.height % height != 0 || (pixels.width == width && pixels.height == height))
        return false;
    // An atlas may keep a pixel of border between its parts; a sheet read
    // off its grid is off by a good part of a cell.
    auto off = [](float offset, float cell) {
        const float rest = std::fmod(offset, cell);
        return std::min(rest, cell - rest) > cell / 8.0f;
    };
    return off(quad.textureX, quad.width) || off(quad.textureY, quad.height);
}

bool Stretched(const QuadGeometry& quad)
{
    return std::fabs(quad.boundWidth - quad.width) > kSlack || std::fabs(quad.boundHeight - quad.height) > kSlack;
}

// The mean colour of the opaque pictures under the box, the front one of
// those behind the letters at each of points spread over it; false when
// fewer than half the points have one (letters over the screen below, or
// over a translucent picture, are measured by what they stand on).
template <typename Pictures, typename Behind>
bool ColourUnder(const ViewBox& box, const Pictures& pictures, const Behind& behind, uint32_t& under)
{
    constexpr int kAcross = 8;
    constexpr int kDown = 3;
    double sums[3] = {0.0, 0.0, 0.0};
    int points = 0;
    for (int i = 0; i < kAcross * kDown; ++i) {
        const float x = box.left + box.Width() * (float(i % kAcross) + 0.5f) / float(kAcross);
        const float y = box.top + (box.bottom - box.top) * (float(i / kAcross) + 0.5f) / float(kDown);
        const SceneNode* front = nullptr;
        uint32_t colour = 0;
        for (const auto& b : pictures) {
            uint32_t at = 0;
            if (!b.text && behind(*b.node) && OpaqueColourAt(*b.node, x, y, at) &&
                (front == nullptr || DrawOrderLess(front, b.node))) {
                front = b.node;
                colour = at;
            }
        }
        if (front == nullptr)
            continue;
        ++points;
        for (int channel = 0; channel < 3; ++channel)
            sums[channel] += double((colour >> (16 - 8 * channel)) & 0xFF);
    }
    if (points * 2 < kAcross * kDown)
        return false;
    under = uint32_t(sums[0] / points) << 16 | uint32_t(sums[1] / points) << 8 | uint32_t(sums[2] / points);
    return true;
}

class Walk {
public:
    explicit Walk(std::vector<ScreenFinding>& findings) : m_findings(findings), m_fontTextures(FontTextures()) {}

    void Visit(const GUIComponent& component, const std::string& path, const Frame* frame)
    {
        if (!component.GetVisibleFlag() || component.GetNode() == nullptr || !component.GetNode()->IsVisible())
            return;
        const SceneNode& node = *component.GetNode();
        m_paths[&node] = path;
        m_components[&node] = &component;
        m_componentsByPath[path] = &component;
        for (const IntrusivePtr<SceneNode>& part :
             {component.GetCaptionNode(), component.GetCaretNode(), component.GetSelectionNode()}) {
            if (part != nullptr)
                m_textNodes.insert(part.Get());
        }
        // A caret blinks: it shows whatever its alpha at the moment measured.
        if (component.GetCaretNode() != nullptr)
            m_blinking[component.GetCaretNode().Get()] = path;
        Shown shown;
        shown.component = &component;
        shown.path = path;
        if (component.GetWidth() > 0 && component.GetHeight() > 0) {
            const Vector2 centre = component.GetHitCentre();
            const float halfWidth = float(component.GetWidth()) / 2.0f;
            const float halfHeight = float(component.GetHeight()) / 2.0f;
            shown.hasBox = true;
            shown.box = {centre.x - halfWidth, centre.y - halfHeight, centre.x + halfWidth, centre.y + halfHeight};
            if (!Inside(shown.box, kView))
                Add(path, "its box " + shown.box.Describe() + " lies partly outside the view");
        }
        Frame own;
        const bool hasPicture = Drawn(node) && PictureBox(node, own.box);
        own.path = path;
        if (hasPicture) {
            if (!Inside(own.box, kView))
                Add(path, "its picture " + own.box.Describe() + " lies partly outside the view");
            else if (frame != nullptr && !Inside(own.box, frame->box))
                Add(path, "its picture " + own.box.Describe() + " lies partly outside the picture of " + frame->path +
                              " " + frame->box.Describe());
        } else if (!node.GetTextureName().empty() && node.GetQuad().IsEmpty()) {
            Add(path, "names the picture \"" + node.GetTextureName() + "\" but draws none");
        }
        const Frame* holder = hasPicture ? &own : frame;
        VisitCaption(component, shown, holder);
        const bool markup = component.GetType() != kComponentEditbox;
        for (const std::string* text : {&component.GetCaption(), &component.GetHint()}) {
            const std::string raw = RawMarkup(*text, markup);
            if (!raw.empty())
                Add(path, "shows the mark-up \"" + raw + "\" as text in \"" + *text + "\"");
            const std::string key = ShownKey(*text);
            if (!key.empty())
                Add(path, "shows the key \"" + key + "\" as text in \"" + *text + "\"");
        }
        m_shown.push_back(shown);
        int index = 0;
        for (const IntrusivePtr<GUIComponent>& child : component.GetChildren()) {
            const std::string name = child->GetName().empty() ? "#" + std::to_string(index) : child->GetName();
            Visit(*child, path + "/" + name, holder);
            ++index;
        }
        TakeMarks(component);
    }

    // Every picture drawn under the node, in the order of the tree; the
    // pictures of no component of their own take the path of the one they
    // belong to.
    void CollectPictures(const SceneNode& node, const std::string& owner, std::vector<DrawnNode>& pictures,
                         bool text = false, bool mark = false) const
    {
        const auto named = m_paths.find(&node);
        const std::string& path = named != m_paths.end() ? named->second : owner;
        text = text || m_textNodes.count(&node) != 0 || m_fontTextures.count(node.GetTextureName()) != 0;
        mark = mark || m_marks.count(&node) != 0;
        ViewBox box;
        if (Drawn(node) && PictureBox(node, box)) {
            const auto owned = m_components.find(&node);
            pictures.push_back({&node, path, box, owned != m_components.end() ? owned->second : nullptr, text,
                                ShownBox(node, box), mark});
        }
        const IntrusivePtr<ChildSet> children = node.GetChildren();
        if (!children)
            return;
        for (const IntrusivePtr<HierarchyNode>& child : children->nodes) {
            if (const SceneNode* picture = dynamic_cast<const SceneNode*>(child.Get()))
                CollectPictures(*picture, path, pictures, text, mark);
        }
    }

    // A texture read in part must be read inside it; a picture stretched
    // over a larger area shows the whole texture. Only that each texture can
    // be read, with readOnly.
    void CheckTextures(const std::vector<DrawnNode>& pictures, bool readOnly = false)
    {
        for (const DrawnNode& drawn : pictures) {
            const std::string texture = drawn.node->GetTextureName();
            if (texture.empty())
                continue;
            const TexturePixels& pixels = ReadTexturePixels(texture);
            const std::string named = "its texture \"" + texture + "\" ";
            if (pixels.argb.empty()) {
                // A figure draws many pictures of one sheet.
                if (m_unreadable.insert(drawn.path + texture).second)
                    Add(drawn.path, named + "cannot be read");
                continue;
            }
            if (readOnly)
                continue;
            const QuadGeometry& quad = drawn.node->GetQuad();
            const ViewBox read{quad.textureX, quad.textureY, quad.textureX + quad.width, quad.textureY + quad.height};
            const ViewBox whole{0.0f, 0.0f, float(pixels.width), float(pixels.height)};
            if (!Inside(read, whole))
                Add(drawn.path, "reads " + read.Describe() + " outside " + named + SizeText(pixels));
            else if (!drawn.text && Area(drawn.box) > 0.0f && Area(drawn.shows) <= 0.0f)
                Add(drawn.path, "shows nothing: " + named + "is clear in " + read.Describe());
            else if (Stretched(quad) && !Inside(whole, read))
                Add(drawn.path, "is stretched from " + read.Describe() + ", a part of " + named + SizeText(pixels));
            else if (!drawn.text && OffGrid(quad, pixels))
                Add(drawn.path, "reads " + read.Describe() + " off the grid of " + Number(quad.width) + " x " +
                                    Number(quad.height) + " cells of " + named + SizeText(pixels));
        }
    }

    // Captions over captions, and captions under a picture drawn over them.
    void CompareCaptions(const std::vector<DrawnNode>& pictures)
    {
        for (size_t i = 0; i < m_shown.size(); ++i) {
            const Shown& a = m_shown[i];
            if (!a.hasCaption)
                continue;
            for (size_t j = i + 1; j < m_shown.size(); ++j) {
                const Shown& b = m_shown[j];
                if (b.hasCaption && a.caption.Overlaps(b.caption, kSlack))
                    Add(a.path, "caption " + a.caption.Describe() + " overlaps the caption of " + b.path + " " +
                                    b.caption.Describe());
            }
            const SceneNode* caption = a.component->GetCaptionNode().Get();
            if (a.holderless && !StandsOnPicture(a, pictures))
                Add(a.path, "caption " + QuotedCaption(*a.component) + " " + a.caption.Describe() +
                                " stands on no picture of the screen");
            for (const DrawnNode& b : pictures) {
                // The pictures the caption stands on are its own and its
                // ancestors': drawn after it, they hide it all the same.
                const bool below = b.component != nullptr ? IsAncestor(b.component, a.component)
                                                          : IsNodeAncestor(b.node, caption);
                if (b.text || b.node->GetDisplayedAlpha(0) < kHidingAlpha || !a.caption.Overlaps(b.shows, kSlack))
                    continue;
                if (below) {
                    if (InFrontOfCaption(*b.node, a))
                        Add(a.path, "caption " + a.caption.Describe() + " is drawn under the picture it stands on, " +
                                        b.path + " " + b.box.Describe());
                    continue;
                }
                if (InFrontOfCaption(*b.node, a))
                    Add(a.path, "caption " + a.caption.Describe() + " lies under the picture of " + b.path + " " +
                                    b.box.Describe());
                else if (IsButton(b))
                    Add(a.path, "caption " + a.caption.Describe() + " stands on the picture of the button " + b.path +
                                    " " + b.box.Describe());
            }
        }
    }

    // Whether an opaque picture of the screen lies behind the caption's
    // middle and both ends: a frame laid out in code counts.
    bool StandsOnPicture(const Shown& a, const std::vector<DrawnNode>& pictures) const
    {
        const float y = (a.caption.top + a.caption.bottom) / 2.0f;
        for (const float x : {a.caption.left + 1.0f, (a.caption.left + a.caption.right) / 2.0f, a.caption.right - 1.0f}) {
            const bool behind = std::any_of(pictures.begin(), pictures.end(), [&](const DrawnNode& b) {
                return !b.text && !InFrontOfCaption(*b.node, a) && OpaqueAt(*b.node, x, y);
            });
            if (!behind)
                return false;
        }
        return true;
    }

    // The letters of each caption against the opaque pictures behind them,
    // read at points spread over the caption; the front one at each point.
    void CompareContrast(const std::vector<DrawnNode>& pictures)
    {
        for (const Shown& a : m_shown) {
            if (!a.hasCaption || !a.letters.any || a.letters.alpha < kReadableAlpha || a.letters.playsFor > 0)
                continue;
            uint32_t under = 0;
            if (!ColourUnder(a.caption, pictures, [&](const SceneNode& b) { return !InFrontOfCaption(b, a); }, under))
                continue;
            const float ratio = ContrastRatio(a.letters.colour, under);
            if (ratio < kReadableContrast)
                Add(a.path, "caption " + QuotedCaption(*a.component) + " " + a.caption.Describe() +
                                " in colour " + HexColour(a.letters.colour) + " has a contrast of " + Number(ratio) +
                                " with the colour " + HexColour(under) + " under it");
        }
    }

    // The letters of no caption (a list's rows, the pointer's hint), each
    // text node's glyphs together, against the opaque pictures drawn before
    // them.
    void CompareFreeContrast(const std::vector<DrawnNode>& pictures, const std::vector<DrawnNode>& letters)
    {
        std::map<const HierarchyNode*, std::pair<ViewBox, const DrawnNode*>> texts;
        for (const DrawnNode& letter : letters) {
            if (!letter.text || m_fontTextures.count(letter.node->GetTextureName()) == 0 || InCaption(*letter.node) ||
                letter.node->GetDisplayedAlpha(0) < kReadableAlpha || letter.mark || IsShadow(*letter.node))
                continue;
            const auto found = texts.find(letter.node->GetParent());
            if (found == texts.end())
                texts.emplace(letter.node->GetParent(), std::make_pair(letter.box, &letter));
            else
                found->second.first = Union(found->second.first, letter.box);
        }
        std::set<std::string> named;
        for (const auto& text : texts) {
            const DrawnNode& letter = *text.second.second;
            const ViewBox& box = text.second.first;
            uint32_t under = 0;
            if (named.count(letter.path) != 0 ||
                !ColourUnder(box, pictures, [&](const SceneNode& b) { return DrawOrderLess(&b, letter.node); }, under))
                continue;
            const uint32_t colour = letter.node->GetQuad().colours[0] & 0xFFFFFF;
            const float ratio = ContrastRatio(colour, under);
            if (ratio < kReadableContrast && named.insert(letter.path).second)
                Add(letter.path, "its text " + box.Describe() + " in colour " + HexColour(colour) +
                                     " has a contrast of " + Number(ratio) + " with the colour " + HexColour(under) +
                                     " under it");
        }
    }

    // Pictures that meet without one standing on the other: two buttons,
    // or two pictures that overlap in part (panels, a button on a list, a
    // picture laid out in code), neither drawn as a part of the other.
    void CompareOverlaps(const std::vector<DrawnNode>& pictures)
    {
        for (size_t i = 0; i < pictures.size(); ++i) {
            const DrawnNode& a = pictures[i];
            for (size_t j = i + 1; j < pictures.size() && !a.text; ++j) {
                const DrawnNode& b = pictures[j];
                // The pictures of one component (a figure's parts, an icon
                // and its marks) are composed to overlap.
                const float slack = a.mark || b.mark ? kSlack + kMarkSlack : kSlack;
                if (b.text || b.path == a.path || !a.shows.Overlaps(b.shows, slack) ||
                    IsNodeAncestor(a.node, b.node) || IsNodeAncestor(b.node, a.node))
                    continue;
                // A copy a pixel off its picture is its shadow.
                const bool partly = !Within(a.box, b.box, kShadowOffset) && !Within(b.box, a.box, kShadowOffset);
                if (partly || (IsButton(a) && IsButton(b)))
                    Add(a.path, "its picture " + a.box.Describe() + " overlaps the picture of " +
                                    (IsButton(b) ? "the button " : "") + b.path + " " + b.box.Describe());
            }
        }
    }

    // A bar's fill lies within its track: a picture of the track's texture
    // that holds it whole.
    void CheckBars(const std::vector<DrawnNode>& pictures)
    {
        for (const DrawnNode& fill : pictures) {
            const std::string texture = fill.node->GetTextureName();
            const size_t mark = texture.rfind(kFillMark);
            if (mark == std::string::npos)
                continue;
            const std::string track = texture.substr(0, mark) + texture.substr(mark + sizeof kFillMark - 1);
            const DrawnNode* nearest = nullptr;
            float nearestDistance = 0.0f;
            bool within = false;
            for (const DrawnNode& drawn : pictures) {
                if (drawn.node->GetTextureName() != track)
                    continue;
                within = within || Inside(fill.box, drawn.box);
                const float distance = std::fabs(drawn.box.left - fill.box.left) + std::fabs(drawn.box.top - fill.box.top);
                if (nearest == nullptr || distance < nearestDistance) {
                    nearest = &drawn;
                    nearestDistance = distance;
                }
            }
            if (within)
                continue;
            const std::string what = "its bar's fill " + fill.box.Describe();
            if (nearest == nullptr)
                Add(fill.path, what + " has no track \"" + track + "\" drawn");
            else
                Add(fill.path, what + " lies partly outside its track " + nearest->path + " " + nearest->box.Describe());
        }
    }

    // Every component of a dialog stands on an opaque picture of the dialog;
    // one finding names the first that does not and counts the others.
    void CheckCover()
    {
        const Shown* first = nullptr;
        size_t uncovered = 0;
        for (const Shown& a : m_shown) {
            if (!a.hasBox)
                continue;
            const float x = (a.box.left + a.box.right) / 2.0f;
            const float y = (a.box.top + a.box.bottom) / 2.0f;
            const bool covered = std::any_of(m_shown.begin(), m_shown.end(), [&](const Shown& b) {
                return OpaqueAt(*b.component->GetNode(), x, y);
            });
            if (!covered && uncovered++ == 0)
                first = &a;
        }
        if (first != nullptr)
            Add(first->path, "stands at " + Number((first->box.left + first->box.right) / 2.0f) + "," +
                                 Number((first->box.top + first->box.bottom) / 2.0f) + ", and " +
                                 std::to_string(uncovered - 1) +
                                 " more components, where no opaque picture of the dialog hides the screen under it");
    }

    // A picture of another screen, or of none, drawn over one of the
    // screen's: one finding for each place it belongs to (after where),
    // naming the first picture it hides.
    void CheckAbove(const std::vector<DrawnNode>& screen, const std::string& where,
                    const std::vector<DrawnNode>& above, const std::string& what)
    {
        std::set<std::string> named;
        for (const DrawnNode& over : above) {
            for (const DrawnNode& under : screen) {
                if (named.count(over.path) != 0 || under.text || !over.shows.Overlaps(under.shows, kSlack) ||
                    !DrawOrderLess(under.node, over.node))
                    continue;
                named.insert(over.path);
                Add(where + over.path, "its picture " + over.box.Describe() + " is drawn over " + what +
                                           "'s picture of " + under.path + " " + under.box.Describe());
                break;
            }
        }
    }

    // A picture wholly hidden by an opaque picture drawn after it that is
    // not a part of it or of its component: a button under a map.
    void CheckBuried(const std::vector<DrawnNode>& pictures)
    {
        constexpr int kSamples = 5;
        for (const DrawnNode& a : pictures) {
            if (a.text || a.shows.Width() <= 0.0f || a.shows.bottom <= a.shows.top)
                continue;
            for (const DrawnNode& b : pictures) {
                if (b.text || b.path == a.path || !Inside(a.shows, b.box) || IsNodeAncestor(a.node, b.node) ||
                    IsNodeAncestor(b.node, a.node) || !DrawOrderLess(a.node, b.node))
                    continue;
                bool covered = true;
                for (int i = 0; i < kSamples * kSamples && covered; ++i) {
                    const float x = a.shows.left + a.shows.Width() * (float(i % kSamples) + 0.5f) / kSamples;
                    const float y = a.shows.top + (a.shows.bottom - a.shows.top) * (float(i / kSamples) + 0.5f) / kSamples;
                    covered = OpaqueAt(*b.node, x, y);
                }
                if (covered) {
                    Add(a.path, "its picture " + a.box.Describe() + " lies wholly under the picture of " + b.path + " " +
                                    b.box.Describe());
                    break;
                }
            }
        }
    }

    // Letters that are no caption's (a list's texts) against the captions
    // of the components round them.
    void CompareFreeLetters(const std::vector<DrawnNode>& pictures)
    {
        std::set<std::pair<std::string, std::string>> named;
        for (const DrawnNode& letter : pictures) {
            if (!letter.text || m_fontTextures.count(letter.node->GetTextureName()) == 0 || InCaption(*letter.node))
                continue;
            const auto found = m_componentsByPath.find(letter.path);
            const GUIComponent* owner = found != m_componentsByPath.end() ? found->second : nullptr;
            for (const Shown& other : m_shown) {
                // A component's own texts and its parts' are laid out together.
                if (!other.hasCaption || !letter.shows.Overlaps(other.caption, kSlack) ||
                    (owner != nullptr && (IsAncestor(owner, other.component) || IsAncestor(other.component, owner))))
                    continue;
                if (named.insert({letter.path, other.path}).second)
                    Add(letter.path, "its text " + letter.box.Describe() + " overlaps the caption of " + other.path +
                                         " " + other.caption.Describe());
            }
        }
    }

    // The pointer's hint, measured as a screen of its own: inside the view,
    // its letters readable and inside its box (its largest picture), its
    // pictures not overlapping in part.
    void CheckHint(const SceneNode& hint, const std::string& text)
    {
        const std::string key = ShownKey(text);
        if (!key.empty())
            Add(kHintPath, "shows the key \"" + key + "\" as text in \"" + text + "\"");
        std::vector<DrawnNode> pictures;
        CollectPictures(hint, kHintPath, pictures);
        const DrawnNode* frame = nullptr;
        ViewBox all;
        ViewBox letters;
        bool anyLetter = false;
        for (size_t i = 0; i < pictures.size(); ++i) {
            const DrawnNode& p = pictures[i];
            all = i == 0 ? p.box : Union(all, p.box);
            if (p.text) {
                letters = anyLetter ? Union(letters, p.box) : p.box;
                anyLetter = true;
            } else if (frame == nullptr || Area(p.box) > Area(frame->box)) {
                frame = &p;
            }
        }
        if (pictures.empty())
            return;
        if (!Inside(all, kView))
            Add(kHintPath, "its pictures " + all.Describe() + " lie partly outside the view");
        if (frame != nullptr && anyLetter && !Inside(letters, frame->box))
            Add(kHintPath, "its letters " + letters.Describe() + " lie partly outside its box " + frame->box.Describe());
        const DrawnLetters drawn = MeasureLetters(hint, m_fontTextures);
        if (Faint(drawn))
            Add(kHintPath, "its letters are drawn at alpha " + std::to_string(drawn.alpha));
        CompareOverlaps(pictures);
        CompareFreeContrast(pictures, pictures);
    }

    // The paths of the edit boxes whose caret shows.
    std::vector<std::string> ShownCarets() const
    {
        std::vector<std::string> paths;
        for (const auto& caret : m_blinking) {
            if (caret.first->IsVisible())
                paths.push_back(caret.second);
        }
        return paths;
    }

    // A node that has timed out stays in the draw set until the next scene
    // update takes it out, but the scene skips it: a screen dropped just
    // before the measured frame left its picture so.
    bool Drawn(const SceneNode& node) const
    {
        return node.IsVisible() && !node.HasTimedOut() &&
               (node.GetDisplayedAlpha(0) > 0 || m_blinking.count(&node) != 0);
    }

private:
    void Add(const std::string& path, const std::string& problem) { m_findings.push_back({path, problem}); }

    // A child that takes no input and lies exactly on a sibling's picture
    // marks that sibling (a list's selection highlight on its cell, with
    // the item's copy as its drop shadow or tinted over it): its pictures
    // count as the sibling's, and may reach a pixel further.
    void TakeMarks(const GUIComponent& component)
    {
        for (const IntrusivePtr<GUIComponent>& mark : component.GetChildren()) {
            ViewBox box;
            const auto marking = m_paths.find(mark->GetNode().Get());
            if (mark->GetWidth() > 0 || mark->GetHeight() > 0 || marking == m_paths.end() ||
                !Drawn(*mark->GetNode()) || !PictureBox(*mark->GetNode(), box))
                continue;
            for (const IntrusivePtr<GUIComponent>& marked : component.GetChildren()) {
                ViewBox other;
                const auto named = m_paths.find(marked->GetNode().Get());
                if (marked != mark && named != m_paths.end() && Drawn(*marked->GetNode()) &&
                    PictureBox(*marked->GetNode(), other) && SameBox(box, other)) {
                    marking->second = named->second;
                    m_marks.insert(mark->GetNode().Get());
                    break;
                }
            }
        }
    }

    // A letter's shadow is a copy of it hung on it.
    bool IsShadow(const SceneNode& node) const
    {
        const SceneNode* parent = dynamic_cast<const SceneNode*>(node.GetParent());
        return parent != nullptr && parent->GetTextureName() == node.GetTextureName() &&
               m_fontTextures.count(node.GetTextureName()) != 0;
    }

    bool InCaption(const SceneNode& node) const
    {
        for (const HierarchyNode* n = &node; n != nullptr; n = n->GetParent()) {
            const SceneNode* scene = dynamic_cast<const SceneNode*>(n);
            if (scene != nullptr && m_textNodes.count(scene) != 0)
                return true;
        }
        return false;
    }

    void VisitCaption(const GUIComponent& component, Shown& shown, const Frame* holder)
    {
        const IntrusivePtr<SceneNode>& caption = component.GetCaptionNode();
        if (caption == nullptr || !caption->IsVisible() || IsBlank(component.GetCaption()))
            return;
        Vector2 low;
        Vector2 high;
        caption->GetBounds(low, high);
        const Vector3& at = caption->GetWorldPosition();
        shown.hasCaption = true;
        shown.caption = {at.x + low.x, at.y + low.y, at.x + high.x, at.y + high.y};
        shown.captionZ = at.z;
        shown.captionLayer = caption->GetLayer();
        const std::string quoted = "caption " + QuotedCaption(component) + " " + shown.caption.Describe();
        if (!Inside(shown.caption, kView))
            Add(shown.path, quoted + " lies partly outside the view");
        else if (shown.hasBox && shown.caption.Width() > shown.box.Width() + kSlack)
            Add(shown.path, quoted + " is " + Number(shown.caption.Width()) + " wide in a component " +
                                Number(shown.box.Width()) + " wide");
        else if (holder != nullptr && !Inside(shown.caption, holder->box))
            Add(shown.path, quoted + " lies partly outside the picture of " + holder->path + " " +
                                holder->box.Describe());
        shown.holderless = holder == nullptr;
        for (const std::string& fault :
             GlyphFaults(component.GetShownCaption(), component.GetFontIndex(), component.GetType() != kComponentEditbox))
            Add(shown.path, quoted + ": " + fault);
        shown.letters = MeasureLetters(*caption, m_fontTextures);
        if (Faint(shown.letters))
            Add(shown.path, quoted + " is drawn at alpha " + std::to_string(shown.letters.alpha));
    }

    std::vector<ScreenFinding>& m_findings;
    std::vector<Shown> m_shown;
    std::map<const SceneNode*, std::string> m_paths;
    std::map<const SceneNode*, const GUIComponent*> m_components;
    std::map<std::string, const GUIComponent*> m_componentsByPath;
    std::set<const SceneNode*> m_textNodes;
    std::set<const SceneNode*> m_marks;
    std::map<const SceneNode*, std::string> m_blinking;
    std::set<std::string> m_unreadable;
    const std::set<std::string> m_fontTextures;
};

// The pictures the application draws in no tree of tops, named after their
// layer and texture.
std::vector<DrawnNode> OutsidePictures(const Walk& walk, const std::set<const HierarchyNode*>& tops)
{
    std::vector<DrawnNode> outside;
    const EngineApplication& application = *EngineApplication::Instance();
    auto take = [&](const IntrusivePtr<HierarchyNode>& node) {
        const SceneNode* picture = dynamic_cast<const SceneNode*>(node.Get());
        ViewBox box;
        if (picture == nullptr || tops.count(TopNode(picture)) != 0 || !walk.Drawn(*picture) ||
            !PictureBox(*picture, box))
            return;
        const std::string texture = picture->GetTextureName();
        outside.push_back({picture,
                           std::string(kOutsidePath) + " (layer " + std::to_string(picture->GetLayer()) +
                               (texture.empty() ? std::string() : ", " + texture) + ")",
                           box, nullptr, false, ShownBox(*picture, box)});
    };
    for (const IntrusivePtr<HierarchyNode>& node : application.GetDrawSet())
        take(node);
    for (const IntrusivePtr<HierarchyNode>& node : application.GetPendingSet())
        take(node);
    return outside;
}

std::string RootPath(const Screen& screen)
{
    return screen.GetRoot()->GetName().empty() ? "root" : screen.GetRoot()->GetName();
}

} // namespace

bool ViewBox::Overlaps(const ViewBox& other, float slack) const
{
    return std::min(right, other.right) - std::max(left, other.left) > slack &&
           std::min(bottom, other.bottom) - std::max(top, other.top) > slack;
}

std::string ViewBox::Describe() const
{
    return "x " + Number(left) + ".." + Number(right) + " y " + Number(top) + ".." + Number(bottom);
}

bool Inside(const ViewBox& inner, const ViewBox& outer)
{
    return Within(inner, outer, kEdgeSlack);
}

bool PictureBox(const SceneNode& node, ViewBox& box)
{
    const QuadGeometry& quad = node.GetQuad();
    if (quad.IsEmpty())
        return false;
    const Vector3& at = node.GetWorldPosition();
    const Vector2& scale = node.GetWorldScale();
    const float width = quad.boundWidth * scale.x;
    const float height = quad.boundHeight * scale.y;
    box.left = at.x - quad.hotSpotX * width / quad.width;
    box.top = at.y - quad.hotSpotY * height / quad.height;
    box.right = box.left + width;
    box.bottom = box.top + height;
    return true;
}

bool ChildrenBox(const SceneNode& node, ViewBox& box)
{
    bool found = false;
    const IntrusivePtr<ChildSet> children = node.GetChildren();
    if (!children)
        return false;
    for (const IntrusivePtr<HierarchyNode>& child : children->nodes) {
        const SceneNode* picture = dynamic_cast<const SceneNode*>(child.Get());
        ViewBox part;
        if (picture == nullptr || !DrawnBox(*picture, part))
            continue;
        box = found ? Union(box, part) : part;
        found = true;
    }
    return found;
}

bool DrawnBox(const SceneNode& node, ViewBox& box)
{
    ViewBox own;
    const bool hasOwn = node.IsVisible() && PictureBox(node, own);
    ViewBox below;
    if (!ChildrenBox(node, below)) {
        if (hasOwn)
            box = own;
        return hasOwn;
    }
    box = hasOwn ? Union(own, below) : below;
    return true;
}

std::vector<ScreenFinding> CheckScreen(const Screen& screen, bool dialog, const std::vector<const Screen*>& below)
{
    std::vector<ScreenFinding> findings;
    if (!screen.GetRoot() || !screen.GetRoot()->GetNode())
        return findings;
    Walk walk(findings);
    const std::string root = RootPath(screen);
    walk.Visit(*screen.GetRoot(), root, nullptr);
    std::vector<DrawnNode> pictures;
    walk.CollectPictures(*screen.GetRoot()->GetNode(), root, pictures);
    walk.CompareCaptions(pictures);
    walk.CompareContrast(pictures);
    walk.CompareOverlaps(pictures);
    walk.CheckBuried(pictures);
    walk.CompareFreeLetters(pictures);
    walk.CompareFreeContrast(pictures, pictures);
    walk.CheckTextures(pictures);

    // The pointer's hint carries bars too; the rest drawn outside the
    // screens must not hide what the screen shows.
    std::set<const HierarchyNode*> tops = {TopNode(screen.GetRoot()->GetNode().Get())};
    std::vector<DrawnNode> bars = pictures;
    if (GameMouse* mouse = GameMouse::Current(); mouse != nullptr && mouse->GetRoot() != nullptr) {
        walk.CollectPictures(*mouse->GetRoot(), kHintPath, bars);
        tops.insert(mouse->GetRoot().Get());
    }
    walk.CheckBars(bars);
    if (GameMouse* mouse = GameMouse::Current(); mouse != nullptr && mouse->GetHint() != nullptr)
        walk.CheckHint(*mouse->GetHint(), mouse->GetHintText());
    for (const Screen* under : below) {
        if (under != nullptr && under->GetRoot() && under->GetRoot()->GetNode())
            tops.insert(TopNode(under->GetRoot()->GetNode().Get()));
    }
    const std::vector<DrawnNode> outside = OutsidePictures(walk, tops);
    walk.CheckTextures(outside, true);
    walk.CheckAbove(pictures, "", outside, "the screen");

    if (!dialog)
        return findings;
    walk.CheckCover();
    for (const Screen* under : below) {
        if (under == nullptr || !under->GetRoot() || !under->GetRoot()->GetNode())
            continue;
        std::vector<ScreenFinding> unused;
        Walk names(unused);
        names.Visit(*under->GetRoot(), RootPath(*under), nullptr);
        std::vector<DrawnNode> underPictures;
        names.CollectPictures(*under->GetRoot()->GetNode(), RootPath(*under), underPictures);
        walk.CheckAbove(pictures, under->GetName() + ":", underPictures, "the dialog");
        for (const std::string& path : names.ShownCarets())
            findings.push_back({under->GetName() + ":" + path, "shows its caret under the dialog"});
    }
    return findings;
}

bool IsDialogScreen(const ScreenManager& screens, const Screen& screen)
{
    // The lobby's pages stand on this layer; a panel above them is a dialog.
    constexpr int32_t kPageLayer = 2;
    const QuadGeometry& panel = screen.GetRoot()->GetNode()->GetQuad();
    const bool smallPanel = screen.GetLayer() > kPageLayer && !panel.IsEmpty() &&
                            (panel.boundWidth < kView.Width() || panel.boundHeight < kView.bottom - kView.top);
    return screens.GetScreens().size() > 1 || smallPanel;
}

std::vector<ScreenFinding> CheckTopScreen(const ScreenManager& screens)
{
    const Screen* top = dynamic_cast<const Screen*>(screens.GetTopScreen().Get());
    if (top == nullptr || !top->GetRoot())
        return {};
    std::vector<const Screen*> below;
    for (const IntrusivePtr<ScreenBase>& screen : screens.GetScreens()) {
        const Screen* under = dynamic_cast<const Screen*>(screen.Get());
        if (under != nullptr && under != top && under->GetRoot())
            below.push_back(under);
    }
    return CheckScreen(*top, IsDialogScreen(screens, *top), below);
}

std::vector<ScreenFinding> CheckLogMessages(const std::vector<std::string>& messages)
{
    // What a language, a font, a layout, a texture or an icon logs when it
    // is missing or broken and something else is shown in its place. Other
    // "not found" lines (a unit, an item or a task a server's message names)
    // tell of the protocol, not of a screen's data.
    static const char* const kFallbacks[] = {
        "Invalid Icon ID", "Local resources not found", "Language resources not found", "Font file not found",
        "Texture not found", "component not found", "root tag <screen> not found", "Resource path",
        "not found source with default color balance", "is not loaded", "Language data is corrupt",
        "Error loading", "Failed to load", "cannot load", "has no control named", "has no layout",
    };
    std::vector<ScreenFinding> findings;
    for (const std::string& message : messages) {
        if (std::any_of(std::begin(kFallbacks), std::end(kFallbacks),
                        [&](const char* part) { return message.find(part) != std::string::npos; }))
            findings.push_back({"log", "gained \"" + message + "\""});
    }
    return findings;
}

std::string DescribeFinding(const ScreenFinding& finding)
{
    return finding.path + ": " + finding.problem;
}
