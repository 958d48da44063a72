#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>

#include "core/Vector.h"
#include "core/util/xml/XMLElement.h"

// The value forms of node files and packed node sets: a value is the text of
// an element, a vector the texts of its sub-elements. Text that does not
// parse reads as 0 or false.

// Leading blanks and a sign allowed; reading stops at the first other character.
int32_t ReadInteger(const XMLElement& element);
float ReadFloat(const XMLElement& element);
// "1", "on", "yes" or "true" in any case.
bool ReadBoolean(const XMLElement& element);
// ARGB; "0x" starts hexadecimal, a leading 0 octal.
uint32_t ReadColour(const XMLElement& element);

// The sub-items x, y and z; a missing one keeps the value given.
void ReadVector3(const XMLElement& element, Vector3& vector);
// The sub-items x and y; without either, both are the element's own number
// (so "2" means (2, 2)).
void ReadVector2(const XMLElement& element, Vector2& vector);
// The integer sub-items x and y; a missing one keeps the value given.
void ReadXYAttributes(const XMLElement& element, Point2& point);

// Readers of the items of a structured value, by item name.
template <class Target>
using ItemReaders = std::map<std::string, std::function<void(const XMLElement&, Target&)>>;

// Applies the children of element to target in document order, each through
// the reader of its name; children of other names are ignored.
template <class Target>
void ReadItems(const XMLElement& element, const ItemReaders<Target>& readers, Target& target)
{
    for (const XMLElement::Child& child : element.GetChildren()) {
        auto reader = readers.find(child.first);
        if (reader != readers.end()) {
            reader->second(*child.second, target);
        }
    }
}
