#pragma once

#include <cstdint>
#include <string>

// The list of intro layouts: root "intro", one "screen" child per picture,
// in showing order, each holding a layout's resource path. Tests point it
// at lists of their own.
extern std::string IntroListFile;

// The layout path of the index-th "screen" entry (from 0), read afresh on
// every call; empty when there is no such entry, and after the warning
// "Intro screens not specified" when the list is missing or malformed.
std::string LoadIntroList(int32_t index);
