// The main window: its procedure, the tooltip control's creation, and the
// fixed values of its status bar and tooltips.
#pragma once

#include "platform/win32.h"

constexpr UINT kStatusBarId = 10;
// Maximum tip width, and the width and height the control is created with.
constexpr int kTooltipWidth = 200;

LRESULT CALLBACK MainWindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);

HWND CreateTooltipWindow(DWORD exStyle, DWORD style, int x, int y, int width, int height,
                         HWND parent, HMENU menu, HINSTANCE instance, LPVOID param);
