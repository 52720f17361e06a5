// The program's entry routine, called once by the process start, and the two
// steps of it that make the main window.
#pragma once

#include "platform/win32.h"

// The whole window, frame and menu bar included.
constexpr int kMainWindowWidth = 400;
constexpr int kMainWindowHeight = 400;
// Without a sizing border the window keeps its size.
constexpr DWORD kMainWindowStyle = WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX;
constexpr DWORD kMainWindowExStyle = WS_EX_DLGMODALFRAME;

int WINAPI WinMain(HINSTANCE instance, HINSTANCE previousInstance, LPSTR commandLine,
                   int showCommand);

// Stores the instance in appState, routes the renderer's messages to
// MessageBoxA, initialises the common controls and registers the class
// "MinimalApp"; returns the class atom, 0 on failure.
ATOM RegisterMainWindowClass(HINSTANCE instance);

// Creates the main window, width by height as a whole, at the top-left
// corner, and stores it in appState.mainWindow. Not shown yet.
HWND CreateMainWindow(HINSTANCE instance, int width, int height);
