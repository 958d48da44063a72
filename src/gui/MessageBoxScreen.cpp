#include "gui/MessageBoxScreen.h"

#include "core/Core.h"
#include "gui/KeyCodes.h"

namespace {

// Boxes open now: the game clock runs again only once the last has gone.
int32_t g_openBoxes = 0;

const char* LayoutOf(int32_t type)
{
    switch (type) {
    case kMessageBoxConfirm:
        return "/gui/confirmscreen.xml";
    case kMessageBoxInfo:
        return "/gui/infoscreen.xml";
    case kMessageBoxInput:
        return "/gui/inputscreen.xml";
    default:
        return "";
    }
}

} // namespace

MessageBoxScreen::MessageBoxScreen(int32_t type, const std::string& text) : m_result(text)
{
    HoldGameClock();
    if (Load(LayoutOf(type))) {
        SetHandler("yesbutton", kEventClick, &MessageBoxScreen::OnYes);
        // The information box has none and says so.
        if (!SetHandler("nobutton", kEventClick, &MessageBoxScreen::OnNo))
            EscapeAnswersYes();
    }
}

void MessageBoxScreen::EscapeAnswersYes()
{
    // A box with one button closes on Escape as on that button: its
    // callback may be all that goes on after a notice (a relaunch).
    if (IntrusivePtr<GUIComponent> yes = GetRoot()->FindComponent("yesbutton"))
        yes->SetSecondHotkey(KEY_ESCAPE);
}

int32_t MessageBoxScreen::GetOpenCount()
{
    return g_openBoxes;
}

void MessageBoxScreen::HoldGameClock()
{
    ++g_openBoxes;
    Core::Instance()->GetGameTimer()->SetRunning(false);
}

void MessageBoxScreen::ReleaseGameClock()
{
    if (g_openBoxes > 0 && --g_openBoxes == 0)
        Core::Instance()->GetGameTimer()->SetRunning(true);
}

MessageBoxScreen::~MessageBoxScreen()
{
    ReleaseGameClock();
}

void MessageBoxScreen::SetText(const std::string& text, int32_t fontIndex, int32_t shadowType)
{
    IntrusivePtr<GUIComponent> label = GetComponent("messagetext");
    if (label == nullptr)
        return;
    label->SetFontIndex(fontIndex);
    label->SetCaptionShadow(shadowType, 0xFF000000, false);
    label->SetCaption(text);
}

void MessageBoxScreen::SetYesCaption(const std::string& text)
{
    m_yesCaption = text;
    if (IntrusivePtr<GUIComponent> yes = GetComponent("yesbutton"))
        yes->SetCaption(text);
}

void MessageBoxScreen::SetNoCaption(const std::string& text)
{
    m_noCaption = text;
    IntrusivePtr<GUIComponent> no = GetComponent("nobutton");
    if (no == nullptr)
        return;
    no->SetCaption(text);
    if (!text.empty())
        return;
    no->SetVisible(false);
    EscapeAnswersYes();
    if (IntrusivePtr<GUIComponent> yes = GetComponent("yesbutton")) {
        const Vector3 at = yes->GetPosition();
        yes->SetPosition(0.0f, at.y, at.z);
    }
}

void MessageBoxScreen::OnYes(IntrusivePtr<GUIComponent> component, int32_t, int32_t)
{
    MessageBoxScreen* box = ScreenOf<MessageBoxScreen>(component);
    if (box == nullptr)
        return;
    // Only the input box has one: the others are not asked, so that their
    // log keeps to what is missing.
    IntrusivePtr<GUIComponent> edit = box->GetRoot()->FindComponent("editbox");
    box->m_result = edit != nullptr && edit->GetVisibleFlag() ? edit->GetCaption() : "";
    box->Close(box->m_yesCallback);
}

void MessageBoxScreen::OnNo(IntrusivePtr<GUIComponent> component, int32_t, int32_t)
{
    MessageBoxScreen* box = ScreenOf<MessageBoxScreen>(component);
    if (box == nullptr)
        return;
    box->m_result = "";
    box->Close(box->m_noCallback);
}
