/*
 * Records how a screen's components are drawn, one line of text each, and compares a later showing
 * with that record. CollectScreen lists the shown components, DrawRecorder learns from the whole
 * list which scene nodes belong to needed components, and its Record then turns each component's
 * pictures and caption into named fields. WriteNeededComponents and ReadNeededComponents carry the
 * records to text and back, and CompareNeededComponents matches them by path. PlayButtonStates
 * adds the looks of the buttons to records already made; it applies their events and does not put
 * the buttons back, so the looks at rest must be recorded before it runs.
 */
#include "screencheck/NeededComponents.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <map>
#include <set>
#include <sstream>

#include "core/CodePage.h"
#include "gui/GUIComponent.h"
#include "gui/GameMouse.h"
#include "gui/LanguageManager.h"
#include "gui/Screen.h"

namespace {

// The draw record's names, in the order they are written.
const char kText[] = "text";

// A number to the quarter pixel: layouts place in half pixels, and a
// quarter keeps a rounding difference between builds off the boundary.
std::string Quarter(float value)
{
    // For example 12.3 gives 49.2, rounds to 49 and is written as 12.25. A small negative value
    // such as -0.1 rounds to minus zero, which would print as "-0" and differ from "0" in a
    // comparison, so zero is replaced by a plain one.
    const float quarter = std::round(value * 4.0f) / 4.0f;
    char text[32];
    std::snprintf(text, sizeof text, "%g", double(quarter == 0.0f ? 0.0f : quarter));
    return text;
}

std::string Hex(uint32_t value, int digits)
{
    char text[16];
    std::snprintf(text, sizeof text, "%0*X", digits, value);
    return text;
}

std::string Size(int width, int height)
{
    return std::to_string(width) + "x" + std::to_string(height);
}

// FNV-1a: a short name for a long draw list.
uint32_t Digest(const std::string& text, uint32_t digest = 2166136261u)
{
    // Passing an earlier result as digest carries the hash on over further text. The bytes are
    // taken as unsigned so that letters above 0x7F hash alike whether char is signed or not. The
    // product wraps at 32 bits, as FNV-1a intends.
    for (unsigned char c : text)
        digest = (digest ^ c) * 16777619u;
    return digest;
}

// Speaks of the node's own picture. Parts and Letters still go into the children of a node that is
// visible but fully transparent.
bool IsShown(const SceneNode& node)
{
    return node.IsVisible() && !node.HasTimedOut() && node.GetDisplayedAlpha(0) > 0;
}

// The texture and cell a quad reads, its flip and its colours:
// "/texture/gui/button.png@0,32,128,32 hv #FFFFFFFF".
std::string Cell(const SceneNode& node)
{
    const QuadGeometry& quad = node.GetQuad();
    std::string text = node.GetTextureName().empty() ? "colour" : node.GetTextureName();
    text += "@" + Quarter(quad.textureX) + "," + Quarter(quad.textureY) + "," + Quarter(quad.width) + "," +
            Quarter(quad.height);
    if (quad.flipHorizontal || quad.flipVertical)
        text += std::string(" ") + (quad.flipHorizontal ? "h" : "") + (quad.flipVertical ? "v" : "");
    text += " #" + Hex(quad.colours[0], 8);
    // A quad of one colour keeps the short form. Further corners are written only where they
    // differ from the first.
    for (int corner = 1; corner < 4; ++corner) {
        if (quad.colours[corner] != quad.colours[0])
            text += "/" + Hex(quad.colours[corner], 8);
    }
    return text;
}

// A picture's place and size in the view: "-60,-12 120x24".
std::string Place(const ViewBox& box)
{
    return Quarter(box.left) + "," + Quarter(box.top) + " " + Quarter(box.Width()) + "x" +
           Quarter(box.bottom - box.top);
}

// One drawn picture with where it stands in the draw: its layer and depth.
std::string DescribePicture(const SceneNode& node)
{
    ViewBox box;
    PictureBox(node, box);
    return Cell(node) + " " + Place(box) + " layer " + std::to_string(node.GetLayer()) + " z " +
           Quarter(node.GetWorldPosition().z) + " alpha " + std::to_string(node.GetDisplayedAlpha(0));
}

// "count:digest" of a draw list.
std::string Summary(const std::vector<std::string>& list)
{
    // The line break after each item keeps the items apart, so that "ab", "c" and "a", "bc" get
    // different digests. The order of the items counts too. An empty list gives "0:811C9DC5", the
    // hash's starting value.
    uint32_t digest = Digest("");
    for (const std::string& item : list)
        digest = Digest(item + "\n", digest);
    return std::to_string(list.size()) + ":" + Hex(digest, 8);
}

// A component shown, and what its record needs of the screen round it.
struct Visited {
    // Borrowed from the screen, so a Visited must not outlive the component tree it was collected
    // from.
    const GUIComponent* component = nullptr;
    NeededComponent record;
    bool needed = false;
};

// The shown components under component, in the order of the tree.
void Collect(const GUIComponent& component, const std::string& path, std::vector<Visited>& out)
{
    const IntrusivePtr<SceneNode>& node = component.GetNode();
    // A hidden component ends the walk here, and nothing below it is collected. A transparent one
    // is still collected, only without a picture size.
    if (!component.GetVisibleFlag() || node == nullptr || !node->IsVisible())
        return;
    Visited visited;
    visited.component = &component;
    NeededComponent& needed = visited.record;
    needed.path = path;
    needed.width = component.GetWidth();
    needed.height = component.GetHeight();
    const QuadGeometry& quad = node->GetQuad();
    // The size as it appears on the screen, scaled and rounded to whole pixels: a bound 50 wide at
    // a scale of 1.5 gives 75. Where nothing is drawn it stays as the record has it from the
    // start.
    if (node->GetDisplayedAlpha(0) > 0 && !quad.IsEmpty()) {
        needed.pictureWidth = int(std::lround(quad.boundWidth * node->GetWorldScale().x));
        needed.pictureHeight = int(std::lround(quad.boundHeight * node->GetWorldScale().y));
    }
    const std::string& caption = component.GetCaption();
    // A caption of blanks alone counts as none, as it does in DrawRecorder::Caption.
    needed.caption = caption.find_first_not_of(" \t\r\n") != std::string::npos;
    const int32_t type = component.GetType();
    // A path with a "#" anywhere in it rests on a child's position, which shifts when a sibling is
    // added before it, so such components are not held as needed by themselves. That includes a
    // named child of an unnamed parent.
    visited.needed = path.find('#') == std::string::npos &&
                     (type == kComponentButton || type == kComponentEditbox || needed.caption || needed.pictureWidth > 0);
    // Added before its children, so the root is the first of the list; CollectScreen counts on
    // that.
    out.push_back(visited);
    int index = 0;
    // The index counts all the children, named and hidden ones too. An unnamed third child is "#2"
    // whatever its siblings are called or whether they show, so hiding a sibling does not rename
    // it.
    for (const IntrusivePtr<GUIComponent>& child : component.GetChildren()) {
        const std::string name = child->GetName().empty() ? "#" + std::to_string(index) : child->GetName();
        Collect(*child, path + "/" + name, out);
        ++index;
    }
}

std::vector<Visited> CollectScreen(const Screen& screen)
{
    // Stays empty when the screen has no root or the root is hidden.
    std::vector<Visited> visited;
    if (screen.GetRoot() != nullptr)
        Collect(*screen.GetRoot(), screen.GetRoot()->GetName().empty() ? "root" : screen.GetRoot()->GetName(),
                visited);
    // The root holds whatever no needed component does: the buttons a
    // screen lays out in code, its pictures of no component.
    if (!visited.empty())
        visited.front().needed = true;
    return visited;
}

// The walk of what each component draws.
class DrawRecorder {
public:
    // Must be given the full list of visited components, not just the needed ones to be written.
    // Order counts over all the depths gathered here, and Parts asks here whether a node has a
    // needed owner.
    explicit DrawRecorder(const std::vector<Visited>& visited) : m_fontTextures(FontTextures())
    {
        for (const Visited& v : visited) {
            const GUIComponent& c = *v.component;
            // A node marked false belongs to a component that is not needed, and Parts treats it
            // like a node with no component: its pictures go to the record of a needed component
            // above it.
            m_owners[c.GetNode().Get()] = v.needed;
            // Carets blink and selections follow the pointer: neither is a look.
            for (const IntrusivePtr<SceneNode>& part : {c.GetCaretNode(), c.GetSelectionNode()}) {
                if (part != nullptr)
                    m_skipped.insert(part.Get());
            }
            // Depths of components that are not needed are left out, so that adding one between
            // two needed ones does not change their order numbers.
            if (v.needed) {
                if (IsShown(*c.GetNode()) && !c.GetNode()->GetQuad().IsEmpty())
                    m_depths.insert(Depth(*c.GetNode()));
                if (const SceneNode* caption = Caption(c))
                    m_depths.insert(Depth(*caption));
            }
        }
    }

