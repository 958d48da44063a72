#pragma once

#include <string>

#include "gui/LanguageManager.h"

// The text of the key in the player's language (LanguageManager::GetLocalText).
inline std::string LocalText(const std::string& key)
{
    return LanguageManager::Instance()->GetLocalText(key);
}
