/*
 * Fades to black, swaps the screen beneath and fades back in. The constructor gives the
 * application a quad with timed alpha runs; Update() reads the same system timer, swaps and runs
 * the action once at the swap time, and leaves at the end time.
 */
#include "gui/TransitionScreen.h"

#include "core/Core.h"
#include "core/Log.h"
#include "gui/ScreenManager.h"
#include "scene/EngineApplication.h"

namespace {
const int32_t kFadeLayer = 99;
} // namespace

TransitionScreen::TransitionScreen() : m_quad(new SceneNode())
{
    SetName("*TransitionScreen");
    IntrusivePtr<Timer> clock = Core::Instance()->GetSystemTimer();
    m_quad->SetTimer(clock, true, true);
    m_startTime = clock->GetTime();
    QuadGeometry quad(1.0f, 1.0f, 800.0f, 600.0f);
    quad.SetColour(0);
    m_quad->SetQuad(quad);
    m_quad->SetTextureByName("/texture/effect/black.png");
    // Keys at equal times merge: the alpha runs 0, 255 at the swap, 0 at the end.
    m_quad->AnimateColour(true, m_startTime, m_startTime + kEndTime, 0, 255);
    m_quad->AnimateColour(true, m_startTime + kSwapTime, m_startTime + kEndTime, 255, 0);
    m_quad->SetLayer(kFadeLayer, false);
    EngineApplication::Instance()->AddNode(m_quad, true, true);
}

TransitionScreen::~TransitionScreen()
{
    m_quad->Expire(true);
}

void TransitionScreen::Update()
{
    // Removing the screen may drop the last other handle; this one lasts until the call ends.
    IntrusivePtr<TransitionScreen> self(this);
    ScreenManager* screens = ScreenManager::Instance();
    const int64_t now = Core::Instance()->GetSystemTimer()->GetTime();
    if (now >= m_startTime + kSwapTime && !m_swapped) {
        m_swapped = true;
        // Off first, so that the null removal below meets the old screen; back on after the
        // action, to lie over what it adds.
        screens->RemoveScreen(self);
        // The screen it replaces may have closed itself during the fade.
        if (screens->GetScreenCount() > 0)
            screens->RemoveScreen(nullptr);
        if (m_action != nullptr)
            m_action->Run();
        else
            LogLine(LogLevel::Warning) << "Transition without an action";
        screens->AddScreen(self, 0);
    }
    // After a long frame both blocks run in one call, the swap first.
    if (now >= m_startTime + kEndTime && m_swapped)
        screens->RemoveScreen(self);
}