    // Adds the fields in a fixed order and leaves out those that do not apply. The comparison
    // reads a missing field as "none", so a picture or caption that goes away still shows as a
    // difference.
    void Record(const GUIComponent& component, NeededComponent& record) const
    {
        auto& draws = record.draws;
        const SceneNode& node = *component.GetNode();
        if (IsShown(node) && !node.GetQuad().IsEmpty()) {
            draws.emplace_back("picture", DescribePicture(node));
            draws.emplace_back("order", std::to_string(Order(node)));
        }
        std::vector<std::string> parts;
        // Starts from the children, since the node's own picture has been written above as
        // "picture". The parts are kept as a count and a digest because a list or a figure may
        // have very many.
        if (const IntrusivePtr<ChildSet> children = node.GetChildren()) {
            for (const IntrusivePtr<HierarchyNode>& child : children->nodes)
                Parts(*child, component, parts);
        }
        if (!parts.empty())
            draws.emplace_back("parts", Summary(parts));
        const SceneNode* caption = Caption(component);
        // Without a caption to show, none of the fields from "font" to "text" is written.
        if (caption == nullptr)
            return;
        LanguageManager& languages = *LanguageManager::Instance();
        const IntrusivePtr<Font> font = languages.GetFont(component.GetFontIndex());
        draws.emplace_back("font", std::to_string(component.GetFontIndex()) + " " +
                                       (font != nullptr ? languages.GetFontPath(component.GetFontIndex()) : "none"));
        // The height of a line as drawn: a font 16 high at a caption scale of 0.75 gives "12".
        draws.emplace_back("letters", font != nullptr ? Quarter(font->GetLineHeight() * component.GetCaptionScale())
                                                      : std::string("0"));
        Vector2 low;
        Vector2 high;
        // The bounds are relative to the caption's node, so its world position is added to place
        // them in the view.
        caption->GetBounds(low, high);
        const Vector3& at = caption->GetWorldPosition();
        draws.emplace_back("caption", Place({at.x + low.x, at.y + low.y, at.x + high.x, at.y + high.y}));
        draws.emplace_back("caption-order", std::to_string(Order(*caption)));
        std::vector<std::string> glyphs;
        std::vector<std::string> icons;
        // The letters are placed relative to the caption's origin. A caption moved as a whole then
        // changes "caption" and leaves "glyphs" alone, while a change in spacing or font shows in
        // "glyphs".
        Letters(*caption, at, glyphs, icons);
        draws.emplace_back("glyphs", Summary(glyphs));
        // Icons are written out and not digested, so that a difference tells which icon changed
        // its size.
        if (!icons.empty()) {
            std::string sizes;
            for (const std::string& icon : icons)
                sizes += (sizes.empty() ? "" : "; ") + icon;
            draws.emplace_back("icons", sizes);
        }
        // The text goes into the record as UTF-8, whatever code page the language's captions are
        // kept in.
        draws.emplace_back(kText, CodePageToUtf8(component.GetShownCaption()));
    }

