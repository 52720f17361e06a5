// The right-click handler: appends a node and asks for its value.
#pragma once

#include "platform/win32.h"

// Refuses the click once kMaxNodes nodes exist, and a click on the pixel of
// an existing node, each with a warning box and nothing else changed;
// returns 0 as the handler's result.
LRESULT InsertNodeAtClick(HWND hwnd, WPARAM wParam, LPARAM lParam);
