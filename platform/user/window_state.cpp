// Enabling and activating windows, and a window's instance handle.
#include "platform/kernel/refused_call.h"
#include "platform/user/window_registry.h"

#include <QApplication>
#include <QWidget>

namespace {

constexpr DWORD kErrorInvalidWindowHandle = 1400;
constexpr DWORD kErrorInvalidIndex = 1413;

} // namespace

BOOL WINAPI EnableWindow(HWND window, BOOL enable) {
    WindowRecord* w = FindWindowRecord(window);
    if (w == nullptr) return FALSE;
    // Taken before the flag is overwritten: the result tells the previous state, so enabling a
    // disabled window returns TRUE, and so does disabling it a second time.
    const bool wasDisabled = !w->enabled;
    w->enabled = enable != FALSE;
    // Qt hands input straight to a control's widget. A disabled top-level
    // window keeps its look; the layer drops its input.
    if ((w->style & WS_CHILD) != 0 && w->widget != nullptr) w->widget->setEnabled(w->enabled);
    return wasDisabled ? TRUE : FALSE;
}

BOOL WINAPI IsWindowEnabled(HWND window) {
    const WindowRecord* w = FindWindowRecord(window);
    return w != nullptr && w->enabled ? TRUE : FALSE;
}

// Active windows that have no record, such as ones Qt opens itself, give null.
HWND WINAPI GetActiveWindow() {
    const QWidget* active = QApplication::activeWindow();
    if (active == nullptr) return nullptr;
    for (const WindowRecord* w : ListWindowRecords()) {
        if (w->widget == active) return w->handle;
    }
    return nullptr;
}

HWND WINAPI SetActiveWindow(HWND window) {
    const WindowRecord* w = FindWindowRecord(window);
    if (w == nullptr || w->widget == nullptr) return nullptr;
    // Asked before the activation below, which may change the answer.
    const HWND previous = GetActiveWindow();
    // For a child this is the top-level window around it, since only top-level windows can be
    // activated.
    QWidget* topLevel = w->widget->window();
    topLevel->raise();
    topLevel->activateWindow();
    return previous;
}

LONG_PTR WINAPI GetWindowLongPtrA(HWND window, int index) {
    const WindowRecord* w = FindWindowRecord(window);
    if (w == nullptr) {
        SetLastError(kErrorInvalidWindowHandle);
        return 0;
    }
    // The instance handle is the one value served. Zero could also be a genuine instance, so each
    // failure sets the last error to tell them apart.
    if (index != GWLP_HINSTANCE) {
        ReportRefusedCall("GetWindowLongPtrA", "index", index);
        SetLastError(kErrorInvalidIndex);
        return 0;
    }
    return reinterpret_cast<LONG_PTR>(w->instance);
}
