/*
 * Reads a player ability from its XML file and builds its name and picture from what was read. The
 * constructor fills the fields and keeps the visual element unbuilt; GetLocalName turns the type
 * index into a language key, and BuildView makes a new node on each call.
 */
#include "client/items/PlayerAbility.h"

#include "client/items/NameTables.h"
#include "core/Log.h"
#include "core/TextUtil.h"
#include "core/util/xml/XMLLoader.h"
#include "gui/Font.h"
#include "gui/LanguageManager.h"
#include "scene/NodeFactory.h"

namespace {

const int32_t ValueFont = 1;
const uint32_t ValueColour = 0xFF000000;

// The named entry of the table that equals the text; -1 for none. The table
// has unnamed entries, which no text (the empty one neither) selects.
int32_t FindAbilityType(const std::string& text)
{
    return text.empty() ? -1 : FindName(PlayerAbilityTypeNames, text);
}

} // namespace

PlayerAbility::PlayerAbility(const std::string& path) : m_path(path)
{
    // An empty path is accepted quietly: the defaults stay, without a log line.
    if (path.empty()) {
        return;
    }
    IntrusivePtr<XMLElement> root = XMLLoader(path).Execute(true, false, 0);
    // The order matters, since front() may be called only on a list that has entries. Only the
    // first child is looked at.
    if (!root || root->GetChildren().empty() || root->GetChildren().front().first != "ability") {
        LogLine(LogLevel::Warning) << "Invalid PlayerAbility prototype: " << path;
        return;
    }
    // Set before the fields are read, so an ability element counts as valid even if it has no id
    // or type.
    m_valid = true;
    for (const XMLElement::Child& child : root->GetChildren().front().second->GetChildren()) {
        const std::string& name = child.first;
        const std::string& text = child.second->GetText();
        if (name == "id") {
            m_id = StringToInt16(text);
        } else if (name == "value") {
            m_value = StringToInt16(text);
        } else if (name == "maxvalue") {
            m_maxValue = StringToLong(text);
        } else if (name == "requiredlevel") {
            m_requiredLevel = StringToInt16(text);
        } else if (name == "requiredclan") {
            m_requiredClan = StringToInt16(text);
        } else if (name == "type") {
            const int32_t type = FindAbilityType(text);
            // An unknown type leaves m_type as it was.
            if (type >= 0) {
                m_type = type;
            }
        } else if (name == "visual") {
            m_visual = child.second;
        }
    }
}

std::string PlayerAbility::GetLocalName() const
{
    // Guards the table access below; type 3, for example, gives the key Ability.friend.
    if (m_type < 0 || m_type >= int32_t(std::size(PlayerAbilityTypeNames))) {
        return std::string();
    }
    return LanguageManager::Instance()->GetLocalText(std::string("Ability.") + PlayerAbilityTypeNames[m_type]);
}

IntrusivePtr<SceneNode> PlayerAbility::BuildView(bool showValue) const
{
    IntrusivePtr<SceneNode> node;
    if (m_visual) {
        node = NodeFactory::Instance()->ReadNodeElement(m_visual, nullptr, m_path);
    }
    // Without a visual, or when reading it gives no node, an empty node stands in, so the caller
    // gets a node and the value text has a parent.
    if (!node) {
        node = new SceneNode();
    }
    // A value of 0 shows no text.
    if (showValue && m_value != 0) {
        IntrusivePtr<Font> font = LanguageManager::Instance()->GetFontOrFirst(ValueFont);
        if (font) {
            IntrusivePtr<SceneNode> text = new SceneNode();
            // Only the plus has to be added, as to_string writes the minus itself: 5 reads +5 and
            // -3 reads -3.
            font->BuildText((m_value > 0 ? "+" : "") + std::to_string(m_value), text, ValueColour, -1, 0xFF000000,
                            true);
            text->SetPositionXYZ(-50.0f, 20.0f, -1.0f);
            node->AddChild(text);
        }
    }
    return node;
}
