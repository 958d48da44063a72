#pragma once

#include <cstdint>
#include <string>
#include <vector>

// One row of the options screen: the values it shows and the one shown.
struct OptionRow {
    int32_t id = 0;
    std::vector<std::string> texts;
    int32_t current = 0;
};

// The rows by id; the layout names each row's parts after it
// ("valuetext1", "decbutton1", "incbutton1").
enum OptionRowId : int32_t {
    SoundVolumeRow = 1,
    MusicVolumeRow = 2,
    ScreenModeRow = 3,
    LanguageRow = 4,
    SystemCursorRow = 5,
};

// The volume slider's steps: a bar among fifteen dots, "|..............."
// at 0 to "...............|" at 15.
constexpr int32_t kVolumeSteps = 15;
std::vector<std::string> VolumeSliderTexts();
// The slider step of a volume, truncated; a volume outside 0 to 1 (a
// hand-edited settings file) or not a number opens at the nearer end, 0 for
// not a number.
int32_t VolumeToStep(float volume);
float StepToVolume(int32_t step);

// One step of the row, up for a positive tag, down otherwise: the volume
// rows stop at their ends, the others wrap around. False, with nothing
// changed, for a row without texts.
bool StepOptionRow(OptionRow& row, int32_t tag);
// The row's shown text; empty when current is outside its texts.
std::string OptionRowText(const OptionRow& row);
