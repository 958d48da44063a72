#pragma once

#include <algorithm>
#include <cstdio>
#include <string>
#include <tuple>
#include <vector>

#include "gui/Font.h"
#include "gui/IconSet.h"
#include "gui/Language.h"
#include "gui/LanguageManager.h"
#include "scene/NodeFactory.h"
#include "scene/SceneFixture.h"

// Vectors as comparable, printable tuples.
inline std::tuple<float, float> Tuple(const Vector2& v)
{
    return {v.x, v.y};
}
inline std::tuple<float, float, float> Tuple(const Vector3& v)
{
    return {v.x, v.y, v.z};
}

// The fixture font: every printable ASCII character 8 x 16 pixels.
const char kMonoFont[] = "tests/gui/fixtures/mono.xml";

// One drawn child of a text node, in the node's frame.
struct DrawnGlyph {
    char character; // '*' for a node that is no glyph of the fixture font (an icon)
    float left;
    float top;
    float width;
    uint32_t colour;
    const SceneNode* node;
};

// The children of a built text, top to bottom and left to right.
inline std::vector<DrawnGlyph> Drawn(const IntrusivePtr<SceneNode>& parent)
{
    std::vector<DrawnGlyph> out;
    if (!parent->GetChildren())
        return out;
    for (const IntrusivePtr<HierarchyNode>& child : parent->GetChildren()->nodes) {
        const SceneNode* node = NodeAs<SceneNode>(child.Get());
        const QuadGeometry& quad = node->GetQuad();
        const bool glyph = quad.width == 8.0f && quad.height == 16.0f;
        const char c = glyph ? char(int(quad.textureY / 16) * 16 + int(quad.textureX / 8)) : '*';
        const float scale = quad.width > 0.0f ? quad.boundWidth / quad.width : 1.0f;
        out.push_back({c, node->GetPosition().x - quad.hotSpotX * scale, node->GetPosition().y - quad.hotSpotY,
                       quad.boundWidth, quad.colours[0], node});
    }
    std::sort(out.begin(), out.end(), [](const DrawnGlyph& a, const DrawnGlyph& b) {
        return a.top != b.top ? a.top < b.top : a.left < b.left;
    });
    return out;
}

// "a@0,0" for each glyph, joined by blanks: what a text shows and where.
inline std::string Describe(const std::vector<DrawnGlyph>& glyphs)
{
    std::string text;
    for (const DrawnGlyph& g : glyphs) {
        char item[64];
        std::snprintf(item, sizeof item, "%s%c@%g,%g", text.empty() ? "" : " ", g.character, g.left, g.top);
        text += item;
    }
    return text;
}

inline std::string Characters(const std::vector<DrawnGlyph>& glyphs)
{
    std::string text;
    for (const DrawnGlyph& g : glyphs)
        text += g.character;
    return text;
}

// An application on the null device and the fixture font; icons registered
// or loaded by a test leave with it. Icon templates are read by a factory of
// the test's own, so that nothing cached outlives the test's device.
class TextTest : public SceneTest {
protected:
    // The application starts with the fixture, ahead of the members that
    // make the program's language manager: its icons' textures must come
    // from this application, not from one made for them that outlives the test.
    TextTest() { StartApplication(); }
    ~TextTest() override { IconSet::RegistryInstance()->Clear(); }
    void SetUp() override {}

    // An icon whose template is an untextured quad of the size.
    void AddIcon(const std::string& name, float width, float height, bool fixedSize = false, bool fixedColour = false)
    {
        IntrusivePtr<Icon> icon = new Icon();
        icon->SetName(name);
        icon->SetFixedSize(fixedSize);
        icon->SetFixedColour(fixedColour);
        icon->SetTemplate(MakeQuadNode(width, height, 0xFF00FF00));
        IconSet::RegistryInstance()->Register(name, icon);
    }

    NodeFactory factory;
    IntrusivePtr<Font> font = new Font(kMonoFont);
};

// The program's language manager reads a test's language file while it
// lives; the player's language comes back after.
class FixtureLanguage {
public:
    explicit FixtureLanguage(const std::string& path) { LanguageManager::Instance()->LoadLanguageFile(path); }
    ~FixtureLanguage()
    {
        LanguageManager* languages = LanguageManager::Instance();
        languages->LoadLanguage(LanguageName(languages->GetCurrentLanguage()));
    }
    FixtureLanguage(const FixtureLanguage&) = delete;
    FixtureLanguage& operator=(const FixtureLanguage&) = delete;
};

// Puts the fixture font into the program's font slots 0 and 1 while it lives.
class FixtureFonts {
public:
    explicit FixtureFonts(const IntrusivePtr<Font>& font)
    {
        for (int32_t slot = 0; slot < 2; ++slot) {
            m_saved[slot] = LanguageManager::Instance()->GetFont(slot);
            LanguageManager::Instance()->SetFont(slot, font);
        }
    }
    ~FixtureFonts()
    {
        for (int32_t slot = 0; slot < 2; ++slot)
            LanguageManager::Instance()->SetFont(slot, m_saved[slot]);
    }
    FixtureFonts(const FixtureFonts&) = delete;
    FixtureFonts& operator=(const FixtureFonts&) = delete;

private:
    IntrusivePtr<Font> m_saved[2];
};
