// Runs the real WinMain inside a test: once the main window has painted, a
// script runs inside the program's own message loop; then the window is
// asked to close, as a user would. Also what the script reads back.
#pragma once

#include "platform/win32.h"

#include <QImage>

#include <cstdint>
#include <functional>
#include <vector>

// WinMain's result. Each run uses a fresh instance handle, so the class
// registers anew.
int RunProgram(const std::function<void(HWND mainWindow)>& script);

// The client area as the window shows it, status bar included.
QImage ShownClientArea(HWND window);

// The back buffer's pixels, 0xFFRRGGBB, row-major.
std::vector<std::uint32_t> BackBufferPixels();
