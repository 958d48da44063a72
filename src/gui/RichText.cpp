/*
 * Breaks marked-up text to a width and turns it into stacked scene nodes. Wrapping works on
 * strings alone: ForEachLine splits the text, BreakLine measures and cuts a line, and LineLooks
 * repeats the tags that later pieces need, so the result can still go to LayoutRichText. Layout
 * takes two passes, since alignment and bands need the widest line: the first strips the "#[" tags
 * and builds and measures every line, the second places them. The "#{" tags stay in the text that
 * the font builds.
 */
#include "gui/RichText.h"

#include <algorithm>
#include <vector>

#include "core/TextUtil.h"
#include "gui/LanguageManager.h"

int32_t HintFadeDelay = 0;
Vector2 HintMargin(10.0f, 10.0f);

namespace {

const int32_t kHintLayer = 101;

// The length of a mark-up tag ("#{...}" or "#[...]") at position i, 0 when none starts there.
size_t TagLength(const std::string& text, size_t i)
{
    if (text[i] != '#' || i + 1 >= text.size() || (text[i + 1] != '{' && text[i + 1] != '['))
        return 0;
    // An unclosed tag takes the rest of the text: in "ab#{x" the tag at 2 is 5 - 2 = 3 long, while
    // a closed "#{<0}" at 0 gives 4 + 1 = 5.
    const size_t close = text.find(text[i + 1] == '{' ? '}' : ']', i + 2);
    return close == std::string::npos ? text.size() - i : close + 1 - i;
}

// One line of WrapText's input broken to the width, top piece first.
std::vector<std::string> BreakLine(const std::string& line, const Font& font, float width)
{
    std::vector<std::string> pieces;
    std::string current;
    float currentWidth = 0.0f;
    size_t i = 0;
    while (i < line.size()) {
        // The next word with its tags, and the blanks before it.
        size_t end = i;
        float wordWidth = 0.0f;
        while (end < line.size() && line[end] == ' ') {
            wordWidth += font.GetCharWidth(' ');
            ++end;
        }
        const size_t wordStart = end;
        while (end < line.size() && line[end] != ' ') {
            // Tags are stepped over whole, so a blank inside one does not end the word, and they
            // add nothing to its width.
            const size_t tag = TagLength(line, end);
            if (tag > 0) {
                end += tag;
                continue;
            }
            // The cast keeps bytes above 127 from reaching the font as negative codes where char
            // is signed.
            wordWidth += font.GetCharWidth(static_cast<unsigned char>(line[end]));
            ++end;
        }
        // An empty line takes the word even if it is too wide; otherwise the loop would put the
        // same word back forever. With a width of 50 and advances of 10, "aaa bbb" takes "aaa"
        // (30), refuses " bbb" (30 + 40), and starts the next piece with "bbb".
        if (currentWidth + wordWidth <= width || current.empty()) {
            current += line.substr(i, end - i);
            currentWidth += wordWidth;
            i = end;
        } else {
            pieces.push_back(current);
            current.clear();
            currentWidth = 0.0f;
            i = wordStart; // blanks at a break vanish
        }
        // A word that alone is wider than the line is cut where it overflows.
        if (currentWidth > width) {
            std::string piece;
            float pieceWidth = 0.0f;
            for (size_t k = 0; k < current.size();) {
                const size_t tag = TagLength(current, k);
                const size_t step = tag > 0 ? tag : 1;
                const float w = tag > 0 ? 0.0f : font.GetCharWidth(static_cast<unsigned char>(current[k]));
                // A piece holds at least one character that has a width, however narrow the line.
                // At a width of 25 and advances of 10, "abcde" gives "ab" and "cd".
                if (pieceWidth + w > width && pieceWidth > 0.0f) {
                    pieces.push_back(piece);
                    piece.clear();
                    pieceWidth = 0.0f;
                }
                piece += current.substr(k, step);
                pieceWidth += w;
                k += step;
            }
            // The remainder, "e" in that case, stays open so that the next word can still join it.
            current = piece;
            currentWidth = pieceWidth;
        }
    }
    // Pushed even when empty, so a blank line yields one empty piece and survives wrapping.
    pieces.push_back(current);
    return pieces;
}

// Calls visit with each line of the text and the line break that ends it
// ('\0' after the last line).
template <typename Visit>
void ForEachLine(const std::string& text, Visit visit)
{
    size_t start = 0;
    while (true) {
        const size_t end = text.find_first_of("\r\n", start);
        // CR and LF each end a line: "a\r\nb" visits "a", an empty line and "b". Handing over the
        // break found lets the caller write the same one back.
        visit(text.substr(start, end == std::string::npos ? end : end - start),
              end == std::string::npos ? '\0' : text[end]);
        if (end == std::string::npos)
            return;
        start = end + 1;
    }
}

// The mark-up a piece of a broken line starts with so that it looks like
// the line it came from: the line's style tags, then the colour and the
// shadow in force where the line broke.
class LineLooks {
public:
    explicit LineLooks(const std::string& line)
    {
        for (size_t i = 0; i < line.size(); ++i) {
            const size_t tag = TagLength(line, i);
            // Style tags count wherever they stand in the line, because ApplyLineTags applies them
            // to the line as a whole.
            if (tag > 0 && line[i + 1] == '[')
                m_lineTags += line.substr(i, tag);
        }
    }

