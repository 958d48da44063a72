/*
 * Pins how the text of an XML element turns into a number, a flag, a vector or a point. Value
 * wraps each text in one element, parses it and hands it to a reader, so no application has to
 * run.
 */
#include "scene/NodeValues.h"

#include <gtest/gtest.h>

#include <string>

#include "NodeFixture.h"

namespace {
IntrusivePtr<XMLElement> Value(const std::string& xml)
{
    return Parse("<value>" + xml + "</value>");
}
} // namespace

TEST(NodeValues, NumbersReadTheTextUpToItsFirstOtherCharacter)
{
    struct Case {
        const char* text;
        int32_t integer;
        float number;
        uint32_t colour;
    };
    // The readers disagree on purpose of their own rules: 017 is 17 as an integer or a float, but
    // 1 * 8 + 7 = 15 as a colour, where a leading zero means octal.
    const Case cases[] = {
        {"  -12abc", -12, -12.0f, uint32_t(-12)},
        {"abc", 0, 0.0f, 0},
        {"2.5e1", 2, 25.0f, 2},
        {"0x1F", 0, 31.0f, 31}, // atof reads hexadecimal too
        {"017", 17, 17.0f, 15},
        {"0xFF804020", 0, 4286595104.0f, 0xFF804020},
        {"", 0, 0.0f, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        IntrusivePtr<XMLElement> element = Value(c.text);
        EXPECT_EQ(ReadInteger(*element), c.integer);
        EXPECT_FLOAT_EQ(ReadFloat(*element), c.number);
        EXPECT_EQ(ReadColour(*element), c.colour);
    }
}

TEST(NodeValues, Booleans)
{
    for (const char* text : {"1", "On", "YES", "true"}) {
        EXPECT_TRUE(ReadBoolean(*Value(text))) << text;
    }
    // A nonzero number other than 1 is false, and a leading space is not skipped as it is for
    // numbers.
    for (const char* text : {"0", "2", "off", "", " yes"}) {
        EXPECT_FALSE(ReadBoolean(*Value(text))) << text;
    }
}

TEST(NodeValues, VectorsKeepTheComponentsNotGiven)
{
    Vector3 position(1, 2, 3);
    ReadVector3(*Value("<z>-4</z><x>5</x><x>6</x>"), position);
    EXPECT_EQ(position.x, 6.0f); // a later item overrides
    EXPECT_EQ(position.y, 2.0f);
    EXPECT_EQ(position.z, -4.0f);

    Vector2 scale(1, 1);
    ReadVector2(*Value("<y>3</y>"), scale);
    EXPECT_EQ(scale.x, 1.0f);
    EXPECT_EQ(scale.y, 3.0f);
    // Bare text without child elements sets both components.
    ReadVector2(*Value("0.5"), scale);
    EXPECT_EQ(scale.x, 0.5f);
    EXPECT_EQ(scale.y, 0.5f);

    Point2 point(7, 8);
    // Fractions are cut off, not rounded: 12.9 gives 12.
    ReadXYAttributes(*Value("<x>-20</x><y>12.9</y>"), point);
    EXPECT_EQ(point, Point2(-20, 12));
    ReadXYAttributes(*Value("<y>1</y>"), point);
    EXPECT_EQ(point, Point2(-20, 1));
}
