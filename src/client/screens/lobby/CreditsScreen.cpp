/*
 * Loads the credits layout and gives both of its buttons the same handler, which closes the screen
 * owning the clicked component.
 */
#include "client/screens/lobby/CreditsScreen.h"

CreditsScreen::CreditsScreen()
{
    if (!Load("/gui/creditsscreen.xml"))
        return;
    SetHandler("okbutton", kEventClick, &CreditsScreen::OnClose);
    SetHandler("cancelbutton", kEventClick, &CreditsScreen::OnClose);
}

void CreditsScreen::OnClose(IntrusivePtr<GUIComponent> component, int32_t, int32_t)
{
    if (CreditsScreen* screen = ScreenOf<CreditsScreen>(component))
        screen->Close(nullptr);
}
