// The value dialog's field in the real program under Xvfb: a number longer
// than the field fits is typed; the field keeps what fits, shows all of it
// from its first character on, and beeps once for each character it refuses.
#include "tests/e2e/e2e_harness.h"

#include <gtest/gtest.h>

#include <string>

const XServer& TestXServer();

namespace {

// The field's place in the dialog's client area, and the frame around its text.
const QRect kField(5, 5, 135, 20);
constexpr int kFieldFrame = 3;

TEST(ValueFieldEndToEnd, AFullFieldBeepsAtEachRefusedCharacterAndShowsAllItKeeps) {
    const std::string& display = TestXServer().display;
    RunningProgram program{StartProgram(DALVENOR_PROGRAM_PATH, display)};
    ASSERT_GT(program.process.pid, 0);
    const std::optional<MainWindow> main = WaitForMainWindow(display, "field-start.png");
    ASSERT_TRUE(main);
    RightClick(display, main->clientLeft + 100, main->clientTop + 100);
    std::optional<unsigned long> dialog = WaitForWindow(display, kValueDialogTitle, 20000);
    ASSERT_TRUE(dialog);
    std::optional<WindowGeometry> d = GetWindowGeometry(display, *dialog);
    ASSERT_TRUE(d);

    BellCounter bells(display);
    ASSERT_TRUE(bells.Listening());
    const std::string typed = "100000000000000000000";
    TypeText(display, typed);
    // The field holds "1" and some zeros; the shown ink is compared with each
    // such text as drawn whole (the blinking cursor is off in some shot).
    const QRect text = kField.translated(d->x, d->y)
                           .adjusted(kFieldFrame, kFieldFrame, -kFieldFrame, -kFieldFrame);
    int kept = 0, rung = 0;
    const bool settled = WaitUntil(
        [&] {
            const QImage shot = Screenshot(display, OutputPath("field-full.png"));
            if (shot.isNull()) return false;
            const QImage shown = InkMask(shot, text);
            const QRgb face = shot.pixel(text.right(), text.top());
            kept = 0;
            for (int length = 1; length <= int(typed.size()) && kept == 0; ++length) {
                const QImage whole =
                    RenderedInk(QString::fromStdString(typed.substr(0, length)), face);
                if (Differences(shown, whole) <= whole.width() * whole.height() / 50) kept = length;
            }
            rung = bells.Count();
            return kept > 0 && rung == int(typed.size()) - kept;
        },
        20000, 100);
    EXPECT_TRUE(settled) << "the last shot shows " << kept << " whole characters, " << rung
                         << " bells rang";
    EXPECT_GT(kept, 8);
    EXPECT_LT(kept, int(typed.size())) << "the field is narrower than the typed number";

    PressKey(display, "Return");
    EXPECT_TRUE(WaitUntil([&] { return !WindowShown(display, kValueDialogTitle); }, 20000))
        << "what the field kept is a number";
    EXPECT_EQ(bells.Count(), rung) << "Enter rings no bell";
    ASSERT_TRUE(RequestClose(display, main->id));
    EXPECT_EQ(WaitForExit(program.process, 20000), std::optional<int>(0));
}

} // namespace
