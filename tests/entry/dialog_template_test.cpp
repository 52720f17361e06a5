// The in-memory dialog template, word by word, and the text conversion for it.
#include "entry/dialog_template.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

// Checks the builder's output in memory, without opening a dialog. Build passes strings with their
// counted length and returns buffer, style and status together; a test then reads single words, or
// the whole buffer through Bytes and FirstNonZeroWord. The word order matters throughout: style,
// extended style, item count, x, y, cx and cy, one word each for menu and class, then from word 11
// the caption, the point size, the face name and zeros to the end. The ConvertToWide tests call
// the text conversion directly.
constexpr std::uint32_t kValueDialogStyle = 0x10C00040;

struct Built {
    DialogTemplateBuffer buffer;
    std::uint32_t style;
    int status;
};

// Builds into a buffer full of garbage, so that every word left zero shows
// that the builder cleared it.
Built Build(std::uint32_t style, const std::string& caption, const std::string& faceName,
            std::int16_t x = 0, std::int16_t y = 0, std::int16_t cx = 100, std::int16_t cy = 100,
            std::uint16_t pointSize = 8, std::uint32_t extendedStyle = 0) {
    Built built;
    std::memset(built.buffer.words, 0xA5, sizeof built.buffer.words);
    built.style = style;
    // No test expects 99, so a builder that left the status unset would be noticed.
    built.status = 99;
    BuildDialogTemplate(built.buffer, built.style, extendedStyle, x, y, cx, cy, caption.data(),
                        static_cast<std::int32_t>(caption.size()), faceName.data(),
                        static_cast<std::int32_t>(faceName.size()), pointSize, built.status);
    return built;
}

std::vector<std::uint8_t> Bytes(const DialogTemplateBuffer& buffer) {
    const auto* first = reinterpret_cast<const std::uint8_t*>(buffer.words);
    return {first, first + sizeof buffer.words};
}

// Gives the low byte of each character and then a zero, which is little-endian UTF-16 for ASCII
// text. The units may count the literal's closing NUL, as 16 does for the 15 characters of "Define
// value...".
std::vector<std::uint8_t> Utf16Bytes(const char* ascii, std::size_t units) {
    std::vector<std::uint8_t> bytes;
    for (std::size_t i = 0; i < units; ++i) bytes.insert(bytes.end(), {std::uint8_t(ascii[i]), 0});
    return bytes;
}

// Returns kTemplateWords when nothing but zeros follows, so comparing the result with that
// constant checks the whole tail of the buffer.
int FirstNonZeroWord(const DialogTemplateBuffer& buffer, int from) {
    for (int i = from; i < kTemplateWords; ++i)
        if (buffer.words[i] != 0) return i;
    return kTemplateWords;
}

} // namespace

TEST(BuildDialogTemplate, TheValueDialogGivesTheBytesOfTheWorkedExample) {
    const Built built =
        Build(kValueDialogStyle, std::string("Define value...", 16), std::string("Courier", 8));
    EXPECT_EQ(built.status, 0);
    EXPECT_EQ(built.style, kValueDialogStyle);
    // Windows requires a dialog template to start on a 4-byte boundary.
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(built.buffer.words) % 4, 0u);

    // The 11 header words, low byte first: 0x10C00040 becomes 40 00 C0 10, and the two 0x64 are cx
    // and cy, both 100.
    std::vector<std::uint8_t> expected = {0x40, 0x00, 0xC0, 0x10, 0,    0,    0,    0, 0, 0, 0,
                                          0,    0,    0,    0x64, 0x00, 0x64, 0x00, 0, 0, 0, 0};
    const std::vector<std::uint8_t> caption = Utf16Bytes("Define value...", 16);
    expected.insert(expected.end(), caption.begin(), caption.end());
    expected.insert(expected.end(), {0x08, 0x00});
    const std::vector<std::uint8_t> face = Utf16Bytes("Courier", 8);
    expected.insert(expected.end(), face.begin(), face.end());
    // 22 header bytes, 32 for the caption, 2 for the point size and 16 for the face name.
    ASSERT_EQ(expected.size(), 72u);
    expected.resize(2000, 0);
    EXPECT_EQ(Bytes(built.buffer), expected);
}

TEST(BuildDialogTemplate, AddsDsSetFontAndHandsTheStyleBack) {
    // The style comes in without the 0x40 bit of DS_SETFONT. The two halves of the extended style
    // differ, so swapped words would show, and the negative x and cy must keep their sign in 16
    // bits.
    const Built built =
        Build(0x10C00000, std::string("A", 2), std::string("B", 2), -3, 7, 200, -1, 12, 0x00020001);
    EXPECT_EQ(built.style, 0x10C00040u);
    const WORD* w = built.buffer.words;
    EXPECT_EQ(w[0], 0x0040);
    EXPECT_EQ(w[1], 0x10C0);
    EXPECT_EQ(w[2], 0x0001);
    EXPECT_EQ(w[3], 0x0002);
    EXPECT_EQ(w[4], 0);
    EXPECT_EQ(static_cast<std::int16_t>(w[5]), -3);
    EXPECT_EQ(w[6], 7);
    EXPECT_EQ(w[7], 200);
    EXPECT_EQ(static_cast<std::int16_t>(w[8]), -1);
    EXPECT_EQ(w[9], 0);
    EXPECT_EQ(w[10], 0);
    EXPECT_EQ(w[11], u'A');
    EXPECT_EQ(w[12], 0);
    EXPECT_EQ(w[13], 12);
    EXPECT_EQ(w[14], u'B');
    EXPECT_EQ(w[15], 0);
    EXPECT_EQ(FirstNonZeroWord(built.buffer, 16), kTemplateWords);
}