    // Takes in the pen tags of a piece.
    void Follow(const std::string& piece)
    {
        for (size_t i = 0; i < piece.size(); ++i) {
            const size_t tag = TagLength(piece, i);
            // An unclosed "#{" at the end of the piece is only 2 long and has no character at i +
            // 2 to read.
            if (tag < 3 || piece[i + 1] != '{')
                continue;
            // Colour and shadow are kept apart, so a new one replaces only its own kind and the
            // last of each is in force.
            if (piece[i + 2] == '!')
                m_colour = piece.substr(i, tag);
            else if (piece[i + 2] == '~')
                m_shadow = piece.substr(i, tag);
        }
    }

    std::string Lead() const { return m_lineTags + m_colour + m_shadow; }

private:
    std::string m_lineTags;
    std::string m_colour;
    std::string m_shadow;
};

} // namespace

void ApplyLineTags(RichTextLine& line)
{
    // Each pass erases at least the "#[", so searching from the front again comes to an end. When
    // a kind of tag is repeated, the last one wins.
    for (size_t start = line.text.find("#["); start != std::string::npos; start = line.text.find("#[")) {
        const size_t close = line.text.find(']', start + 2);
        const size_t end = close == std::string::npos ? line.text.size() : close + 1;
        const std::string tag = line.text.substr(start + 2, (close == std::string::npos ? end : close) - (start + 2));
        line.text.erase(start, end - start);
        if (tag.empty())
            continue;
        // The first character picks the property and the rest is its number: "#[@2]" selects font
        // 2, "#[*2]" aligns right, and a bare "#[*]" means left.
        const uint32_t value = StringToUnsigned(tag.substr(1));
        if (tag[0] == '!')
            line.bandColour = value;
        else if (tag[0] == '@')
            line.fontIndex = int32_t(value);
        else if (tag[0] == '*')
            line.alignment = tag.size() == 1 ? 1 : int32_t(value);
    }
}

std::string WrapText(const std::string& text, const Font& font, float width)
{
    std::string out;
    ForEachLine(text, [&](const std::string& line, char lineEnd) {
        const std::vector<std::string> pieces = BreakLine(line, font, width);
        for (size_t k = 0; k < pieces.size(); ++k)
            out += (k > 0 ? "\n" : "") + pieces[k];
        if (lineEnd != '\0')
            out += lineEnd;
    });
    return out;
}

std::string WrapRichText(const std::string& text, float width)
{
    std::string out;
    ForEachLine(text, [&](const std::string& line, char lineEnd) {
        // This copy loses its tags and serves only to find the font; the line that gets broken is
        // the original with its tags.
        RichTextLine styled;
        styled.text = line;
        ApplyLineTags(styled);
        const IntrusivePtr<Font> font = LanguageManager::Instance()->GetFontOrFirst(styled.fontIndex);
        if (font == nullptr) {
            out += line;
        } else {
            LineLooks looks(line);
            const std::vector<std::string> pieces = BreakLine(line, *font, width);
            for (size_t k = 0; k < pieces.size(); ++k) {
                if (k > 0)
                    out += "\n" + looks.Lead();
                out += pieces[k];
                // Followed only after the piece is written, since a piece carries its own tags:
                // the lead of the next one needs those up to here.
                looks.Follow(pieces[k]);
            }
        }
        if (lineEnd != '\0')
            out += lineEnd;
    });
    return out;
}