    // Null when the caption has no node, is hidden or is blank. The constructor and Record both
    // ask here, so the depths gathered and the fields written agree on which captions count.
    static const SceneNode* Caption(const GUIComponent& component)
    {
        const SceneNode* caption = component.GetCaptionNode().Get();
        const std::string& text = component.GetCaption();
        if (caption == nullptr || !caption->IsVisible() || text.find_first_not_of(" \t\r\n") == std::string::npos)
            return nullptr;
        return caption;
    }

private:
    using DepthKey = std::pair<int32_t, float>;

    // Within a layer a larger z sorts first, as the sign is turned: z 0.5 gives -500 and comes
    // before z 0.2 with -200. Rounding to thousandths lets depths that differ by a tiny float
    // error fall together.
    static DepthKey Depth(const SceneNode& node)
    {
        return {node.GetLayer(), -std::round(node.GetWorldPosition().z * 1000.0f)};
    }

    // The place of the picture among the depths of the needed components'
    // pictures and captions: pictures of one layer and depth share it, so
    // that the order the textures happened to load in plays no part.
    int Order(const SceneNode& node) const
    {
        // Counts the distinct depths that sort before the node's. With depths (0, -500), (0, -200)
        // and (1, 0), a picture at (0, -200) gets 1. A depth not in the set, as of a component
        // that is not needed, gets the place where it would be put in.
        return int(std::distance(m_depths.begin(), m_depths.lower_bound(Depth(node))));
    }

