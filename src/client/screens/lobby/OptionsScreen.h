#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "client/screens/lobby/OptionRows.h"
#include "gui/Screen.h"

class LanguageManager;
class SoundRepository;
struct Settings;

// The engine settings as a column of rows (sound and music volume, screen
// mode, language, system cursor), each with a value and a step button on
// either side. Every step takes effect at once; ok and cancel both save the
// settings file and close, the credits button closes into the credits
// without saving. Opened above the current screen.
class OptionsScreen : public Screen {
public:
    // On the program's settings, sounds and languages.
    OptionsScreen();
    OptionsScreen(Settings& settings, SoundRepository& sounds, LanguageManager& languages);
    // Lets the game clock run again, unless a message box holds it.
    ~OptionsScreen() override;

    // One step of the row whose id is the tag's size, up for a positive tag.
    void StepRow(int32_t tag);
    // Null for an id no row has.
    const OptionRow* FindRow(int32_t id) const;

    static void OnOkCancel(IntrusivePtr<GUIComponent> component, int32_t x, int32_t y);
    static void OnCreditsButton(IntrusivePtr<GUIComponent> component, int32_t x, int32_t y);
    static void OnStepButton(IntrusivePtr<GUIComponent> component, int32_t x, int32_t y);

protected:
    // Every row's value text.
    void Refresh() override;

private:
    void AddRow(int32_t id, std::vector<std::string> texts, int32_t current);
    // Puts the row's value into the settings and the running program.
    void ApplyRow(const OptionRow& row);

    Settings& m_settings;
    SoundRepository& m_sounds;
    LanguageManager& m_languages;
    std::vector<OptionRow> m_rows;
};

// The completion of leaving through the credits button: opens the credits.
void OpenCredits(IntrusivePtr<Screen> closed);