TEST(BuildDialogTemplate, ConvertsBytesAboveAsciiAndDropsTrailingBlanks) {
    // "Caf\xE9" with a counted NUL, and a face name given without one but with blanks.
    const Built built =
        Build(kValueDialogStyle, std::string("Caf\xE9", 5), std::string("Ar\xE9  ", 5));
    // The caption takes words 11 to 15 with its counted NUL, so the point size lands in word 16.
    // The face name keeps three of its five characters, and word 20, zero like the rest of the
    // tail, ends it.
    const WORD* w = built.buffer.words;
    EXPECT_EQ(std::u16string(w + 11, w + 16), std::u16string(u"Caf\u00E9", 5));
    EXPECT_EQ(w[16], 8);
    EXPECT_EQ(std::u16string(w + 17, w + 20), u"Ar\u00E9");
    EXPECT_EQ(FirstNonZeroWord(built.buffer, 20), kTemplateWords);
}

TEST(BuildDialogTemplate, ATextThatDoesNotConvertBecomesAnEmptyString) {
    // The point size then follows the empty caption's NUL, never a word before it.
    const Built built = Build(kValueDialogStyle, "   ", std::string("Courier", 8));
    EXPECT_EQ(built.status, 0);
    const WORD* w = built.buffer.words;
    // A caption of blanks takes up just one zero word, which moves the point size to word 12 and
    // the face name to word 13.
    EXPECT_EQ(w[11], 0);
    EXPECT_EQ(w[12], 8);
    EXPECT_EQ(std::u16string(w + 13, w + 21), std::u16string(u"Courier", 8));

    const Built noFace = Build(kValueDialogStyle, std::string("Define value...", 16), "");
    EXPECT_EQ(noFace.status, 0);
    // The 16 caption units fill words 11 to 26. With no face name, the zero in word 28 stands as
    // its empty string.
    EXPECT_EQ(noFace.buffer.words[27], 8);
    EXPECT_EQ(FirstNonZeroWord(noFace.buffer, 28), kTemplateWords);
}

TEST(BuildDialogTemplate, RefusesStringsThatDoNotFitTheBuffer) {
    const std::string face("Courier", 8);
    // 12 fixed words + 980 caption units + 8 face units fill the 1000 words exactly.
    const Built full = Build(kValueDialogStyle, std::string(979, 'c') + '\0', face);
    EXPECT_EQ(full.status, 0);
    // The caption's 980 units end here, in word 990, and the face name's NUL takes the last word
    // of the buffer, 999.
    EXPECT_EQ(full.buffer.words[990], 0);
    EXPECT_EQ(full.buffer.words[991], 8);
    EXPECT_EQ(full.buffer.words[992], u'C');
    EXPECT_EQ(full.buffer.words[998], u'r');
    EXPECT_EQ(full.buffer.words[999], 0);

    struct Case {
        const char* name;
        std::string caption;
        std::string faceName;
    };
    // The first case needs 12 + 981 + 8 = 1001 words, one more than there are. In the second, the
    // 989 caption units fill words 11 to 999 and leave none for the point size.
    const Case cases[] = {
        {"one unit too many", std::string(980, 'c') + '\0', face},
        {"caption alone too long", std::string(988, 'c') + '\0', ""},
        {"caption beyond the work array", std::string(1500, 'c') + '\0', face},
        {"face name beyond the work array", std::string("A", 2), std::string(1200, 'f')},
    };
    for (const Case& c : cases) {
        const Built built = Build(0x10C00000, c.caption, c.faceName);
        EXPECT_EQ(built.status, -1) << c.name;
        // A refusal still hands back the style with DS_SETFONT and leaves the header in place, but
        // from word 9 on the buffer is zero, with no part of a caption left behind.
        EXPECT_EQ(built.style, 0x10C00040u) << c.name;
        EXPECT_EQ(built.buffer.words[0], 0x0040) << c.name;
        EXPECT_EQ(built.buffer.words[7], 100) << c.name;
        EXPECT_EQ(FirstNonZeroWord(built.buffer, 9), kTemplateWords) << c.name;
    }
}

TEST(ConvertToWide, ReturnsTheUnitsWrittenAfterBlankingTheOutput) {
    WCHAR output[6];
    // The trailing blank is not counted: four bytes give three units, and the other three places
    // of the output hold blanks.
    EXPECT_EQ(ConvertToWide("\xE9t\xE9 ", 4, output), 3);
    EXPECT_EQ(std::u16string(output, output + 6), u"\u00E9t\u00E9   ");
}

TEST(ConvertToWide, FailsWithTheNegatedSystemError) {
    struct Case {
        const char* name;
        std::string text;
        int capacity;
        std::int32_t result;
    };
    // Failures are negative, so they can't be mistaken for a count of units. The last text has 11
    // characters for 10 places.
    const Case cases[] = {
        {"empty", "", 10, -static_cast<std::int32_t>(ERROR_INVALID_PARAMETER)},
        {"blanks only", "     ", 10, -static_cast<std::int32_t>(ERROR_INVALID_PARAMETER)},
        {"too long", "abcdefghijk", 10, -static_cast<std::int32_t>(ERROR_INSUFFICIENT_BUFFER)},
    };
    for (const Case& c : cases) {
        WCHAR output[10];
        // The marks show that the blanks found afterwards were written by the call, even when it
        // fails.
        std::fill(output, output + 10, u'#');
        EXPECT_EQ(ConvertToWide(c.text.data(), static_cast<std::int32_t>(c.text.size()),
                                std::span<WCHAR>(output, c.capacity)),
                  c.result)
            << c.name;
        EXPECT_EQ(std::u16string(output, output + 10), std::u16string(10, u' ')) << c.name;
    }
}
