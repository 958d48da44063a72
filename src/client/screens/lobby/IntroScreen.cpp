/*
 * Plays the intro pictures as a chain. ShowIntroScreen looks the entry up and adds a transition,
 * the transition's action adds the picture's screen, and that screen asks for the next index when
 * its time is up or it is skipped. Only the index travels along the chain; the first index without
 * a layout ends it and lets the game client dispatch again.
 */
#include "client/screens/lobby/IntroScreen.h"

#include <memory>

#include "client/protocol/GameClient.h"
#include "core/Core.h"
#include "core/Log.h"
#include "core/util/xml/XMLLoader.h"
#include "gui/InputManager.h"
#include "gui/KeyCodes.h"
#include "gui/ScreenManager.h"

std::string IntroListFile = "/intro.xml";

namespace {

int64_t Now()
{
    return Core::Instance()->GetSystemTimer()->GetTime();
}

bool SkipHeld()
{
    InputManager& input = *ScreenManager::Instance()->GetInput();
    const KeyboardListener& keys = *input.GetKeyboard();
    return input.GetMouse()->IsLeftDown() || keys.GetKeyState(KEY_RETURN) || keys.GetKeyState(KEY_ESCAPE) ||
           keys.GetKeyState(KEY_SPACE);
}

} // namespace

std::string LoadIntroList(int32_t index)
{
    IntrusivePtr<XMLElement> document = XMLLoader(IntroListFile).Execute(true, false, 0);
    // Only the document's first child counts as the root, and the test for emptiness has to come
    // before front() is called.
    if (!document || document->GetChildren().empty() || document->GetChildren().front().first != "intro") {
        LogLine(LogLevel::Warning) << "Intro screens not specified";
        return "";
    }
    int32_t count = 0;
    for (const XMLElement::Child& child : document->GetChildren().front().second->GetChildren()) {
        if (child.first != "screen")
            continue;
        // Other children do not use up an index. A "screen" entry with empty text looks the same
        // to callers as a missing one and so ends the intro there.
        if (count == index)
            return child.second->GetText();
        ++count;
    }
    return "";
}

void ShowIntroScreen(int32_t index)
{
    if (LoadIntroList(index).empty()) {
        GameClient::Instance()->SetDispatchPaused(false);
        return;
    }
    IntrusivePtr<TransitionScreen> transition = new TransitionScreen();
    transition->SetAction(std::make_unique<OpenIntroAction>(index));
    ScreenManager::Instance()->AddScreen(transition, 0);
}

IntroScreen::IntroScreen(int32_t index) : m_startTime(uint64_t(Now())), m_index(index)
{
    LogLine(LogLevel::Hint) << "Intro screen N " << index + 1 << " created";
    Load(LoadIntroList(index));
}

IntroScreen::~IntroScreen()
{
    LogLine(LogLevel::Hint) << "IntroScreen destroyed.";
}

void IntroScreen::Update()
{
    // Keeps the screen alive until the end of this method, even if the generic step drops the last
    // other reference to it.
    IntrusivePtr<IntroScreen> self(this);
    Screen::Update();
    if (!Core::Instance()->IsActive() && ScreenManager::Instance()->IsTopScreen(this))
        MoveOn(false);
}

void IntroScreen::HandleInput()
{
    MoveOn(true);
}

void IntroScreen::MoveOn(bool skip)
{
    if (m_done)
        return;
    const int64_t now = Now();
    const int64_t start = int64_t(m_startTime);
    // Both limits are strict. For a picture made at 10000, a held key has no effect at 11000 and
    // works from 11001; without one it moves on from 13501.
    if (now <= start + kShowTime && !(skip && now > start + kSkipDelay && SkipHeld()))
        return;
    // Set before the next picture is asked for, because this screen can get further steps during
    // the transition and would otherwise start another one.
    m_done = true;
    ShowIntroScreen(m_index + 1);
}

void OpenIntroAction::Run()
{
    ScreenManager::Instance()->AddScreen(new IntroScreen(m_index), 0);
}