bool LayoutRichText(const std::string& text, const IntrusivePtr<SceneNode>& parent, int32_t fontIndex,
                    uint32_t colour, int32_t shadowType, uint32_t shadowColour)
{
    if (text.empty())
        return false;
    std::vector<RichTextLine> lines;
    // The added break closes the last line too, so one search handles all lines: "a\nb" gives "a"
    // and "b".
    const std::string all = text + '\n';
    size_t start = 0;
    for (size_t end = all.find_first_of("\r\n"); end != std::string::npos; end = all.find_first_of("\r\n", start)) {
        RichTextLine line;
        line.text = all.substr(start, end - start);
        line.fontIndex = fontIndex;
        lines.push_back(line);
        start = end + 1;
    }

    float widest = 0.0f;
    for (RichTextLine& line : lines) {
        ApplyLineTags(line);
        // Nothing is added to parent in this pass, so a missing font leaves it untouched.
        IntrusivePtr<Font> font = LanguageManager::Instance()->GetFontOrFirst(line.fontIndex);
        if (font == nullptr)
            return false;
        line.node = new SceneNode();
        // A blank stands in for an empty line, which is then measured like the others.
        font->BuildText(line.text.empty() ? " " : line.text, line.node, colour, shadowType, shadowColour, true);
        line.node->GetBounds(line.boundsMinimum, line.boundsMaximum);
        widest = std::max(widest, line.boundsMaximum.x - line.boundsMinimum.x);
    }

    const float layoutWidth = widest + 2.0f;
    float y = 0.0f;
    for (RichTextLine& line : lines) {
        const float height = line.boundsMaximum.y - line.boundsMinimum.y;
        // Moves the origin down so that the line's top meets the bottom of the one before. With
        // bounds from -12 to 4, y goes from 0 to 12, the top lies at 0, and adding 4 below leaves
        // y at 16 for the next line.
        y -= line.boundsMinimum.y;
        if ((line.bandColour >> 24) != 0) {
            IntrusivePtr<SceneNode> band = new SceneNode();
            QuadGeometry quad(layoutWidth, height, -1.0f, -1.0f);
            quad.hotSpotX = 0.0f;
            quad.hotSpotY = 0.0f;
            quad.SetColour(line.bandColour);
            band->SetQuad(quad);
            band->SetPositionXYZ(0.0f, y + line.boundsMinimum.y, -0.01f);
            parent->AddChild(band);
        }
        if (line.alignment == 0)
            line.node->SetAlignedPosition(Vector2(layoutWidth / 2.0f, 0.0f), kAlignCentre, -1);
        else if (line.alignment == 2)
            line.node->SetAlignedPosition(Vector2(layoutWidth, 0.0f), kAlignRight, -1);
        // Keeps the x that the alignment set and replaces y and z. The smaller z puts the text in
        // front of its band at -0.01.
        line.node->SetPositionXYZ(line.node->GetPosition().x, y, -0.02f);
        parent->AddChild(line.node);
        y += line.boundsMaximum.y;
    }
    return true;
}

IntrusivePtr<SceneNode> BuildRichTextNode(const std::string& text, Vector2& size, bool fade)
{
    IntrusivePtr<SceneNode> node = new SceneNode();
    LayoutRichText(text, node, 0, 0xFFFFFFFF, -1, 0xFF000000);
    Vector2 minimum;
    Vector2 maximum;
    // Measured before the box is added, so size leaves out the margin.
    node->GetBounds(minimum, maximum);
    size = Vector2(maximum.x - minimum.x, maximum.y - minimum.y);
    if (!text.empty()) {
        IntrusivePtr<SceneNode> box = new SceneNode();
        QuadGeometry quad(size.x + HintMargin.x, size.y + HintMargin.y, -1.0f, -1.0f);
        // Half the margin lies before the text: a margin of 10 around a 100 by 20 text makes a 110
        // by 30 box whose hot spot is at 5, 5.
        quad.hotSpotX = HintMargin.x / 2.0f;
        quad.hotSpotY = HintMargin.y / 2.0f;
        quad.SetColour(0xAA000000);
        box->SetQuad(quad);
        box->SetLayer(node->GetLayer(), false);
        box->SetPositionXYZ(0.0f, 0.0f, 0.01f);
        node->AddChild(box);
    }
    if (fade) {
        const int64_t now = node->Now();
        // Hidden at once, because the first key lies HintFadeDelay ahead. With a delay of 500 the
        // fade runs from 500 to 600 ms after now.
        node->SetAlpha(0);
        IntrusivePtr<AnimationKey> hidden = new AnimationKey(now + HintFadeDelay);
        hidden->SetColour(0x00FFFFFF);
        node->AddKey(hidden);
        IntrusivePtr<AnimationKey> shown = new AnimationKey(now + HintFadeDelay + 100);
        shown->SetColour(0xFFFFFFFF);
        node->AddKey(shown);
    }
    node->SetLayer(kHintLayer, true);
    return node;
}

std::string EscapeMarkup(const std::string& text)
{
    std::string escaped;
    escaped.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        escaped += text[i];
        // "a#{b" becomes "a##{<0}{b": the first "#" is followed by another "#" and the "{" by no
        // "#" of its own, so neither opens a tag.
        if (text[i] == '#' && i + 1 < text.size() && (text[i + 1] == '{' || text[i + 1] == '['))
            escaped += "#{<0}";
    }
    return escaped;
}
