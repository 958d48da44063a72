/*
 * Builds a screen's tree of components from its XML file. Screen::Load parses the file, reads the
 * name and layer, and passes the root component to LoadComponent, which calls itself for nested
 * components. Simple tags go through a table of readers that either set the component at once or
 * keep the value in a ComponentBody until the whole element is read, so that tags which work
 * together may come in any order. The create event fires once a component's tags are read, for
 * children before their parent, and only then are the children's nodes attached.
 */
#include "gui/ScreenLayout.h"

#include <functional>
#include <map>

#include "core/Log.h"
#include "core/TextUtil.h"
#include "core/util/xml/XMLLoader.h"
#include "gui/GameMouse.h"
#include "gui/KeyCodes.h"
#include "gui/Language.h"
#include "gui/LanguageManager.h"
#include "gui/Screen.h"
#include "scene/EngineApplication.h"
#include "scene/NodeFactory.h"
#include "sound/SoundRepository.h"

namespace {

// Accepts a name or the plain decimal form of its index, compared as whole text: with the
// component types, "label" and "2" both give 2, while "02" and "Label" give none.
int32_t IndexOfName(const std::string& text, const char* const* names, int32_t count, int32_t none)
{
    for (int32_t i = 0; i < count; ++i) {
        if (text == names[i] || text == std::to_string(i))
            return i;
    }
    return none;
}

// The settings of a component body that are applied together once the body is read.
struct ComponentBody {
    explicit ComponentBody(GUIComponent& target) : component(target) {}
    GUIComponent& component;
    std::string caption;
    // Set once the component has its picture: setting a hint tests the pointer against it.
    std::string hint;
    // Zero is also what ReadAlignment gives for "center", so a body without alignment tags is
    // placed like a centred one.
    int32_t horizontal = 0;
    int32_t vertical = 0;
    int32_t offsetX = 0;
    int32_t offsetY = 0;
    // -1 means that no shadow tag has been read yet; the colour reader tests for it.
    int32_t shadowType = -1;
    uint32_t shadowColour = 0xFF000000;
    // While this stays false, SetCaptionShadow is not called and the component keeps the shadow it
    // had.
    bool shadowSeen = false;
    // All four are handed over together at the end, so a corner without a tag is passed as 0.
    uint32_t corners[4] = {0, 0, 0, 0};
};

using BodyReader = std::function<void(const std::string&, ComponentBody&)>;

const std::map<std::string, BodyReader>& BodyReaders()
{
    // Built on the first call and kept for the whole run. The readers capture nothing and reach
    // their component through the body, so one table serves all components.
    static const std::map<std::string, BodyReader> readers = {
        {"name", [](const std::string& v, ComponentBody& b) { b.component.SetName(v); }},
        {"layer", [](const std::string& v, ComponentBody& b) { b.component.SetLayer(StringToLong(v)); }},
        {"type", [](const std::string& v, ComponentBody& b) { b.component.SetType(ReadComponentType(v)); }},
        {"xcenter", [](const std::string& v, ComponentBody& b) { b.offsetX = StringToLong(v); }},
        {"ycenter", [](const std::string& v, ComponentBody& b) { b.offsetY = StringToLong(v); }},
        {"maxchar", [](const std::string& v, ComponentBody& b) { b.component.SetMaxChars(StringToLong(v)); }},
        {"masked", [](const std::string& v, ComponentBody& b) { b.component.SetMasked(StringToLong(v) != 0); }},
        {"hint", [](const std::string& v, ComponentBody& b) { b.hint = LanguageManager::Instance()->ResolveText(v); }},
        {"forcehint", [](const std::string&, ComponentBody& b) { b.component.SetForceHint(true); }},
        {"wrap", [](const std::string& v, ComponentBody& b) { b.component.SetWrapped(StringToLong(v) != 0); }},
        {"caption",
         [](const std::string& v, ComponentBody& b) { b.caption = LanguageManager::Instance()->ResolveText(v); }},
        {"align", [](const std::string& v, ComponentBody& b) { b.horizontal = ReadAlignment(v); }},
        {"horizontalalign", [](const std::string& v, ComponentBody& b) { b.horizontal = ReadAlignment(v); }},
        {"verticalalign", [](const std::string& v, ComponentBody& b) { b.vertical = ReadAlignment(v); }},
        {"captioncolor",
         [](const std::string& v, ComponentBody& b) { b.component.SetCaptionColour(StringToUnsigned(v), false); }},
        {"captioncolor1", [](const std::string& v, ComponentBody& b) { b.corners[0] = StringToUnsigned(v); }},
        {"captioncolor2", [](const std::string& v, ComponentBody& b) { b.corners[1] = StringToUnsigned(v); }},
        {"captioncolor3", [](const std::string& v, ComponentBody& b) { b.corners[2] = StringToUnsigned(v); }},
        {"captioncolor4", [](const std::string& v, ComponentBody& b) { b.corners[3] = StringToUnsigned(v); }},
        {"captionshadowcolor",
         [](const std::string& v, ComponentBody& b) {
             b.shadowColour = StringToUnsigned(v);
             // A colour alone is enough for a shadow, of type 0. A type read earlier is kept and
             // one read later overwrites the 0, so the two tags may come in either order.
             if (b.shadowType == -1)
                 b.shadowType = 0;
             b.shadowSeen = true;
         }},
        {"captionshadowtype",
         [](const std::string& v, ComponentBody& b) {
             b.shadowType = StringToLong(v);
             b.shadowSeen = true;
         }},
        {"captionscale",
         [](const std::string& v, ComponentBody& b) { b.component.SetCaptionScale(StringToFloat(v)); }},
        {"tag", [](const std::string& v, ComponentBody& b) { b.component.SetTag(StringToLong(v)); }},
        {"font", [](const std::string& v, ComponentBody& b) { b.component.SetFontIndex(StringToLong(v)); }},
        {"width", [](const std::string& v, ComponentBody& b) { b.component.SetWidth(StringToLong(v)); }},
        {"height", [](const std::string& v, ComponentBody& b) { b.component.SetHeight(StringToLong(v)); }},
        {"enabled", [](const std::string& v, ComponentBody& b) { b.component.SetEnabledFlag(StringToLong(v) != 0); }},
        {"visible", [](const std::string& v, ComponentBody& b) { b.component.SetVisibleFlag(StringToLong(v) != 0); }},
        {"hotkey", [](const std::string& v, ComponentBody& b) { b.component.SetHotkey(KeyCodeFromName(v)); }},
        {"cursor", [](const std::string& v, ComponentBody& b) { b.component.SetCursor(StringToLong(v)); }},
    };
    return readers;
}

} // namespace

