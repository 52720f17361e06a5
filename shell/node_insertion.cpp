// The right-click handler: appends the clicked node, enables the compose
// command from the third node on and runs the modal value dialog for it.
#include "shell/node_insertion.h"

#include "common/words.h"
#include "entry/dialog_template.h"
#include "entry/value_dialog.h"
#include "shell/main_window.h"
#include "state/app_state.h"

#include <cstdint>

namespace {

constexpr int kComposeThreshold = 3;
constexpr std::uint32_t kValueDialogStyle = WS_VISIBLE | WS_CAPTION | DS_SETFONT; // 0x10C00040

} // namespace

LRESULT InsertNodeAtClick(HWND hwnd, WPARAM, LPARAM lParam) {
    AppState& s = appState;
    if (s.nodeCount >= kMaxNodes) {
        MessageBoxA(hwnd, "Maximal number of points for this demo (30) was achieved... ", "Warning",
                    MB_OK);
        return 0;
    }
    ++s.nodeCount;
    // Client coordinates are signed 16-bit halves of the parameter.
    const auto parameter = static_cast<std::uint32_t>(lParam);
    s.nodeX[s.nodeCount] = static_cast<std::int16_t>(LowWord(parameter));
    s.nodeY[s.nodeCount] = static_cast<std::int16_t>(HighWord(parameter) & 0xFFFFu);
    InvalidateRect(hwnd, nullptr, TRUE);
    if (s.nodeCount >= kComposeThreshold) {
        EnableMenuItem(s.mainMenu, kComposeCommandId, MF_BYCOMMAND | MF_ENABLED);
        DrawMenuBar(hwnd);
    }
    std::uint32_t style = kValueDialogStyle;
    std::int32_t result = 0;
    RunInMemoryDialog(s.appInstance, hwnd, style, 0, 0, 0, 100, 100, "Define value...", 16,
                      "Courier", 8, 8, ValueDialogProc, 0, result);
    return 0;
}
