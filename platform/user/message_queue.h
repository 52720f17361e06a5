// The thread's one message queue, and the nested loops that modal boxes and
// dialogs run on it.
#pragma once

#include "platform/win32.h"

#include <functional>

// Appends a posted message, stamped with the current time and cursor position.
void PostToQueue(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

// A modal loop: dispatches messages of every window until finished() holds.
// A WM_QUIT ends it early and stays queued for the outer loop; false then.
bool RunModalLoop(const std::function<bool()>& finished);

// Dispatches whatever is queued or due (posted messages, then paints) after
// letting Qt deliver its pending events, without waiting; false when a WM_QUIT
// is queued (it stays queued).
bool DispatchPendingMessages();
