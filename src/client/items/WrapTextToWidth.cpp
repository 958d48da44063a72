#include "client/items/WrapTextToWidth.h"

#include "core/CodePage.h"
#include "core/IntrusivePtr.h"
#include "gui/Font.h"
#include "gui/LanguageManager.h"

namespace {

const char kLineBreak = '\n';
const size_t kLongToken = 25;
const size_t kCutLength = 10;

bool IsWordCharacter(char c)
{
    return CodePageIsAlphaNumeric(static_cast<unsigned char>(c));
}

// The text's tokens in order; a line break is a token "\n" of its own. A
// text that ends in line breaks ends with an empty token, which becomes the
// empty last line.
std::vector<std::string> SplitTokens(const std::string& text, bool cutLongTokens)
{
    std::vector<std::string> tokens;
    size_t at = 0;
    while (at < text.size()) {
        for (; at < text.size() && text[at] == kLineBreak; ++at)
            tokens.emplace_back(1, kLineBreak);
        size_t end = at;
        const bool word = at < text.size() && IsWordCharacter(text[at]);
        while (end < text.size() && text[end] != kLineBreak && IsWordCharacter(text[end]) == word)
            ++end;
        std::string token = text.substr(at, end - at);
        at = end;
        if (cutLongTokens && token.size() > kLongToken) {
            token.resize(kCutLength);
            if (word)
                token += "...";
        }
        tokens.push_back(std::move(token));
    }
    return tokens;
}

// A token of marks that starts without a blank: it belongs to the word before it.
bool IsClinging(const std::string& token)
{
    return !token.empty() && !IsWordCharacter(token[0]) && token[0] != ' ' && token[0] != kLineBreak;
}

} // namespace

std::vector<std::string> WrapTextToWidth(const std::string& text, float width, int32_t fontIndex, bool cutLongTokens,
                                         const std::string& lead)
{
    const std::vector<std::string> tokens = SplitTokens(text, cutLongTokens);
    const IntrusivePtr<Font> font = LanguageManager::Instance()->GetFontOrFirst(fontIndex);
    // Without a font nothing has a width: lines end at line breaks only.
    const auto widthOf = [&font](const std::string& part) { return font ? font->GetTextWidth(part) : 0.0f; };
    std::vector<std::string> lines;
    size_t next = 0;
    bool first = true;
    while (next < tokens.size()) {
        std::string line;
        // A text's width is the sum of its characters' widths, so the line's
        // width grows by each token's instead of measuring the line anew.
        float lineWidth = first ? widthOf(lead) : 0.0f;
        bool started = first && !lead.empty();
        first = false;
        const size_t lineStart = next;
        size_t lastTokenAt = 0; // where the line's last token begins in it
        while (next < tokens.size()) {
            const std::string& token = tokens[next];
            if (token.size() == 1 && token[0] == kLineBreak) {
                ++next;
                break;
            }
            const float tokenWidth = widthOf(token);
            if (started && lineWidth + tokenWidth > width) {
                // Punctuation that follows a word without a blank goes down with that word: never a
                // lone "." at the start of a line.
                if (IsClinging(token) && next > lineStart + 1 && IsWordCharacter(tokens[next - 1][0])) {
                    line.resize(lastTokenAt);
                    --next;
                }
                break;
            }
            lastTokenAt = line.size();
            line += token;
            lineWidth += tokenWidth;
            started = started || !token.empty();
            ++next;
        }
        lines.push_back(std::move(line));
    }
    return lines;
}

std::string WrapCaption(const std::string& text, float width, int32_t fontIndex)
{
    std::string caption;
    for (const std::string& line : WrapTextToWidth(text, width, fontIndex, false))
        caption += (caption.empty() ? "" : "\n") + line;
    return caption;
}
