// The value dialog: placed on the new node, it accepts only a text that reads
// as a real number, then stores it and adds the node's point tool.
#include "entry/value_dialog.h"

#include "common/words.h"
#include "platform/text/free_format.h"
#include "state/app_state.h"

#include <algorithm>
#include <string_view>

using namespace std::literals;

namespace {

constexpr int kValueTextLength = 100;
constexpr int kDialogWidth = 150;
constexpr int kDialogHeight = 80;
constexpr int kToolIdOffset = 10;
constexpr int kToolHalfSize = 5;

// Node positions are whole numbers held as reals.
POINT NodePosition() {
    return {static_cast<LONG>(appState.nodeX[appState.nodeCount]),
            static_cast<LONG>(appState.nodeY[appState.nodeCount])};
}

void PlaceDialogAndCreateControls(HWND dialog) {
    POINT corner = NodePosition();
    ClientToScreen(appState.mainWindow, &corner);
    // The outer frame's top-left lands on the node, whatever the template said.
    MoveWindow(dialog, corner.x, corner.y, kDialogWidth, kDialogHeight, TRUE);
    // No ES_AUTOHSCROLL: the field takes no more characters than fit its width.
    appState.valueEdit =
        CreateWindowExA(WS_EX_STATICEDGE, "edit", "", WS_CHILD | WS_VISIBLE | WS_BORDER, 5, 5, 135,
                        20, dialog, nullptr, appState.appInstance, nullptr);
    const auto instance = reinterpret_cast<HINSTANCE>(GetWindowLongPtrA(dialog, GWLP_HINSTANCE));
    CreateWindowExA(0, "button", "OK", WS_CHILD | WS_VISIBLE, 5, 30, 135, 22, dialog,
                    reinterpret_cast<HMENU>(static_cast<UINT_PTR>(IDOK)), instance, nullptr);
}

void RegisterPointTool(float value) {
    const POINT node = NodePosition();
    appState.lastToolRect = {node.x - kToolHalfSize, node.y - kToolHalfSize, node.x + kToolHalfSize,
                             node.y + kToolHalfSize};
    appState.toolInfo.rect = appState.lastToolRect;
    appState.toolInfo.uId = static_cast<UINT_PTR>(appState.nodeCount + kToolIdOffset);
    // Two lines in the multi-line balloon; the NUL ends the control's text.
    int status = 0;
    WriteFreeFormatRecord({appState.tipText.Data(), kTipTextLength},
                          {TextItem("Point #"), IntegerItem(appState.nodeCount), TextItem("\r"),
                           TextItem(" Parameter value ="), RealItem(value), TextItem("\0"sv)},
                          status);
    appState.toolInfo.lpszText = appState.tipText.Data();
    appState.toolInfo.lParam = 0;
    SendMessageA(appState.tooltipWindow, TTM_ADDTOOLA, 0,
                 reinterpret_cast<LPARAM>(&appState.toolInfo));
}

void AcceptValue(HWND dialog) {
    char text[kValueTextLength];
    std::fill(text, text + kValueTextLength, ' ');
    const int length = GetWindowTextA(appState.valueEdit, text, kValueTextLength);
    // The reader sees the typed text followed by blanks and no terminator.
    std::fill(text + std::max(length, 0), text + kValueTextLength, ' ');
    if (length <= 0) {
        MessageBoxA(dialog, "Sorry, but you forgot to insert value...", "Error",
                    MB_OK | MB_ICONERROR);
        return;
    }
    float value = 0.0f;
    int status = 0;
    ReadFreeFormatReal({text, kValueTextLength}, value, status);
    if (status != 0) {
        MessageBoxA(dialog, "Check your input, please...", "Error", MB_OK | MB_ICONERROR);
        return;
    }
    appState.nodeValue[appState.nodeCount] = value;
    RegisterPointTool(value);
    EndDialog(dialog, 0);
    SetActiveWindow(appState.mainWindow);
}

} // namespace

INT_PTR CALLBACK ValueDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM) {
    if (message == WM_INITDIALOG) {
        PlaceDialogAndCreateControls(dialog);
        return TRUE;
    }
    // Only OK (or Enter) leads out: Esc and close requests come as id 2 and are ignored.
    if (message == WM_COMMAND && LowWord(static_cast<std::uint32_t>(wParam)) == IDOK) {
        AcceptValue(dialog);
        return TRUE;
    }
    return FALSE;
}
