#pragma once

#include <cstdint>
#include <string>

#include "core/IntrusivePtr.h"
#include "core/util/xml/XMLElement.h"
#include "scene/NodeValues.h"

// Helpers of the map prototype readers. Every value of a prototype file is
// the text of a child element.

// The document element of the file when it carries the root name; otherwise
// the warning invalidText + path and null.
IntrusivePtr<XMLElement> LoadPrototypeDocument(const std::string& path, const char* root, const char* invalidText);

// Hands every child of the element, in document order, to
// read(name, child element).
template <class Read>
void ReadChildren(const XMLElement& element, Read read)
{
    for (const XMLElement::Child& child : element.GetChildren()) {
        read(child.first, child.second);
    }
}

// ReadChildren on the document element of the file, when it has the root.
template <class Read>
void ReadPrototype(const std::string& path, const char* root, const char* invalidText, Read read)
{
    IntrusivePtr<XMLElement> document = LoadPrototypeDocument(path, root, invalidText);
    if (document) {
        ReadChildren(*document, read);
    }
}

int16_t ReadInt16(const XMLElement& element);
// Integers, floats and booleans are read as in node files (scene/NodeValues.h).
// The index of the cell kind the text names, or current when it names none.
int32_t ReadCellKind(const XMLElement& element, int32_t current);
