// The recording window class of the window-layer tests.
#include "tests/user/test_window.h"

#include <algorithm>

// Registers a window class whose procedure logs each message to one shared list, and creates
// windows of it. CreateTestWindow empties the list just before creating the window, so the list
// starts with that window's creation messages; the procedure appends to it and CountRecorded
// searches it. The two globals steer the procedure and keep their values from one test to the
// next, so a test that sets failCreate must reset it.
COLORREF paintColour = 0x00FF0000;
bool failCreate = false;

namespace {

// Raised before use, so the first instance is 0x7001 and the second 0x7002.
int instanceCounter = 0;

LRESULT CALLBACK RecordingProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    // Recording comes first, so even a refused WM_CREATE is in the list.
    RecordedMessages().push_back({window, message, wParam, lParam});
    if (message == WM_CREATE && failCreate) return -1;
    if (message == WM_PAINT) {
        PAINTSTRUCT paint;
        // BeginPaint validates the window; without it the same paint would stay due.
        HDC dc = BeginPaint(window, &paint);
        RECT client;
        GetClientRect(window, &client);
        HBRUSH brush = CreateSolidBrush(paintColour);
        FillRect(dc, &client, brush);
        DeleteObject(brush);
        EndPaint(window, &paint);
        return 0;
    }
    return DefWindowProcA(window, message, wParam, lParam);
}

} // namespace

std::vector<RecordedMessage>& RecordedMessages() {
    static std::vector<RecordedMessage> messages;
    return messages;
}

int CountRecorded(UINT message) {
    return static_cast<int>(
        std::count_if(RecordedMessages().begin(), RecordedMessages().end(),
                      [message](const auto& m) { return m.message == message; }));
}

const char* TestClassName() {
    return "RecordingWindow";
}

TestWindow CreateTestWindow(DWORD style, int width, int height) {
    auto* instance = reinterpret_cast<HINSTANCE>(static_cast<UINT_PTR>(0x7000 + ++instanceCounter));
    WNDCLASSA windowClass{CS_HREDRAW | CS_VREDRAW,
                          RecordingProc,
                          0,
                          0,
                          instance,
                          nullptr,
                          LoadCursorA(nullptr, IDC_CROSS),
                          static_cast<HBRUSH>(GetStockObject(DKGRAY_BRUSH)),
                          nullptr,
                          TestClassName()};
    RegisterClassA(&windowClass);
    RecordedMessages().clear();
    HWND window = CreateWindowExA(0, TestClassName(), "Test", style, 0, 0, width, height, nullptr,
                                  nullptr, instance, nullptr);
    // The window is null when creation was refused; callers check it.
    return {instance, window};
}
