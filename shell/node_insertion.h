// The right-click handler: appends a node and asks for its value.
#pragma once

#include "platform/win32.h"

// Refuses the click once kMaxNodes nodes exist; returns 0 as the handler's result.
LRESULT InsertNodeAtClick(HWND hwnd, WPARAM wParam, LPARAM lParam);
