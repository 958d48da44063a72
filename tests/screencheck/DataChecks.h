#pragma once

#include <string>
#include <vector>

#include "gui/ScreenCheck.h"

// Checks on the data itself, cheaper than any screen that shows it.

// The fonts in the language's slots: each glyph's rectangle inside the
// font's texture, and no two glyphs overlapping in part (two characters may
// share one glyph). Each finding's path is "font N".
std::vector<ScreenFinding> FontFaults();

// The texts of the translation (a language file, a data path) that stand
// word for word as in the original: a text with a letter in it, not a
// file's path. Each finding's path is "language/" and the text's key.
std::vector<ScreenFinding> UntranslatedTexts(const std::string& original, const std::string& translation);