    // The pictures under the node that no needed component of their own
    // owns: a figure's layers, a list's rows, an icon hung on a button.
    void Parts(const HierarchyNode& child, const GUIComponent& component, std::vector<std::string>& parts) const
    {
        const SceneNode* node = dynamic_cast<const SceneNode*>(&child);
        // Leaves out the caption of the component being recorded, which has fields of its own. The
        // caption of a component below it that is not needed is taken in as parts.
        if (node == nullptr || !node->IsVisible() || m_skipped.count(node) != 0 ||
            node == component.GetCaptionNode().Get())
            return;
        // A needed component records its own pictures, so the walk stops at its node with all that
        // hangs below. Without this a change in one button would also change the digest of each
        // needed component above it.
        const auto owner = m_owners.find(node);
        if (owner != m_owners.end() && owner->second)
            return;
        if (IsShown(*node) && !node->GetQuad().IsEmpty())
            parts.push_back(DescribePicture(*node));
        if (const IntrusivePtr<ChildSet> children = node->GetChildren()) {
            for (const IntrusivePtr<HierarchyNode>& next : children->nodes)
                Parts(*next, component, parts);
        }
    }

    // The letters of a caption where they stand in it, and the icons it
    // carries with their sizes: whatever is drawn from no font's texture.
    void Letters(const SceneNode& node, const Vector3& origin, std::vector<std::string>& glyphs,
                 std::vector<std::string>& icons) const
    {
        if (!node.IsVisible())
            return;
        ViewBox box;
        if (IsShown(node) && PictureBox(node, box)) {
            // Text and icons hang under one caption node and are told apart by texture alone: a
            // picture from a loaded font's texture is a letter, anything else an icon.
            const bool letter = m_fontTextures.count(node.GetTextureName()) != 0;
            if (letter)
                glyphs.push_back(Cell(node) + " " + Place({box.left - origin.x, box.top - origin.y,
                                                           box.right - origin.x, box.bottom - origin.y}));
            else
                icons.push_back(Cell(node) + " " + Quarter(box.Width()) + "x" + Quarter(box.bottom - box.top));
        }
        if (const IntrusivePtr<ChildSet> children = node.GetChildren()) {
            for (const IntrusivePtr<HierarchyNode>& child : children->nodes) {
                if (const SceneNode* next = dynamic_cast<const SceneNode*>(child.Get()))
                    Letters(*next, origin, glyphs, icons);
            }
        }
    }

    // Taken once, when the recorder is made. After a change of language the fonts may have other
    // textures, so a recorder must not be kept over it; ShownComponents makes a new one for each
    // call.
    static std::set<std::string> FontTextures()
    {
        std::set<std::string> textures;
        for (int32_t slot = 0; slot < LanguageManager::kFontCount; ++slot) {
            const IntrusivePtr<Font> font = LanguageManager::Instance()->GetFont(slot);
            if (font != nullptr && font->GetTexture() != nullptr)
                textures.insert(font->GetTexture()->GetName());
        }
        return textures;
    }

