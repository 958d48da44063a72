/*
 * Builds localised texts for game types and team counts, and checks or masks names typed as plain
 * text.
 */
#include "client/units/GameTexts.h"

#include <algorithm>

#include "client/items/NameTables.h"
#include "core/FormatText.h"
#include "gui/LanguageManager.h"

std::string FormatGameType(int32_t gameType)
{
    return LanguageManager::Instance()->GetLocalText("Screen.NewGame.GameType" + std::to_string(gameType));
}

std::string FormatTeamCount(uint8_t count, uint8_t limit)
{
    LanguageManager* languages = LanguageManager::Instance();
    // With a limit of 8, counts 0 and 8 share one text, while 3 is put into the other.
    if (count == 0 || count == limit)
        return languages->GetLocalText("Screen.NewGame.teamcount0");
    return FormatText(languages->GetLocalText("Screen.NewGame.teamcount"), int32_t(count));
}

bool IsValidName(const std::string& text)
{
    // The search also finds nothing in an empty text, hence the separate test.
    return !text.empty() && text.find_first_not_of(NameAlphabet) == std::string::npos;
}

std::string MaskPercentSigns(const std::string& text)
{
    std::string masked = text;
    std::replace(masked.begin(), masked.end(), '%', '?');
    return masked;
}
