/*
 * Holds the arithmetic behind the option rows: converting volumes to slider steps and back, moving
 * a row's index and looking up its text.
 */
#include "client/screens/lobby/OptionRows.h"

#include <algorithm>

std::vector<std::string> VolumeSliderTexts()
{
    std::vector<std::string> texts;
    for (int32_t step = 0; step <= kVolumeSteps; ++step) {
        std::string text(size_t(kVolumeSteps + 1), '.');
        text[size_t(step)] = '|';
        texts.push_back(text);
    }
    return texts;
}

int32_t VolumeToStep(float volume)
{
    // Negated so that not a number, which fails the comparison, also ends at 0.
    if (!(volume > 0.0f))
        return 0;
    if (volume >= 1.0f)
        return kVolumeSteps;
    // A volume of 0.5 gives 7.5, cut to step 7.
    return int32_t(volume * float(kVolumeSteps));
}

float StepToVolume(int32_t step)
{
    return float(step) / float(kVolumeSteps);
}

bool StepOptionRow(OptionRow& row, int32_t tag)
{
    const int32_t count = int32_t(row.texts.size());
    if (count == 0)
        return false;
    const int32_t next = row.current + (tag > 0 ? 1 : -1);
    // At index 15 of 16 texts, a step up stays at 15 here but wraps to 0 below.
    if (row.id == SoundVolumeRow || row.id == MusicVolumeRow)
        row.current = std::max(0, std::min(next, count - 1));
    else
        row.current = next < 0 ? count - 1 : (next >= count ? 0 : next);
    return true;
}

std::string OptionRowText(const OptionRow& row)
{
    if (row.current < 0 || row.current >= int32_t(row.texts.size()))
        return "";
    return row.texts[size_t(row.current)];
}
