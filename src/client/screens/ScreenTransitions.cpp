/*
 * Brackets a change of screen between pausing and resuming the client's dispatch. The pause
 * outlasts ShowBehindTransition, so an action that never resumes dispatch leaves commands waiting.
 */
#include "client/screens/ScreenTransitions.h"

#include <utility>

#include "client/protocol/GameClient.h"
#include "gui/ScreenManager.h"

void ShowBehindTransition(std::unique_ptr<TransitionAction> action)
{
    GameClient::Instance()->SetDispatchPaused(true);
    IntrusivePtr<TransitionScreen> transition = new TransitionScreen();
    transition->SetAction(std::move(action));
    ScreenManager::Instance()->AddScreen(transition, 0);
}

void AddScreenAndResume(IntrusivePtr<Screen> screen)
{
    ScreenManager::Instance()->AddScreen(screen, 0);
    GameClient::Instance()->SetDispatchPaused(false);
}
