// The value dialog's surroundings for its tests: a main window, a tool
// recorder standing in for the tooltip control (or the real control), and
// the call that the node insertion makes.
#pragma once

#include "entry/dialog_template.h"
#include "entry/value_dialog.h"
#include "state/app_state.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

// Builds the state that the value dialog works on and runs the dialog against it. SetUp gives each
// test a new AppState with both windows; a test then calls PlaceNode, so that there is a current
// node, and RunValueDialog, which returns once the dialog has ended. The window procedures have no
// test object at hand, so they report through the globals addedTools and paintsWhileDisabled,
// which SetUp must clear.
inline const auto kInstance = reinterpret_cast<HINSTANCE>(static_cast<UINT_PTR>(0x7A00));
inline constexpr char kMainClass[] = "ValueTestMain";
inline constexpr char kRecorderClass[] = "ToolRecorder";

struct AddedTool {
    TOOLINFOA info;
    std::string text; // up to the NUL
};
inline std::vector<AddedTool> addedTools;
inline int paintsWhileDisabled = 0;

inline LRESULT CALLBACK MainProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    // Counts paints that arrive while the modal dialog keeps its owner disabled, which shows that
    // the dialog's loop still serves the main window.
    if (message == WM_PAINT && !IsWindowEnabled(window)) ++paintsWhileDisabled;
    return DefWindowProcA(window, message, wParam, lParam);
}

inline LRESULT CALLBACK ToolRecorderProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message != TTM_ADDTOOLA) return DefWindowProcA(window, message, wParam, lParam);
    const auto* info = reinterpret_cast<const TOOLINFOA*>(lParam);
    // The text is copied at once because lpszText points into the sender's buffer, which the next
    // node's tip overwrites.
    addedTools.push_back({*info, info->lpszText});
    return TRUE;
}

class ValueDialogFixture : public testing::Test {
  protected:
    void SetUp() override {
        appState = AppState{};
        const INITCOMMONCONTROLSEX controls{sizeof(INITCOMMONCONTROLSEX), ICC_WIN95_CLASSES};
        InitCommonControlsEx(&controls);
        const WNDCLASSA mainClass{0,       MainProc, 0,       0,       kInstance,
                                  nullptr, nullptr,  nullptr, nullptr, kMainClass};
        const WNDCLASSA recorderClass{0,       ToolRecorderProc, 0,       0,       kInstance,
                                      nullptr, nullptr,          nullptr, nullptr, kRecorderClass};
        RegisterClassA(&mainClass);
        RegisterClassA(&recorderClass);
        appState.appInstance = kInstance;
        appState.mainWindow = CreateWindowExA(0, kMainClass, "Main", WS_CAPTION | WS_VISIBLE, 30,
                                              40, 400, 400, nullptr, nullptr, kInstance, nullptr);
        ASSERT_NE(appState.mainWindow, nullptr);
        appState.tooltipWindow = CreateWindowExA(0, kRecorderClass, "", 0, 0, 0, 0, 0,
                                                 appState.mainWindow, nullptr, kInstance, nullptr);
        appState.toolInfo = {sizeof(TOOLINFOA), 0, appState.mainWindow, 0, {}, kInstance,
                             nullptr,           0};
        addedTools.clear();
        paintsWhileDisabled = 0;
    }
    void TearDown() override {
        // The tooltip window goes first: Windows destroys owned windows along with their owner,
        // which would leave this handle stale.
        DestroyWindow(appState.tooltipWindow);
        DestroyWindow(appState.mainWindow);
    }

    static void PlaceNode(int x, int y) {
        // Raised before it is used, so nodes count from 1 and the first one lies at index 1.
        ++appState.nodeCount;
        appState.nodeX[appState.nodeCount] = static_cast<float>(x);
        appState.nodeY[appState.nodeCount] = static_cast<float>(y);
    }

    // Opens the value dialog as the node insertion does.
    static std::int32_t RunValueDialog(DLGPROC procedure = ValueDialogProc) {
        std::uint32_t style = 0x10C00040;
        // A start value that no test expects, so a result left unwritten can't pass for 0.
        std::int32_t result = 1234;
        RunInMemoryDialog(appState.appInstance, appState.mainWindow, style, 0, 0, 0, 100, 100,
                          "Define value...", 16, "Courier", 8, 8, procedure, 0, result);
        return result;
    }
};
