// The harness that runs WinMain under a test script.
#include "tests/shell/program_runner.h"

#include "platform/gdi/bitmap_pixels.h"
#include "platform/user/window_registry.h"
#include "shell/win_main.h"
#include "state/app_state.h"
#include "tests/support/pump.h"

#include <gtest/gtest.h>

#include <QTimer>
#include <QWidget>

namespace {

constexpr int kSafetyMs = 30000;

bool HasPainted(HWND window) {
    const WindowRecord* w = FindWindowRecord(window);
    return w != nullptr && w->client->isVisible() && !w->invalid;
}

// The program leaves its back buffer to the end of the process; a test
// process runs it many times.
void ReleaseBackBuffer() {
    if (appState.backBuffer == nullptr) return;
    HGDIOBJ bitmap = GetCurrentObject(appState.backBuffer, OBJ_BITMAP);
    DeleteDC(appState.backBuffer);
    DeleteObject(bitmap);
    appState.backBuffer = nullptr;
}

} // namespace

int RunProgram(const std::function<void(HWND)>& script) {
    static UINT_PTR runs = 0;
    auto* instance = reinterpret_cast<HINSTANCE>(0x90000 + 0x100 * ++runs);
    appState.mainWindow = nullptr;
    bool started = false;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        HWND w = appState.mainWindow;
        if (started || !HasPainted(w)) return;
        started = true;
        poll.stop();
        script(w);
        PostMessageA(w, WM_CLOSE, 0, 0);
    });
    poll.start(5);
    QTimer safety;
    safety.setSingleShot(true);
    QObject::connect(&safety, &QTimer::timeout, [] {
        ADD_FAILURE() << "the program did not end";
        PostQuitMessage(0);
    });
    safety.start(kSafetyMs);
    char commandLine[] = "";
    // The show command is not used: the window shows normally whatever it says.
    int result = WinMain(instance, nullptr, commandLine, SW_HIDE);
    EXPECT_TRUE(started) << "the main window never painted";
    ReleaseBackBuffer();
    return result;
}

QImage ShownClientArea(HWND window) {
    return FindClientWidget(window)->grab().toImage().convertToFormat(QImage::Format_RGB32);
}

std::vector<std::uint32_t> BackBufferPixels() {
    const BitmapPixels p =
        GetBitmapPixels(static_cast<HBITMAP>(GetCurrentObject(appState.backBuffer, OBJ_BITMAP)));
    return {p.pixels, p.pixels + static_cast<std::size_t>(p.width) * p.height};
}
