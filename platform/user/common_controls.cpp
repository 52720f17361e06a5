// Registration of the common controls and the status bar's creation call.
#include "platform/user/controls.h"
#include "platform/user/status_bar.h"
#include "platform/user/tooltip.h"

namespace {

constexpr DWORD kBarClasses = 0x00000004; // ICC_BAR_CLASSES: status bar, tooltips

} // namespace

BOOL WINAPI InitCommonControlsEx(const INITCOMMONCONTROLSEX* controls) {
    if (controls == nullptr || controls->dwSize != sizeof(INITCOMMONCONTROLSEX)) return FALSE;
    RegisterControlClasses();
    if (controls->dwICC & kBarClasses) {
        // A second call finds them registered already, which is no failure.
        RegisterPredefinedClass(StatusBarClass());
        RegisterPredefinedClass(TooltipClass());
    }
    return TRUE;
}

HWND WINAPI CreateStatusWindowA(LONG style, LPCSTR text, HWND parent, UINT id) {
    return CreateWindowExA(0, "msctls_statusbar32", text, static_cast<DWORD>(style), 0, 0, 0, 0,
                           parent, reinterpret_cast<HMENU>(static_cast<UINT_PTR>(id)), nullptr,
                           nullptr);
}
