// The main window procedure: creation of the menu, status bar, tooltip
// control and back buffer; painting from the back buffer with the overlay on
// top; the tooltip relay.
#include "shell/main_window.h"

#include "common/words.h"
#include "shell/compose.h"
#include "shell/node_insertion.h"
#include "shell/node_marks.h"
#include "state/app_state.h"

#include <cstdint>

namespace {

// Level 1 (the lowest value) first; 8-bit colours in the high byte.
constexpr LevelColour kLevelColours[kLevelCapacity] = {
    {0xFF00, 0x0000, 0x0000, 0}, {0xFF00, 0x6000, 0x6000, 0}, {0x0000, 0x0000, 0xFF00, 0},
    {0x6000, 0x6000, 0xFF00, 0}, {0xFF00, 0x0000, 0xFF00, 0}, {0xFF00, 0xFF00, 0x0000, 0},
    {0x0000, 0xFF00, 0xFF00, 0},
};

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
void CreateBackBuffer(HWND hwnd) {
    AppState& s = appState;
    s.windowDC = GetDC(hwnd);
    GetClientRect(hwnd, &s.clientRect);
    s.backBuffer = CreateCompatibleDC(s.windowDC);
    SelectObject(s.backBuffer,
                 CreateCompatibleBitmap(s.windowDC, s.clientRect.right, s.clientRect.bottom));
    HBRUSH black = CreateSolidBrush(MakeColour(0, 0, 0));
    FillRect(s.backBuffer, &s.clientRect, black);
    DeleteObject(black);
    ReleaseDC(hwnd, s.windowDC);
}

// World coordinates are client pixels: the renderer's mapping is the identity.
void SetUpDrawing() {
    AppState& s = appState;
    s.worldLeft = 0.0f;
    s.worldRight = static_cast<float>(s.clientRect.right);
    s.worldBottom = static_cast<float>(s.clientRect.bottom);
    s.worldTop = 0.0f;
    s.viewRect = {0, 0, s.clientRect.right, s.clientRect.bottom};
    s.levelCount = kLevelCapacity;
    for (int k = 1; k <= kLevelCapacity; ++k) s.levelColours[k] = kLevelColours[k - 1];
    s.nodeCount = 0;
    s.triangleCount = 0;
}

void Paint(HWND hwnd) {
    AppState& s = appState;
    PAINTSTRUCT paint;
    s.windowDC = BeginPaint(hwnd, &paint);
    // The whole buffer, whatever the update region.
    BitBlt(s.windowDC, 0, 0, s.clientRect.right, s.clientRect.bottom, s.backBuffer, 0, 0, SRCCOPY);
    if (s.nodeCount != 0) {
        DrawNodeMarkers(s.windowDC);
        if (s.triangleCount > 0) {
            DrawMeshOutline(s.windowDC, s.nodeX, s.nodeY, s.meshTriangles, s.triangleCount,
                            MakeColour(-16, -16, -16));
        }
    }
    EndPaint(hwnd, &paint);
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
        CreateBackBuffer(hwnd);
        SetUpDrawing();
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
