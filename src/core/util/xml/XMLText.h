#pragma once

#include <string>

// The text with every character that XML gives a meaning (& < > " ') written
// as its entity, so it reads back unchanged as element text or as an
// attribute value.
std::string EscapeXMLText(const std::string& text);