    // The keys are bare addresses of nodes and hold nothing alive, so the recorder may be used
    // only while the screen it was made for stands unchanged.
    std::map<const SceneNode*, bool> m_owners;
    std::set<const SceneNode*> m_skipped;
    std::set<DepthKey> m_depths;
    const std::set<std::string> m_fontTextures;
};

std::vector<NeededComponent> ShownComponents(const std::string& entry, const std::string& language,
                                             const Screen& screen, bool all)
{
    const std::vector<Visited> visited = CollectScreen(screen);
    // Built from all the visited components even when only the needed ones are returned, so a
    // component gets the same order number either way.
    const DrawRecorder recorder(visited);
    std::vector<NeededComponent> components;
    for (const Visited& v : visited) {
        if (!all && !v.needed)
            continue;
        NeededComponent record = v.record;
        record.screen = entry;
        record.language = language;
        recorder.Record(*v.component, record);
        components.push_back(record);
    }
    return components;
}

// Keeps a record on one line and its values inside their quotes: a line break would split the
// record, and a bare quote would end the value early for ReadNeededComponents. Any character
// escaped here must be undone in Unescape.
std::string Escape(const std::string& text)
{
    std::string out;
    for (char c : text) {
        if (c == '\n')
            out += "\\n";
        else if (c == '\r')
            out += "\\r";
        else if (c == '\t')
            out += "\\t";
        else if (c == '\\' || c == '"')
            out += std::string("\\") + c;
        else
            out += c;
    }
    return out;
}

std::string Unescape(const std::string& text)
{
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        // A backslash at the very end has nothing to escape and is kept as it is.
        if (text[i] != '\\' || i + 1 == text.size()) {
            out += text[i];
            continue;
        }
        const char next = text[++i];
        // Reading by pairs keeps an escaped backslash followed by "n" from turning into a line
        // break. Any other escaped character stands for itself, which covers the quote and the
        // backslash.
        out += next == 'n' ? '\n' : next == 'r' ? '\r' : next == 't' ? '\t' : next;
    }
    return out;
}

// Gives the first field of that name. PlayButtonStates and CompareNeededComponents rely on "none"
// to stand for a field that was not recorded.
std::string Value(const NeededComponent& component, const std::string& name)
{
    for (const auto& field : component.draws) {
        if (field.first == name)
            return field.second;
    }
    return "none";
}

// Whether the look's cell shows any pixel.
bool ShowsAnything(const SceneNode& node)
{
    ViewBox box;
    if (!PictureBox(node, box))
        return false;
    const ViewBox shows = ShownBox(node, box);
    return shows.Width() > 0.0f && shows.bottom > shows.top;
}

} // namespace

std::vector<NeededComponent> ShownNeededComponents(const std::string& entry, const std::string& language,
                                                   const Screen& screen, bool all)
{
    return ShownComponents(entry, language, screen, all);
}

// The record has no fields when there is no pointer or its hint is hidden, so a hint that
// disappears is reported as fields that are now "none". When the hint shows, its text is written
// even if it is empty.
NeededComponent PointerComponent(const std::string& entry, const std::string& language)
{
    NeededComponent pointer;
    pointer.screen = entry;
    pointer.language = language;
    pointer.path = "pointer";
    GameMouse* mouse = GameMouse::Current();
    if (mouse == nullptr || mouse->GetHint() == nullptr || !mouse->GetHint()->IsVisible())
        return pointer;
    std::vector<std::string> pictures;
    // A std::function and not a plain lambda, because it calls itself for the children.
    std::function<void(const SceneNode&)> take = [&](const SceneNode& node) {
        if (!node.IsVisible())
            return;
        if (IsShown(node) && !node.GetQuad().IsEmpty())
            pictures.push_back(DescribePicture(node));
        if (const IntrusivePtr<ChildSet> children = node.GetChildren()) {
            for (const IntrusivePtr<HierarchyNode>& child : children->nodes) {
                if (const SceneNode* next = dynamic_cast<const SceneNode*>(child.Get()))
                    take(*next);
            }
        }
    };
    take(*mouse->GetHint());
    if (!pictures.empty())
        pointer.draws.emplace_back("parts", Summary(pictures));
    pointer.draws.emplace_back(kText, CodePageToUtf8(mouse->GetHintText()));
    return pointer;
}

