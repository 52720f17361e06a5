/*
 * Pins down how colour components are packed, red in the lowest byte, and how a 32-bit value
 * splits into unsigned 16-bit halves that callers may cast to signed.
 */
#include "common/words.h"

#include <gtest/gtest.h>

TEST(MakeColour, UsesOnlyTheLowEightBitsOfEachComponent) {
    struct Case {
        int red, green, blue;
        std::uint32_t expected;
    };
    // -16 has the low byte 0xF0 and 511 has 0xFF, while 256 and -256 both give 0x00.
    const Case cases[] = {
        {100, 100, -1, 0x00FF6464u}, {-16, -16, -16, 0x00F0F0F0u}, {0, 0, 0, 0u},
        {255, 0, 0, 0x000000FFu},    {0, 0, 255, 0x00FF0000u},     {256, 511, -256, 0x0000FF00u},
    };
    for (const Case& c : cases)
        EXPECT_EQ(MakeColour(c.red, c.green, c.blue), c.expected)
            << c.red << " " << c.green << " " << c.blue;
}

TEST(Words, SignedReadingsOfTheTwoHalves) {
    EXPECT_EQ(static_cast<std::int16_t>(LowWord(0x0000FFFFu)), -1);
    EXPECT_EQ(HighWord(0x80000000u), 0x8000u);
    EXPECT_EQ(static_cast<std::int16_t>(HighWord(0x80000000u)), -32768);
    EXPECT_EQ(LowWord(0x002D0078u), 120);
    EXPECT_EQ(HighWord(0x002D0078u), 45u);
    EXPECT_EQ(HighWord(0xFFFF0000u), 0xFFFFu);
}
