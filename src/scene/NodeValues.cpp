/*
 * Turns the text of elements into numbers, booleans and colours through the text helpers, and
 * sub-elements into vectors. The vector readers hand a table of small readers, keyed by item name,
 * to ReadItems, which writes straight into the caller's object; an item given twice therefore ends
 * with its last value.
 */
#include "scene/NodeValues.h"

#include "core/TextUtil.h"

int32_t ReadInteger(const XMLElement& element)
{
    return StringToLong(element.GetText());
}

float ReadFloat(const XMLElement& element)
{
    return StringToFloat(element.GetText());
}

bool ReadBoolean(const XMLElement& element)
{
    return StringToBool(element.GetText());
}

uint32_t ReadColour(const XMLElement& element)
{
    return StringToUnsigned(element.GetText());
}

void ReadVector3(const XMLElement& element, Vector3& vector)
{
    static const ItemReaders<Vector3> readers = {
        {"x", [](const XMLElement& item, Vector3& v) { v.x = ReadFloat(item); }},
        {"y", [](const XMLElement& item, Vector3& v) { v.y = ReadFloat(item); }},
        {"z", [](const XMLElement& item, Vector3& v) { v.z = ReadFloat(item); }},
    };
    ReadItems(element, readers, vector);
}

void ReadVector2(const XMLElement& element, Vector2& vector)
{
    // With one sub-item present the table is used and the other coordinate stays: x of 3 read over
    // (1, 1) gives (3, 1), while the plain text "3" gives (3, 3).
    if (!element.FindChild("x") && !element.FindChild("y")) {
        vector.x = vector.y = ReadFloat(element);
        return;
    }
    static const ItemReaders<Vector2> readers = {
        {"x", [](const XMLElement& item, Vector2& v) { v.x = ReadFloat(item); }},
        {"y", [](const XMLElement& item, Vector2& v) { v.y = ReadFloat(item); }},
    };
    ReadItems(element, readers, vector);
}

void ReadXYAttributes(const XMLElement& element, Point2& point)
{
    static const ItemReaders<Point2> readers = {
        {"x", [](const XMLElement& item, Point2& p) { p.x = ReadInteger(item); }},
        {"y", [](const XMLElement& item, Point2& p) { p.y = ReadInteger(item); }},
    };
    ReadItems(element, readers, point);
}