// The records in shown must come from this same screen, since buttons are found again by path; a
// record without a match is passed over. Each event's look is added to the button's record as a
// field named after the state.
std::vector<ScreenFinding> PlayButtonStates(const Screen& screen, std::vector<NeededComponent>& shown)
{
    struct State {
        const char* event;
        const char* name;
    };
    // The order matters: the enabled look must be known before the disabled one is compared with
    // it. The events are applied one upon the other, so a look may keep what an earlier event set
    // and a later one leaves alone.
    const State kStates[] = {{"onenable", "enabled"},
                             {"mousein", "hover"},
                             {"mouseleftpressed", "pressed"},
                             {"ondisable", "disabled"}};
    std::map<std::string, GUIComponent*> components;
    for (const Visited& v : CollectScreen(screen))
        components[v.record.path] = const_cast<GUIComponent*>(v.component);
    std::vector<ScreenFinding> findings;
    for (NeededComponent& record : shown) {
        const auto found = components.find(record.path);
        if (found == components.end() || found->second->GetType() != kComponentButton ||
            record.path.find('#') != std::string::npos)
            continue;
        GUIComponent& button = *found->second;
        // A button disabled at rest shows its enabled look when enabled.
        std::string enabled = button.IsEnabled() ? Value(record, "picture") : std::string();
        for (const State& state : kStates) {
            IntrusivePtr<EventAction> action;
            // An event the button has no action for is no fault; it gets neither a field nor a
            // finding.
            if (!button.GetEventAction(state.event, action))
                continue;
            button.ApplyEventAction(*action);
            const SceneNode& node = *button.GetNode();
            const bool drawn = IsShown(node) && !node.GetQuad().IsEmpty();
            const std::string look = drawn ? DescribePicture(node) : std::string("nothing");
            record.draws.emplace_back(state.name, look);
            const std::string name = state.name;
            if (name == "enabled")
                enabled = look;
            // A disabled look that shows nothing is reported for that alone, and not also as being
            // the same as the enabled one.
            if (!drawn || !ShowsAnything(node))
                findings.push_back({record.path, "its " + name + " look shows nothing: " + look});
            else if (name == "disabled" && look == enabled)
                findings.push_back({record.path, "its disabled look is drawn as its enabled one: " + look});
        }
    }
    return findings;
}

std::string WriteNeededComponents(const std::vector<NeededComponent>& components)
{
    std::string text;
    for (const NeededComponent& c : components) {
        // Screen, language and path are written bare and read back as words, so none of them may
        // hold a space. A line looks like: Shop en root/ok 120x24 picture 120x24 caption
        // text="OK".
        text += c.screen + " " + c.language + " " + c.path + " " + Size(c.width, c.height);
        if (c.pictureWidth > 0)
            text += " picture " + Size(c.pictureWidth, c.pictureHeight);
        if (c.caption)
            text += " caption";
        for (const auto& field : c.draws)
            text += " " + field.first + "=\"" + Escape(field.second) + "\"";
        text += "\n";
    }
    return text;
}

std::vector<NeededComponent> ReadNeededComponents(const std::string& text)
{
    std::vector<NeededComponent> components;
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);) {
        std::istringstream words(line);
        NeededComponent c;
        std::string size;
        // Blank lines, lines starting with "#" and lines without a screen, language, path and size
        // are passed over silently, so a record may hold notes of its own.
        if (line.empty() || line[0] == '#' || !(words >> c.screen >> c.language >> c.path >> size) ||
            std::sscanf(size.c_str(), "%dx%d", &c.width, &c.height) != 2)
            continue;
        // When the size is the last word the stream is at its end and tellg() would give -1, which
        // as an offset would make substr throw.
        const std::string rest = words.eof() ? std::string() : line.substr(size_t(words.tellg()));
        bool pictureNext = false;
        for (size_t at = rest.find_first_not_of(' '); at != std::string::npos; at = rest.find_first_not_of(' ', at)) {
            const size_t space = std::min(rest.find(' ', at), rest.size());
            const size_t equals = rest.find("=\"", at);
            // It is a field only if its =" comes before the next space. In: caption text="a b" the
            // first word ends at 7 and the =" stands at 12, so "caption" is a plain word, and
            // "text" is read as a field on the next round.
            if (equals == std::string::npos || equals > space) {
                const std::string word = rest.substr(at, space - at);
                at = space;
                // The word "picture" says that the next word is its size, so the flag is set for
                // one round only.
                if (pictureNext)
                    std::sscanf(word.c_str(), "%dx%d", &c.pictureWidth, &c.pictureHeight);
                c.caption = c.caption || word == "caption";
                pictureNext = word == "picture";
                continue;
            }
            // The value runs to the next quote that no backslash escapes.
            size_t end = equals + 2;
            // A backslash is stepped over together with the character after it, so an escaped
            // quote does not end the value. On a line cut short, end may pass the end of the text;
            // substr and the min below allow for that.
            while (end < rest.size() && rest[end] != '"')
                end += rest[end] == '\\' ? 2 : 1;
            c.draws.emplace_back(rest.substr(at, equals - at), Unescape(rest.substr(equals + 2, end - equals - 2)));
            at = std::min(end + 1, rest.size());
        }
        components.push_back(c);
    }
    return components;
}

