// The right-click handler: appends the clicked node, enables the compose
// command from the third node on and runs the modal value dialog for it.
// Warning boxes refuse a click beyond the node limit and one on a node.
#include "shell/node_insertion.h"

#include "common/words.h"
#include "entry/dialog_template.h"
#include "entry/value_dialog.h"
#include "shell/compose.h"
#include "state/app_state.h"

#include <cstdint>
#include <string>

namespace {

constexpr int kComposeThreshold = 3;
constexpr std::uint32_t kValueDialogStyle = WS_VISIBLE | WS_CAPTION | DS_SETFONT; // 0x10C00040

// The node at exactly (x, y); 0 when there is none.
std::int32_t FindNodeAt(float x, float y) {
    const AppState& s = appState;
    for (std::int32_t i = 1; i <= s.nodeCount; ++i)
        if (s.nodeX[i] == x && s.nodeY[i] == y) return i;
    return 0;
}

} // namespace

LRESULT InsertNodeAtClick(HWND hwnd, WPARAM, LPARAM lParam) {
    AppState& s = appState;
    if (s.nodeCount >= kMaxNodes) {
        MessageBoxA(hwnd, "Maximal number of points for this demo (30) was achieved... ", "Warning",
                    MB_OK);
        return 0;
    }
    // Client coordinates are signed 16-bit halves of the parameter.
    const auto parameter = static_cast<std::uint32_t>(lParam);
    const float x = static_cast<std::int16_t>(LowWord(parameter));
    const float y = static_cast<std::int16_t>(HighWord(parameter) & 0xFFFFu);
    // A second node on the same pixel would make every later triangulation
    // fail, and nodes cannot be removed.
    if (const std::int32_t j = FindNodeAt(x, y); j != 0) {
        const std::string text =
            "Point # " + std::to_string(j) + " is already at this position... ";
        MessageBoxA(hwnd, text.c_str(), "Warning", MB_OK);
        return 0;
    }
    ++s.nodeCount;
    s.nodeX[s.nodeCount] = x;
    s.nodeY[s.nodeCount] = y;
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
