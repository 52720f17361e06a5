// The entry routine: register the class, create and show the main window,
// run the message loop.
#include "shell/win_main.h"

#include "shell/app_state.h"
#include "shell/main_window.h"

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int) {
    // First: the window's creation message needs it.
    appState.appInstance = instance;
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
    if (RegisterClassA(&windowClass) == 0) {
        MessageBoxA(nullptr, "Error - can't register window class...\rProgram terminated", "Error",
                    MB_ICONERROR);
        return 0;
    }

    // 400 by 400 is the whole window; without a sizing border it cannot change.
    appState.mainWindow =
        CreateWindowExA(WS_EX_DLGMODALFRAME, "MinimalApp", "Game \"Dalvenor\" (QRX 6.1)",
                        WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX, 0, 0, 400, 400, nullptr, nullptr,
                        instance, nullptr);
    ShowWindow(appState.mainWindow, SW_SHOWNORMAL);

    MSG msg;
    while (GetMessageA(&msg, nullptr, 0, 0)) {
        TranslateMessage(&msg);
        DispatchMessageA(&msg);
    }
    return 0;
}
