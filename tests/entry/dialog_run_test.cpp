// RunInMemoryDialog through the platform's DialogBoxIndirectParamA: what the
// platform read from the template, and the result handed back.
#include "entry/dialog_template.h"
#include "tests/entry/dialog_guard.h"

#include <gtest/gtest.h>

#include <QFontMetrics>
#include <QWidget>

#include <string>
#include <vector>

namespace {

// Runs a small dialog through RunInMemoryDialog and checks what came out of the template.
// RunInspected clears the shared record seen, and InspectingProc fills it while the dialog runs:
// WM_INITDIALOG reads caption, font and client size and posts kEndNow, which ends the dialog with
// 42. The tests then compare seen, the result and the style, which is passed by reference and
// comes back changed.
constexpr UINT kEndNow = WM_USER + 1;

struct SeenDialog {
    std::vector<UINT> messages;
    std::string caption;
    QString fontFamily;
    int pointSize = 0;
    RECT client{};
};
SeenDialog seen;

// Looks at the dialog once it runs, then ends it with 42; Cancel ends it too.
INT_PTR CALLBACK InspectingProc(HWND dialog, UINT message, WPARAM wParam, LPARAM) {
    seen.messages.push_back(message);
    if (message == WM_INITDIALOG) {
        char caption[64];
        GetWindowTextA(dialog, caption, sizeof caption);
        seen.caption = caption;
        const QWidget* widget = FindClientWidget(dialog)->window();
        seen.fontFamily = widget->font().family();
        seen.pointSize = widget->font().pointSize();
        GetClientRect(dialog, &seen.client);
        // Posted rather than sent, so the dialog ends from its running message loop, after
        // WM_INITDIALOG has returned.
        PostMessageA(dialog, kEndNow, 0, 0);
        return TRUE;
    }
    if (message == kEndNow) return EndDialog(dialog, 42);
    if (message == WM_COMMAND && wParam == IDCANCEL) return EndDialog(dialog, -2);
    return FALSE;
}

std::int32_t RunInspected(std::uint32_t& style, const std::string& caption, std::int16_t cx = 100,
                          std::int16_t cy = 100) {
    // Without this reset, a dialog that is refused would leave an earlier run's messages here.
    seen = {};
    ScopedDialogGuard guard;
    std::int32_t result = 0;
    const std::string face("Courier", 8);
    RunInMemoryDialog(nullptr, nullptr, style, 0, 0, 0, cx, cy, caption.data(),
                      static_cast<std::int32_t>(caption.size()), face.data(),
                      static_cast<std::int32_t>(face.size()), 8, InspectingProc, 0, result);
    return result;
}

} // namespace

TEST(RunInMemoryDialog, ThePlatformReadsCaptionFontAndSizeFromTheTemplate) {
    std::uint32_t style = WS_VISIBLE | WS_CAPTION;
    const char caption[] = "Caf\xE9 value...";
    EXPECT_EQ(RunInspected(style, std::string(caption, sizeof caption), 100, 50), 42);
    EXPECT_EQ(style, WS_VISIBLE | WS_CAPTION | DS_SETFONT);
    ASSERT_FALSE(seen.messages.empty());
    EXPECT_EQ(seen.messages.front(), static_cast<UINT>(WM_INITDIALOG));
    EXPECT_EQ(seen.caption, "Caf\xE9 value...");
    EXPECT_EQ(seen.fontFamily, "Courier");
    EXPECT_EQ(seen.pointSize, 8);
    // 100 by 50 dialog units: a quarter of the average letter width across,
    // an eighth of the font height down.
    const QFontMetrics metrics(QFont("Courier", 8));
    const int letters =
        metrics.horizontalAdvance("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz");
    // letters / 26 is twice the average width of the 52 letters, so adding 1 before halving rounds
    // it: 390 pixels give 15, then 8.
    const int baseX = (letters / 26 + 1) / 2;
    EXPECT_EQ(seen.client.right, (100 * baseX + 2) / 4);
    EXPECT_EQ(seen.client.bottom, (50 * metrics.height() + 4) / 8);
}

TEST(RunInMemoryDialog, ATemplateThatDoesNotFitIsNotRun) {
    std::uint32_t style = WS_VISIBLE | WS_CAPTION;
    // 990 letters and the NUL are 991 words; with 12 fixed words and 8 for the face name that
    // makes 1011, more than the buffer's 1000.
    EXPECT_EQ(RunInspected(style, std::string(990, 'c') + '\0'), -1);
    EXPECT_TRUE(seen.messages.empty());
    EXPECT_EQ(style, WS_VISIBLE | WS_CAPTION | DS_SETFONT);
}