int32_t ReadComponentType(const std::string& text)
{
    // A name's place in this list is the number returned, so a new order would change what both
    // names and digits in layout files select.
    static const char* const kNames[] = {"panel", "button", "label", "editbox"};
    return IndexOfName(text, kNames, 4, kComponentUnknown);
}

int32_t ReadAlignment(const std::string& text)
{
    static const char* const kNames[] = {"center", "left", "right", "top", "bottom"};
    return IndexOfName(text, kNames, 5, 0);
}

bool LoadEventAction(std::string& name, EventAction& action, const XMLElement& element, const std::string& fileName)
{
    // The caller's name and action are emptied first, so that nothing from before the call
    // survives when a tag is absent.
    name.clear();
    action.sound.Reset();
    action.playlist.Reset();
    action.node.Reset();
    for (const XMLElement::Child& child : element.GetChildren()) {
        const std::string& value = child.second->GetText();
        if (child.first == "name") {
            name = value;
        } else if (child.first == "sound") {
            // Both are dropped before either is set: with several sound tags the last one wins,
            // and the action ends up with a sound or a playlist, not both.
            action.sound.Reset();
            action.playlist.Reset();
            if (value.find(".xml") != std::string::npos)
                action.playlist = SoundRepository::Instance()->GetPlaylist(value);
            else
                action.sound = SoundRepository::Instance()->GetSound(value);
        } else if (child.first == "node") {
            action.node = NodeFactory::Instance()->ReadNodeElement(child.second, nullptr, fileName);
        }
    }
    // An event with a sound but no node gives false, and LoadComponent then drops the whole
    // action.
    return !name.empty() && action.node != nullptr;
}

