// Calls of the window layer with an argument it does not implement: each
// fails (or drops the argument) as before, and says so in one line on
// standard error naming the call and the argument, once per kind.
#include "tests/user/test_window.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace {

TEST(RefusedCalls, NameTheCallAndTheArgumentOnce) {
    const TestWindow t = CreateTestWindow();
    const HMENU menu = CreateMenu();
    const INITCOMMONCONTROLSEX init{sizeof(INITCOMMONCONTROLSEX), ICC_WIN95_CLASSES};
    ASSERT_TRUE(InitCommonControlsEx(&init));
    const HWND tip =
        CreateWindowExA(0, TOOLTIPS_CLASSA, nullptr, WS_POPUP, CW_USEDEFAULT, CW_USEDEFAULT, 100,
                        100, t.window, nullptr, t.instance, nullptr);
    ASSERT_NE(tip, nullptr);
    TOOLINFOA callbackTip{sizeof(TOOLINFOA), 0,          t.window, 1,
                          {0, 0, 10, 10},    t.instance, nullptr,  0};
    callbackTip.lpszText = reinterpret_cast<LPSTR>(INT_PTR{-1}); // LPSTR_TEXTCALLBACKA

    const struct {
        const char* what;
        std::function<bool()> refuse; // true when the call failed as it should
        const char* line;
    } cases[] = {
        {"a pop-up item", [&] { return !AppendMenuA(menu, 0x0010, 3, "Sub"); },
         "AppendMenuA refused: flags 16 (0x10) is not implemented\n"},
        {"a separator", [&] { return !AppendMenuA(menu, 0x0800, 0, ""); },
         "AppendMenuA refused: flags 2048 (0x800) is not implemented\n"},
        {"Yes and No buttons", [&] { return MessageBoxA(t.window, "text", "Caption", 0x4) == 0; },
         "MessageBoxA refused: type 4 (0x4) is not implemented\n"},
        {"the style index", [&] { return GetWindowLongPtrA(t.window, -16) == 0; },
         "GetWindowLongPtrA refused: index -16 (0xfffffff0) is not implemented\n"},
        {"the wait cursor", [] { return LoadCursorA(nullptr, MAKEINTRESOURCEA(32514)) == nullptr; },
         "LoadCursorA refused: name 32514 (0x7f02) is not implemented\n"},
        {"the error icon", [] { return LoadIconA(nullptr, MAKEINTRESOURCEA(32513)) == nullptr; },
         "LoadIconA refused: name 32513 (0x7f01) is not implemented\n"},
        {"a callback tip text",
         [&] {
             // The tool is added without a text.
             return SendMessageA(tip, TTM_ADDTOOLA, 0, reinterpret_cast<LPARAM>(&callbackTip)) ==
                    TRUE;
         },
         "TTM_ADDTOOLA refused: lpszText -1 (0xffffffff) is not implemented\n"},
    };
    for (const auto& c : cases) {
        for (const char* expected : {c.line, ""}) {
            testing::internal::CaptureStderr();
            EXPECT_TRUE(c.refuse()) << c.what;
            EXPECT_EQ(testing::internal::GetCapturedStderr(), expected) << c.what;
        }
    }
    EXPECT_EQ(SendMessageA(tip, TTM_GETTOOLCOUNT, 0, 0), 2);
    DestroyWindow(t.window);
}

} // namespace
