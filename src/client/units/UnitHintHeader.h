#pragma once

#include <cstdint>
#include <string>

class Unit;

// The short text of a unit the unit and player screens show: with title the
// unit's name in the language's header format, then a line for each skill
// the unit has points in at the level.
std::string BuildUnitHintHeader(const Unit& unit, int16_t level, bool withTitle);
