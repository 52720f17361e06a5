// A window class for the window-layer tests whose procedure records every
// message it gets.
#pragma once

#include "platform/user/message_queue.h"
#include "platform/win32.h"
#include "tests/support/pump.h"

#include <QTest>

#include <vector>

struct RecordedMessage {
    HWND window;
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
};

// Messages of the recording class, oldest first.
std::vector<RecordedMessage>& RecordedMessages();
int CountRecorded(UINT message);

// The recording procedure; it paints its client area with paintColour
// (BeginPaint, FillRect, EndPaint) and hands the rest to DefWindowProcA.
// Returning -1 from WM_CREATE is switched on with failCreate.
extern COLORREF paintColour;
extern bool failCreate;

// Registers the recording class once per test (a fresh instance each time,
// so names never clash) and creates a visible top-level window of it.
struct TestWindow {
    HINSTANCE instance;
    HWND window;
};
TestWindow CreateTestWindow(DWORD style = WS_CAPTION | WS_SYSMENU | WS_VISIBLE, int width = 200,
                            int height = 150);
const char* TestClassName();
