/*
 * Escapes in one pass over the input bytes, so the ampersand an entity brings in is not escaped
 * again: a<b becomes a&lt;b, while text already holding &lt; becomes &amp;lt; and reads back as
 * written.
 */
#include "core/util/xml/XMLText.h"

std::string EscapeXMLText(const std::string& text)
{
    std::string escaped;
    escaped.reserve(text.size());
    for (char c : text) {
        switch (c) {
        case '&':
            escaped += "&amp;";
            break;
        case '<':
            escaped += "&lt;";
            break;
        case '>':
            escaped += "&gt;";
            break;
        case '"':
            escaped += "&quot;";
            break;
        case '\'':
            escaped += "&apos;";
            break;
        default:
            escaped += c;
            break;
        }
    }
    return escaped;
}
