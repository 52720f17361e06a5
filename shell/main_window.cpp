// The main window procedure: creation of the menu, status bar, tooltip
// control and the drawing core's back buffer; painting the core's picture;
// the compose command; the tooltip relay.
#include "shell/main_window.h"

#include "common/words.h"
#include "shell/client_area.h"
#include "shell/compose.h"
#include "shell/node_insertion.h"
#include "state/app_state.h"

#include <cstdint>

namespace {

void CreateMenuAndControls(HWND hwnd) {
    AppState& s = appState;
    s.mainMenu = CreateMenu();
    SetMenu(hwnd, s.mainMenu);
    AppendMenuA(s.mainMenu, MF_STRING | MF_GRAYED, kComposeCommandId,
                "Compose And Draw Mesh And Isoclines");
    DrawMenuBar(hwnd);

    s.statusBar =
        CreateStatusWindowA(WS_CHILD | WS_VISIBLE | SBARS_SIZEGRIP, "", hwnd, kStatusBarId);
    s.statusParts[1] = -1;
    SendMessageA(s.statusBar, SB_SETPARTS, 1, reinterpret_cast<LPARAM>(s.statusParts.Data()));
    SendMessageA(s.statusBar, SB_SETTEXTA, 0,
                 reinterpret_cast<LPARAM>("Use right mouse button to insert the point"));

    s.tooltipWindow =
        CreateTooltipWindow(0, WS_POPUP | TTS_BALLOON, CW_USEDEFAULT, CW_USEDEFAULT, kTooltipWidth,
                            kTooltipWidth, hwnd, nullptr, s.appInstance, nullptr);
    SendMessageA(s.tooltipWindow, TTM_SETMAXTIPWIDTH, 0, kTooltipWidth);

    // 44 bytes on a 32-bit build; wider pointers make the record larger.
    s.toolInfo.cbSize = sizeof(TOOLINFOA);
    s.toolInfo.hinst = s.appInstance;
    s.toolInfo.uFlags = 0;
    s.toolInfo.hwnd = hwnd;
}

// Taken after the menu is attached: the client area is what lies below it.
void SetUpClientArea(HWND hwnd) {
    AppState& s = appState;
    s.windowDC = GetDC(hwnd);
    GetClientRect(hwnd, &s.clientRect);
    SetUpDrawing(s.windowDC, s.clientRect.right, s.clientRect.bottom);
    ReleaseDC(hwnd, s.windowDC);
}

// The whole client area, whatever the update region.
void Paint(HWND hwnd) {
    PAINTSTRUCT paint;
    appState.windowDC = BeginPaint(hwnd, &paint);
    DrawClientArea(appState.windowDC);
    EndPaint(hwnd, &paint);
}

void ComposeAndDrawMesh(HWND hwnd) {
    if (ComposeMesh(hwnd) != 0)
        MessageBoxA(hwnd, kTriangulationErrorText, "Error", MB_OK);
    else
        InvalidateRect(hwnd, nullptr, TRUE);
}

// Paint copies the back buffer over the client area, so erasing first would
// only be painted over; a client area grown past the buffer is erased as usual.
bool BackBufferCoversClient(HWND hwnd) {
    RECT client;
    GetClientRect(hwnd, &client);
    return client.right <= appState.clientRect.right && client.bottom <= appState.clientRect.bottom;
}

// The control does not watch the window itself: it sees the mouse only here.
void RelayToTooltip(HWND hwnd, WPARAM wParam, LPARAM lParam) {
    MSG relayed{hwnd, WM_MOUSEMOVE, wParam, lParam, static_cast<DWORD>(GetMessageTime()), {}};
    GetCursorPos(&relayed.pt);
    SendMessageA(appState.tooltipWindow, TTM_RELAYEVENT, 0, reinterpret_cast<LPARAM>(&relayed));
}

} // namespace

HWND CreateTooltipWindow(DWORD exStyle, DWORD style, int x, int y, int width, int height,
                         HWND parent, HMENU menu, HINSTANCE instance, LPVOID param) {
    return CreateWindowExA(exStyle, TOOLTIPS_CLASSA, nullptr, style, x, y, width, height, parent,
                           menu, instance, param);
}

LRESULT CALLBACK MainWindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_CREATE:
        CreateMenuAndControls(hwnd);
        SetUpClientArea(hwnd);
        return 0;
    case WM_DESTROY:
        PostQuitMessage(0);
        return 0;
    case WM_SIZE:
        return 0;
    case WM_ERASEBKGND:
        if (BackBufferCoversClient(hwnd)) return 1;
        return DefWindowProcA(hwnd, message, wParam, lParam);
    case WM_PAINT:
        Paint(hwnd);
        return 0;
    case WM_COMMAND:
        if (LowWord(static_cast<std::uint32_t>(wParam)) == kComposeCommandId)
            ComposeAndDrawMesh(hwnd);
        return 0;
    case WM_MOUSEMOVE:
        RelayToTooltip(hwnd, wParam, lParam);
        return 0;
    case WM_RBUTTONDOWN:
        return InsertNodeAtClick(hwnd, wParam, lParam);
    default:
        return DefWindowProcA(hwnd, message, wParam, lParam);
    }
}
