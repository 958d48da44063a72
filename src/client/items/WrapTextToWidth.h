#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Breaks a text into lines that fit width pixels in the language's font of
// that index, top to bottom. The text splits into tokens: runs of letters and
// digits, runs of other characters, and line breaks. A line takes tokens
// while they fit; a token wider than the line gets a line of its own and is
// not broken, a line break ends the line ("\n\n" gives an empty line, a
// trailing "\n" an empty last line), and blanks at the start of a continued
// line stay. With cutLongTokens, a token of more than 25 characters keeps its
// first 10, and a word of letters and digits shows "..." after them.
//
// The first line starts after lead: the lead takes its room there, is never
// cut, split or measured twice, and is not part of the lines returned, so a
// caller can put a header of its own in front of them.
std::vector<std::string> WrapTextToWidth(const std::string& text, float width, int32_t fontIndex, bool cutLongTokens,
                                         const std::string& lead = std::string());

// The lines of WrapTextToWidth joined by line breaks: a caption that keeps
// inside a box of that width.
std::string WrapCaption(const std::string& text, float width, int32_t fontIndex);
