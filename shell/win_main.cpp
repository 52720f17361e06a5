// The entry routine: register the class, create and show the main window,
// run the message loop.
#include "shell/win_main.h"

#include "render/renderer_messages.h"
#include "shell/main_window.h"
#include "state/app_state.h"

// Starts the program and keeps it running until its window is destroyed. WinMain registers the
// class, creates and shows the window, then dispatches messages to MainWindowProc, whose
// WM_DESTROY case posts the quit message that ends the loop. Registration must come first, because
// creation finds the class by its name and the WM_CREATE handler reads the stored instance.
ATOM RegisterMainWindowClass(HINSTANCE instance) {
    // First: the window's creation message needs it.
    appState.appInstance = instance;
    SetRendererMessageBox(MessageBoxA);
    // Covers the status bar and tooltip classes, whose controls are created during WM_CREATE.
    INITCOMMONCONTROLSEX controls{sizeof(INITCOMMONCONTROLSEX), ICC_WIN95_CLASSES};
    InitCommonControlsEx(&controls);

    WNDCLASSA windowClass{CS_HREDRAW | CS_VREDRAW,
                          MainWindowProc,
                          0,
                          0,
                          instance,
                          LoadIconA(nullptr, IDI_APPLICATION),
                          LoadCursorA(nullptr, IDC_CROSS),
                          static_cast<HBRUSH>(GetStockObject(DKGRAY_BRUSH)),
                          nullptr,
                          "MinimalApp"};
    return RegisterClassA(&windowClass);
}

HWND CreateMainWindow(HINSTANCE instance, int width, int height) {
    // WM_CREATE is handled inside this call, before the assignment, so that handler has to use its
    // own hwnd.
    appState.mainWindow =
        CreateWindowExA(kMainWindowExStyle, "MinimalApp", "Game \"Dalvenor\" (QRX 6.1)",
                        kMainWindowStyle, 0, 0, width, height, nullptr, nullptr, instance, nullptr);
    return appState.mainWindow;
}

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int) {
    if (RegisterMainWindowClass(instance) == 0) {
        MessageBoxA(nullptr, "Error - can't register window class...\rProgram terminated", "Error",
                    MB_ICONERROR);
        return 0;
    }
    CreateMainWindow(instance, kMainWindowWidth, kMainWindowHeight);
    ShowWindow(appState.mainWindow, SW_SHOWNORMAL);

    MSG msg;
    // The result is 0 for WM_QUIT, which therefore is not dispatched.
    while (GetMessageA(&msg, nullptr, 0, 0)) {
        TranslateMessage(&msg);
        DispatchMessageA(&msg);
    }
    return 0;
}