bool Screen::Load(const std::string& path)
{
    // Stored before anything is read, because LoadComponent uses it in its messages and passes it
    // on to LoadEventAction.
    m_layoutPath = path;
    IntrusivePtr<XMLElement> document = XMLLoader(path).Execute(true, false, 0);
    const int32_t language = LanguageManager::Instance()->GetCurrentLanguage();
    m_ignoreCaptionScale =
        language == LANGUAGE_CHINESE || language == LANGUAGE_KOREAN || language == LANGUAGE_JAPANESE;
    // The order of the tests matters: front may only be called on a list that is not empty. Just
    // the first element of the document is looked at.
    if (document == nullptr || document->GetChildren().empty() || document->GetChildren().front().first != "screen") {
        LogLine(LogLevel::Error) << path << ": root tag <screen> not found";
        return false;
    }
    if (GameMouse* mouse = GameMouse::Current()) {
        // The kind must be read before SetCursor replaces it.
        m_savedCursorKind = mouse->GetCursorKind();
        mouse->SetCursor(0, "");
    }
    m_loaded = false;
    bool rootRead = false;
    for (const XMLElement::Child& child : document->GetChildren().front().second->GetChildren()) {
        if (child.first == "name") {
            SetName(child.second->GetText());
        } else if (child.first == "layer") {
            m_layer = StringToLong(child.second->GetText());
        } else if (child.first == "rootcomponent" && !rootRead) {
            // Only the first root component counts; a second would be read into the same m_root on
            // top of the first.
            rootRead = true;
            m_loaded = LoadComponent(m_root, *child.second);
        }
    }
    // Reached both when there was no root component and when the one found had no subtags.
    if (!m_loaded) {
        LogLine(LogLevel::Warning) << path << ": incorrect format";
        return false;
    }
    // LoadComponent has already hung child nodes below their parents' nodes, so adding the root's
    // node brings them into the scene with it.
    if (m_root->GetNode() != nullptr)
        EngineApplication::Instance()->AddNode(m_root->GetNode(), true, true);
    LogLine(LogLevel::Hint) << "Loaded: " << path;
    m_root->ClearFocus();
    int32_t counter = 0;
    m_root->FocusNextEditbox(0, counter, m_focusIndex);
    return true;
}

// Reads the element's children in file order, then applies the gathered body. It fails only for an
// element without children; a nested component that fails is taken out again, and its parent still
// loads.
bool Screen::LoadComponent(const IntrusivePtr<GUIComponent>& component, const XMLElement& element)
{
    if (element.GetChildren().empty()) {
        LogLine(LogLevel::Error) << m_layoutPath << ": tag <component> has no subtags";
        return false;
    }
    ComponentBody body(*component);
    for (const XMLElement::Child& child : element.GetChildren()) {
        const std::string& item = child.first;
        if (item == "component") {
            // Appended first, so that the child knows its screen while it loads.
            IntrusivePtr<GUIComponent> nested = new GUIComponent();
            component->AddChild(nested);
            if (!LoadComponent(nested, *child.second))
                component->RemoveChild(nested);
        } else if (item == "event") {
            IntrusivePtr<EventAction> action = new EventAction(nullptr, nullptr, nullptr);
            std::string name;
            if (LoadEventAction(name, *action, *child.second, m_layoutPath)) {
                component->SetEventAction(name, action);
                IntrusivePtr<EventAction> shown;
                // The create action doubles as the show action unless the file has already given
                // one, so a layout need not repeat it. The variable shown only receives the result
                // of the lookup.
                if (name == EventName(kEventCreate) && !component->GetEventAction(EventName(kEventOnShow), shown))
                    component->SetEventAction(kEventOnShow, action);
            }
        } else if (item == "captionscale" && m_ignoreCaptionScale) {
            // Skipping the tag leaves the component's caption scale as it was; Load sets the flag
            // for Chinese, Korean and Japanese.
            continue;
        } else {
            // A tag without a reader is passed over silently, so a misspelt tag leaves no message.
            auto reader = BodyReaders().find(item);
            if (reader != BodyReaders().end())
                reader->second(child.second->GetText(), body);
        }
    }
    // These setters take both axes or all corners in one call, while the file gives them in
    // separate tags, hence the wait until the loop is over.
    component->SetOffset(body.offsetX, body.offsetY);
    component->SetAlignment(body.horizontal, body.vertical);
    component->SetCaptionCorners(body.corners[0], body.corners[1], body.corners[2], body.corners[3]);
    if (body.shadowSeen)
        component->SetCaptionShadow(body.shadowType, body.shadowColour, false);

    // Fired before the node is fetched below, since the create action is what brings the component
    // its picture. The nested components have been through this step already, so their nodes can
    // be attached next.
    component->FireEvent(kEventCreate, -10000, -10000);
    if (!body.hint.empty())
        component->SetHint(body.hint);
    const IntrusivePtr<SceneNode>& node = component->GetNode();
    if (node != nullptr) {
        for (const IntrusivePtr<GUIComponent>& child : component->GetChildren()) {
            if (child->GetNode() != nullptr)
                node->AddChild(child->GetNode());
        }
    }
    // The type is certain only after the loop, as its tag may stand anywhere in the element.
    if (component->GetType() == kComponentEditbox)
        component->SetUpEditbox();
    // Comes last, when font, colours, alignment and edit box are set, and runs for an empty
    // caption too.
    component->SetCaption(body.caption);
    return true;
}