std::vector<ScreenFinding> CompareNeededComponents(const std::vector<NeededComponent>& recorded,
                                                   const std::string& entry, const std::string& language,
                                                   const std::vector<NeededComponent>& shown)
{
    std::map<std::string, const NeededComponent*> byPath;
    // If two components share a path, the first in the tree is the one compared.
    for (const NeededComponent& c : shown)
        byPath.emplace(c.path, &c);
    std::vector<ScreenFinding> findings;
    for (const NeededComponent& need : recorded) {
        // The record may hold many screens and languages. The walk goes over what was recorded, so
        // a component that is shown but not recorded makes no finding.
        if (need.screen != entry || need.language != language)
            continue;
        const auto found = byPath.find(need.path);
        if (found == byPath.end()) {
            findings.push_back({need.path, "is needed but not shown"});
            continue;
        }
        const NeededComponent& is = *found->second;
        // Too small in either direction is told apart from merely different. Recorded at 120x24, a
        // size of 130x20 is reported as less than needed and 130x24 as a change. The picture sizes
        // below are judged the same way.
        if (is.width < need.width || is.height < need.height)
            findings.push_back({need.path, "is needed at least " + Size(need.width, need.height) + " but is " +
                                               Size(is.width, is.height)});
        else if (is.width != need.width || is.height != need.height)
            findings.push_back(
                {need.path, "is " + Size(is.width, is.height) + ", recorded " + Size(need.width, need.height)});
        if (is.pictureWidth < need.pictureWidth || is.pictureHeight < need.pictureHeight)
            findings.push_back({need.path, "needs its picture at least " + Size(need.pictureWidth, need.pictureHeight) +
                                               " but draws " + Size(is.pictureWidth, is.pictureHeight)});
        else if (is.pictureWidth != need.pictureWidth || is.pictureHeight != need.pictureHeight)
            findings.push_back({need.path, "stretches its picture to " + Size(is.pictureWidth, is.pictureHeight) +
                                               ", recorded " + Size(need.pictureWidth, need.pictureHeight)});
        // Only a lost caption is reported here. A caption gained shows up in the fields below,
        // where "text" was "none".
        if (need.caption && !is.caption)
            findings.push_back({need.path, "is needed with its caption but shows none"});
        std::vector<std::string> names;
        // Joins the field names of both records, the recorded ones first and each once, so that a
        // field found on one side alone is compared with "none" on the other.
        for (const auto* fields : {&need.draws, &is.draws}) {
            for (const auto& field : *fields) {
                if (std::find(names.begin(), names.end(), field.first) == names.end())
                    names.push_back(field.first);
            }
        }
        for (const std::string& name : names) {
            const std::string was = Value(need, name);
            const std::string now = Value(is, name);
            if (was != now)
                findings.push_back({need.path, "draws its " + name + " \"" + now + "\", recorded \"" + was + "\""});
        }
    }
    return findings;
}

// Asks for all the components and not just the needed ones. One that has lost its picture or
// caption may no longer count as needed, and would otherwise be reported as not shown when only
// its look changed. No button states are played here, so a recorded "hover" or "pressed" field
// would be compared with "none".
std::vector<ScreenFinding> CheckNeededComponents(const std::vector<NeededComponent>& recorded,
                                                 const std::string& entry, const std::string& language,
                                                 const Screen& screen)
{
    return CompareNeededComponents(recorded, entry, language, ShownComponents(entry, language, screen, true));
}
