/*
 * Looks for faults in the fonts and language files themselves, without laying out a screen.
 * FontFaults reads the fonts now in the LanguageManager's slots, so the language to be checked
 * must be loaded before the call. UntranslatedTexts loads its two files by itself; Texts then
 * walks both trees side by side, and HasLetter sifts out the texts that have nothing to translate.
 */
#include "screencheck/DataChecks.h"

#include <cstdio>
#include <functional>

#include "core/util/xml/XMLElement.h"
#include "core/util/xml/XMLLoader.h"
#include "gui/Font.h"
#include "gui/LanguageManager.h"
#include "gui/TexturePixels.h"

namespace {

// Visible ASCII characters stand in quotes, the rest as hex, so that a space reads as 0x20 and not
// as an empty pair of quotes.
std::string GlyphName(int character)
{
    char text[16];
    if (character > 32 && character < 127)
        std::snprintf(text, sizeof text, "\"%c\"", character);
    else
        std::snprintf(text, sizeof text, "0x%02X", character);
    return text;
}

ViewBox GlyphBox(const FontGlyph& glyph)
{
    return {glyph.x, glyph.y, glyph.x + glyph.width, glyph.y + glyph.height};
}

bool SameBox(const ViewBox& a, const ViewBox& b)
{
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

// Every text under the translation's element, by its key
// ("gui.shop.title"), with the original's element of the same key (null
// where it has none).
void Texts(const XMLElement& element, const XMLElement* original, const std::string& key,
           const std::function<void(const std::string&, const std::string&, const XMLElement*)>& visit)
{
    // Only elements without children count as texts. The root has an empty key and is passed over
    // even when it is empty.
    if (element.GetChildren().empty() && !key.empty())
        visit(key, element.GetText(), original);
    for (const XMLElement::Child& child : element.GetChildren()) {
        // Once the original lacks an element, everything below it is visited with null as well.
        const IntrusivePtr<XMLElement> same = original != nullptr ? original->FindChild(child.first) : nullptr;
        Texts(*child.second, same.Get(), key.empty() ? child.first : key + "." + child.first, visit);
    }
}

IntrusivePtr<XMLElement> Hierarchy(const std::string& path)
{
    const IntrusivePtr<XMLElement> root = IntrusivePtr<XMLLoader>(new XMLLoader(path))->Execute(false, false, 0);
    return root != nullptr ? root->FindChild("hierarchy") : nullptr;
}

// Whether the text has a letter beside its mark-up and its number formats
// ("#{!%d}%s [%d]" has none).
bool HasLetter(const std::string& text)
{
    // Gathers what is left when mark-up and formats are cut out. From "#{!%d}%s [%d]" that is "
    // []", in which no letter is found.
    std::string words;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '#' && i + 1 < text.size() && (text[i + 1] == '{' || text[i + 1] == '[')) {
            const size_t end = text.find(text[i + 1] == '{' ? '}' : ']', i);
            if (end == std::string::npos)
                break;
            i = end;
        } else if (text[i] == '%') {
            // Skips flags, width and precision up to the conversion letter, which is dropped with
            // them. The "I" and the digits let "%I64d" go as a whole.
            const size_t end = text.find_first_not_of("-+ #0123456789.I", i + 1);
            if (end == std::string::npos)
                break;
            i = end;
        } else {
            words += text[i];
        }
    }
    // Bytes from 0x80 up count as letters, which takes in Cyrillic text. They must be read as
    // unsigned, since a signed char would make them negative.
    for (unsigned char c : words) {
        if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c >= 0x80)
            return true;
    }
    return false;
}

} // namespace

std::vector<ScreenFinding> FontFaults()
{
    std::vector<ScreenFinding> findings;
    LanguageManager& languages = *LanguageManager::Instance();
    for (int32_t slot = 0; slot < LanguageManager::kFontCount; ++slot) {
        const IntrusivePtr<Font> font = languages.GetFont(slot);
        if (font == nullptr || font->GetTexture() == nullptr)
            continue;
        const std::string path = "font " + std::to_string(slot);
        const TexturePixels& pixels = ReadTexturePixels(font->GetTexture()->GetName());
        const ViewBox whole{0.0f, 0.0f, float(pixels.width), float(pixels.height)};
        std::vector<std::pair<int, ViewBox>> glyphs;
        for (int c = 0; c < Font::kGlyphCount; ++c) {
            const IntrusivePtr<FontGlyph>& glyph = font->GetGlyph(static_cast<unsigned char>(c));
            if (glyph == nullptr || glyph->width <= 0.0f || glyph->height <= 0.0f)
                continue;
            const ViewBox box = GlyphBox(*glyph);
            // Without pixels the texture's size is not relied on, and only the overlap check below
            // is made.
            if (!pixels.argb.empty() && !Inside(box, whole))
                findings.push_back({path, languages.GetFontPath(slot) + " glyph " + GlyphName(c) + " " +
                                              box.Describe() + " lies outside its texture " +
                                              std::to_string(pixels.width) + " x " + std::to_string(pixels.height)});
            glyphs.emplace_back(c, box);
        }
        for (size_t i = 0; i < glyphs.size(); ++i) {
            for (size_t j = i + 1; j < glyphs.size(); ++j) {
                const ViewBox& a = glyphs[i].second;
                const ViewBox& b = glyphs[j].second;
                // Equal boxes are one glyph shared by two characters. Boxes that differ and still
                // overlap would show a piece of one letter beside another.
                if (!SameBox(a, b) && a.Overlaps(b, 0.0f))
                    findings.push_back({path, languages.GetFontPath(slot) + " glyph " + GlyphName(glyphs[i].first) +
                                                  " " + a.Describe() + " overlaps glyph " +
                                                  GlyphName(glyphs[j].first) + " " + b.Describe()});
            }
        }
    }
    return findings;
}

std::vector<ScreenFinding> UntranslatedTexts(const std::string& original, const std::string& translation)
{
    std::vector<ScreenFinding> findings;
    const IntrusivePtr<XMLElement> from = Hierarchy(original);
    const IntrusivePtr<XMLElement> to = Hierarchy(translation);
    if (from == nullptr || to == nullptr) {
        findings.push_back({"language", "cannot read " + original + " and " + translation});
        return findings;
    }
    Texts(*to, from.Get(), "", [&](const std::string& key, const std::string& text, const XMLElement* same) {
        // The order of the tests matters: HasLetter is false for an empty text, so front() is not
        // reached on one.
        if (same != nullptr && same->GetChildren().empty() && same->GetText() == text && HasLetter(text) &&
            text.front() != '/')
            findings.push_back({"language/" + key, "stands as in " + original + ": \"" + text + "\""});
    });
    return findings;
}
