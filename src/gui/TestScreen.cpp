/*
 * Sets up a loaded layout by hand and wires its two buttons to free functions. One button opens an
 * input box, whose yes callback reads the result and shows it in a second box; the other closes
 * the screen and shuts the program down from the close callback. The constructor then fills a list
 * with coloured quads, ten items in a view of six.
 */
#include "gui/TestScreen.h"

#include <string>

#include "core/Core.h"
#include "gui/ListDefaults.h"
#include "gui/MessageBoxScreen.h"
#include "gui/ScreenManager.h"

namespace {

const float kSwatchSize = 40.0f;

void ShowAnswer(IntrusivePtr<Screen> screen)
{
    // The cast holds because AskForText() sets this callback on a MessageBoxScreen only.
    const std::string& text = static_cast<MessageBoxScreen*>(screen.Get())->GetResult();
    IntrusivePtr<MessageBoxScreen> notice = new MessageBoxScreen(kMessageBoxInfo, "");
    notice->SetText(text.empty() ? std::string("You typed nothing.") : "You typed: " + text, 1, 0);
    ScreenManager::Instance()->AddScreen(notice, 0);
}

void AskForText(IntrusivePtr<GUIComponent>, int32_t, int32_t)
{
    IntrusivePtr<MessageBoxScreen> box = new MessageBoxScreen(kMessageBoxInput, "");
    box->SetText("Type a line:", 1, 0);
    box->SetYesCallback(&ShowAnswer);
    ScreenManager::Instance()->AddScreen(box, 0);
}

void Quit(IntrusivePtr<Screen>)
{
    Core::Instance()->Shutdown(0);
}

void CloseAndQuit(IntrusivePtr<GUIComponent> component, int32_t, int32_t)
{
    component->GetScreen()->Close(&Quit);
}

// Hues around the colour wheel, one per swatch.
uint32_t SwatchColour(int32_t index)
{
    static const uint32_t colours[] = {0xFFE04040, 0xFFE0A040, 0xFFE0E040, 0xFF40E040, 0xFF40E0E0,
                                       0xFF4080E0, 0xFF8040E0, 0xFFE040E0, 0xFFFFFFFF, 0xFF808080};
    // Wraps round for an index past the end, so 10 gives the first colour again; index must not be
    // negative.
    return colours[index % int32_t(sizeof(colours) / sizeof(colours[0]))];
}

} // namespace

TestScreen::TestScreen()
{
    // Without its layout the screen gets no handlers and GetList() stays null.
    if (!Load("/gui/testscreen.xml"))
        return;
    SetHandler("testbutton", kEventClick, &AskForText);
    SetHandler("quitbutton", kEventClick, &CloseAndQuit);
    // Two columns of three rows hold fewer swatches than there are, so the bar shows.
    m_list = new ListWidget(GetRoot().Get(), 2, 3, kSwatchSize, kSwatchSize);
    m_list->SetPosition(220.0f, 0.0f, -1.0f);
    m_list->SetSelectable(true);
    m_list->SuspendLayout();
    for (int32_t i = 0; i < kSwatchCount; ++i) {
        IntrusivePtr<SceneNode> swatch = MakePlainQuadNode(kSwatchSize - 8.0f, kSwatchSize - 8.0f, SwatchColour(i), 0.0f);
        m_list->AddItem(new ListItemData(swatch, "Colour " + std::to_string(i + 1)));
    }
    m_list->Refresh();
    // Adding brings the newest swatch into view; the screen opens at the first.
    m_list->SetTopIndex(0);
}
