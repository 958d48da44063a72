#pragma once

#include <cstdint>
#include <string>

#include "core/IntrusivePtr.h"
#include "core/util/xml/XMLElement.h"

// Helpers of the map prototype readers. Every value of a prototype file is
// the text of a child element.

// The document element of the file when it carries the root name; otherwise
// the warning invalidText + path and null.
IntrusivePtr<XMLElement> LoadPrototypeDocument(const std::string& path, const char* root, const char* invalidText);

int16_t ReadInt16(const XMLElement& element);
int32_t ReadInt32(const XMLElement& element);
float ReadFloat(const XMLElement& element);
bool ReadBool(const XMLElement& element);
// The index of the cell kind the text names, or current when it names none.
int32_t ReadCellKind(const XMLElement& element, int32_t current);
