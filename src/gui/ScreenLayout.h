#pragma once

#include <cstdint>
#include <string>

#include "gui/EventAction.h"

class XMLElement;

// Readers of layout files, the XML files of screens: a <screen> holding the
// name, the draw layer and one root component whose <component> children
// nest to any depth; every value is the text of a child element.

// The component type of "panel", "button", "label", "editbox" or "0" to
// "3"; -1 for anything else (case counts).
int32_t ReadComponentType(const std::string& text);
// The alignment of "center", "left", "right", "top", "bottom" or "0" to
// "4"; 0 for anything else.
int32_t ReadAlignment(const std::string& text);
// Reads an <event> element: its name, sound (".xml" names a playlist) and
// inline <node>; fileName names the file in the node reader's messages. True
// only with a name and a node.
bool LoadEventAction(std::string& name, EventAction& action, const XMLElement& element, const std::string& fileName);
