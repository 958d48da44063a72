#pragma once

#include <cstdint>
#include <string>

// The localised text of "Screen.NewGame.GameType" followed by the type.
std::string FormatGameType(int32_t gameType);
// "Screen.NewGame.teamcount0" for a count of 0 or of the limit; otherwise
// "Screen.NewGame.teamcount" with the count.
std::string FormatTeamCount(uint8_t count, uint8_t limit);
// True for a text that is not empty and holds only characters of NameAlphabet
// (Latin letters, digits, "_" and "-").
bool IsValidName(const std::string& text);
// The text with every "%" made "?", so that a game's name can go into a
// formatted line.
std::string MaskPercentSigns(const std::string& text);
