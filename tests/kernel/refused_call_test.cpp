// The standard error line of a refused call: its wording, and once per kind.
#include "platform/kernel/refused_call.h"

#include <gtest/gtest.h>

#include <string>

namespace {

std::string ReportAndCapture(const char* call, const char* argument, std::int64_t value) {
    testing::internal::CaptureStderr();
    ReportRefusedCall(call, argument, value);
    return testing::internal::GetCapturedStderr();
}

TEST(ReportRefusedCall, WritesOneLinePerCallArgumentAndValue) {
    EXPECT_EQ(ReportAndCapture("TestCall", "flags", 0x410),
              "TestCall refused: flags 1040 (0x410) is not implemented\n");
    EXPECT_EQ(ReportAndCapture("TestCall", "flags", 0x410), "");
    // Another value, argument or call is another kind of refusal.
    EXPECT_EQ(ReportAndCapture("TestCall", "flags", 0x10),
              "TestCall refused: flags 16 (0x10) is not implemented\n");
    EXPECT_EQ(ReportAndCapture("TestCall", "style", 0x10),
              "TestCall refused: style 16 (0x10) is not implemented\n");
    EXPECT_EQ(ReportAndCapture("OtherCall", "flags", 0x410),
              "OtherCall refused: flags 1040 (0x410) is not implemented\n");
    EXPECT_EQ(ReportAndCapture("TestCall", "width", -1),
              "TestCall refused: width -1 (0xffffffff) is not implemented\n");
}

} // namespace
