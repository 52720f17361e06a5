// MultiByteToWideChar from the ANSI code page, and its failure codes.
#include "platform/win32.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

std::u16string Convert(UINT codePage, const std::string& text, int capacity = 200) {
    std::vector<WCHAR> output(capacity, u'#');
    const int count = MultiByteToWideChar(codePage, MB_PRECOMPOSED, text.data(),
                                          static_cast<int>(text.size()), output.data(), capacity);
    return {output.data(), output.data() + count};
}

} // namespace

TEST(MultiByteToWideChar, ConvertsTheAnsiCodePage) {
    EXPECT_EQ(GetACP(), 1252u);
    EXPECT_EQ(Convert(1252, "Caf\xE9"), u"Caf\u00E9");
    EXPECT_EQ(Convert(CP_ACP, "\xE9\x80\x9F"), u"\u00E9\u20AC\u0178");
    // The counted NUL is converted like any character.
    EXPECT_EQ(Convert(CP_ACP, std::string("Courier", 8)), std::u16string(u"Courier", 8));
    // A byte that is no character of the code page is replaced, not dropped.
    EXPECT_EQ(Convert(1252, "a\x81z"), u"a\uFFFDz");
    EXPECT_EQ(Convert(437, "\x82"), u"\u00E9");
}

TEST(MultiByteToWideChar, ConvertsTextsLongerThanOneIconvChunk) {
    const std::u16string wide = Convert(1252, std::string(1000, '\xE9'), 1000);
    ASSERT_EQ(wide.size(), 1000u);
    EXPECT_EQ(wide, std::u16string(1000, u'\u00E9'));
}

TEST(MultiByteToWideChar, LengthMinusOneRunsToTheNulAndConvertsIt) {
    WCHAR output[8];
    ASSERT_EQ(MultiByteToWideChar(CP_ACP, 0, "ab", -1, output, 8), 3);
    EXPECT_EQ(std::u16string(output, output + 3), std::u16string(u"ab", 3));
}

TEST(MultiByteToWideChar, CapacityZeroReportsTheUnitsNeededAndWritesNothing) {
    WCHAR output[1] = {u'#'};
    EXPECT_EQ(MultiByteToWideChar(CP_ACP, 0, "abc", 3, output, 0), 3);
    EXPECT_EQ(output[0], u'#');
}

TEST(MultiByteToWideChar, FailsWithTheReasonInGetLastError) {
    struct Case {
        const char* name;
        UINT codePage;
        DWORD flags;
        const char* text;
        int length;
        int capacity;
        DWORD error;
        bool noOutput = false;
    };
    const Case cases[] = {
        {"empty text", CP_ACP, MB_PRECOMPOSED, "", 0, 8, ERROR_INVALID_PARAMETER},
        {"negative length", CP_ACP, MB_PRECOMPOSED, "abc", -2, 8, ERROR_INVALID_PARAMETER},
        {"no text", CP_ACP, MB_PRECOMPOSED, nullptr, 3, 8, ERROR_INVALID_PARAMETER},
        {"output too small", CP_ACP, MB_PRECOMPOSED, "abcd", 4, 3, ERROR_INSUFFICIENT_BUFFER},
        {"unknown flag", CP_ACP, 0x100, "abc", 3, 8, ERROR_INVALID_FLAGS},
        {"unknown code page", 4242, MB_PRECOMPOSED, "abc", 3, 8, ERROR_INVALID_PARAMETER},
        {"no output with a capacity", CP_ACP, MB_PRECOMPOSED, "abc", 3, 8, ERROR_INVALID_PARAMETER,
         true},
    };
    for (const Case& c : cases) {
        SetLastError(0);
        WCHAR output[8] = {u'#', u'#', u'#', u'#', u'#', u'#', u'#', u'#'};
        EXPECT_EQ(MultiByteToWideChar(c.codePage, c.flags, c.text, c.length,
                                      c.noOutput ? nullptr : output, c.capacity),
                  0)
            << c.name;
        EXPECT_EQ(GetLastError(), c.error) << c.name;
        EXPECT_EQ(output[0], u'#') << c.name << ": a failed call writes nothing";
    }
}
