/*
 * Turns the clicks on the option rows into changes of the settings and the running program. The
 * constructor builds the rows from the present settings and registers the handlers; a click then
 * goes from OnStepButton to StepRow, which finds the row by the button's tag, moves it, applies it
 * and redraws the values. The row ids tie it together, since they name the layout's components,
 * match the tags and select the case in ApplyRow.
 */
#include "client/screens/lobby/OptionsScreen.h"

#include <cstdlib>
#include <utility>

#include "client/screens/lobby/CreditsScreen.h"
#include "core/Config.h"
#include "core/Core.h"
#include "gui/LanguageManager.h"
#include "gui/MessageBoxScreen.h"
#include "gui/ScreenManager.h"
#include "scene/EngineApplication.h"
#include "sound/SoundRepository.h"

namespace {

const char kOptionsLayout[] = "/gui/optionsscreen.xml";

// For example "valuetext" and 3 give "valuetext3", so the layout's component names must end in the
// row ids.
std::string RowPart(const char* part, int32_t id)
{
    return part + std::to_string(id);
}

} // namespace

OptionsScreen::OptionsScreen()
    : OptionsScreen(Config::Instance()->GetSettings(), *SoundRepository::Instance(), *LanguageManager::Instance())
{
}

OptionsScreen::OptionsScreen(Settings& settings, SoundRepository& sounds, LanguageManager& languages)
    : m_settings(settings), m_sounds(sounds), m_languages(languages)
{
    // Without its layout the screen keeps no rows and no handlers, so StepRow does nothing and
    // FindRow returns null.
    if (!Load(kOptionsLayout))
        return;
    SetHandler("okbutton", kEventClick, &OptionsScreen::OnOkCancel);
    SetHandler("cancelbutton", kEventClick, &OptionsScreen::OnOkCancel);
    SetHandler("creditsbutton", kEventClick, &OptionsScreen::OnCreditsButton);

    AddRow(SoundVolumeRow, VolumeSliderTexts(), VolumeToStep(settings.soundVolume));
    AddRow(MusicVolumeRow, VolumeSliderTexts(), VolumeToStep(settings.musicVolume));
    // The order of the texts is a contract with ApplyRow: index 0 is full screen and index 1 is
    // windowed.
    AddRow(ScreenModeRow,
           {languages.GetLocalText("Screen.Options.modeFullscreen"), languages.GetLocalText("Screen.Options.modeWindowed")},
           settings.fullScreen ? 0 : 1);
    std::vector<std::string> names;
    int32_t active = 0;
    for (int32_t language : languages.GetAvailableLanguages()) {
        // The size is read before the name is added, so it is the index this name will get: the
        // second language gives 1. If the current language is not listed, the row starts at 0.
        if (language == languages.GetCurrentLanguage())
            active = int32_t(names.size());
        names.push_back(LanguageName(language));
    }
    AddRow(LanguageRow, std::move(names), active);
    AddRow(SystemCursorRow, {languages.GetLocalText("yes"), languages.GetLocalText("no")}, settings.systemCursor ? 0 : 1);
    Refresh();
}

OptionsScreen::~OptionsScreen()
{
    if (MessageBoxScreen::GetOpenCount() == 0)
        Core::Instance()->GetGameTimer()->SetRunning(true);
}

void OptionsScreen::AddRow(int32_t id, std::vector<std::string> texts, int32_t current)
{
    m_rows.push_back(OptionRow{id, std::move(texts), current});
    // A row's buttons carry its id as their tag: negative steps down.
    SetHandler(RowPart("decbutton", id), kEventClick, &OptionsScreen::OnStepButton);
    SetHandler(RowPart("incbutton", id), kEventClick, &OptionsScreen::OnStepButton);
}

// The pointer leads into m_rows, so it holds only until another AddRow, which may move the rows.
const OptionRow* OptionsScreen::FindRow(int32_t id) const
{
    for (const OptionRow& row : m_rows) {
        if (row.id == id)
            return &row;
    }
    return nullptr;
}

void OptionsScreen::Refresh()
{
    for (const OptionRow& row : m_rows) {
        if (IntrusivePtr<GUIComponent> value = GetComponent(RowPart("valuetext", row.id)))
            value->SetCaption(OptionRowText(row));
    }
}

void OptionsScreen::StepRow(int32_t tag)
{
    for (OptionRow& row : m_rows) {
        // The sign gives only the direction, so tags 3 and -3 both find the row with id 3.
        if (row.id != std::abs(tag))
            continue;
        // If StepOptionRow reports false, nothing is applied or redrawn.
        if (!StepOptionRow(row, tag))
            return;
        ApplyRow(row);
        Refresh();
        return;
    }
}

void OptionsScreen::ApplyRow(const OptionRow& row)
{
    switch (row.id) {
    case SoundVolumeRow:
        m_settings.soundVolume = StepToVolume(row.current);
        m_sounds.SetGroupVolume(m_settings.soundVolume, kEffectsGroup);
        break;
    case MusicVolumeRow:
        m_settings.musicVolume = StepToVolume(row.current);
        m_sounds.SetGroupVolume(m_settings.musicVolume, kMusicGroup);
        break;
    case ScreenModeRow:
        EngineApplication::Instance()->SetWindowed(row.current != 0);
        break;
    case LanguageRow: {
        // The row stores names, not language ids, so the shown name is turned back into an id. A
        // negative id leaves the language as it is.
        const int32_t language = LanguageFromName(OptionRowText(row));
        if (language >= 0)
            m_languages.SwitchLanguage(language);
        break;
    }
    case SystemCursorRow:
        EngineApplication::Instance()->SetSystemCursor(row.current == 0);
        break;
    default:
        break;
    }
}

// Cancel undoes nothing, because each step was already applied when it was clicked.
void OptionsScreen::OnOkCancel(IntrusivePtr<GUIComponent> component, int32_t, int32_t)
{
    if (OptionsScreen* screen = ScreenOf<OptionsScreen>(component)) {
        Config::Instance()->Save();
        screen->Close(nullptr);
    }
}

void OptionsScreen::OnCreditsButton(IntrusivePtr<GUIComponent> component, int32_t, int32_t)
{
    if (OptionsScreen* screen = ScreenOf<OptionsScreen>(component))
        screen->Close(&OpenCredits);
}

void OptionsScreen::OnStepButton(IntrusivePtr<GUIComponent> component, int32_t, int32_t)
{
    if (OptionsScreen* screen = ScreenOf<OptionsScreen>(component))
        screen->StepRow(component->GetTag());
}

void OpenCredits(IntrusivePtr<Screen>)
{
    ScreenManager::Instance()->AddScreen(new CreditsScreen(), 0);
}
