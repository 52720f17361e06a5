// The system's cursors and icons, and the cursor position.
#include "platform/user/cursors_and_icons.h"

#include "platform/kernel/refused_call.h"

#include <QCursor>

namespace {

HCURSOR__ arrowCursor{Qt::ArrowCursor};
HCURSOR__ crossCursor{Qt::CrossCursor};
HICON__ applicationIcon{QStyle::SP_DesktopIcon};

// The system's cursors and icons are numbered (MAKEINTRESOURCEA): a number
// not served here is a refusal, a name given as text names none of them.
void ReportUnservedResource(const char* call, LPCSTR name) {
    const auto number = reinterpret_cast<UINT_PTR>(name);
    if (number <= 0xFFFF) ReportRefusedCall(call, "name", static_cast<std::int64_t>(number));
}

} // namespace

HCURSOR WINAPI LoadCursorA(HINSTANCE instance, LPCSTR name) {
    // The program's modules carry no cursor resources of their own.
    if (instance != nullptr) return nullptr;
    if (name == IDC_ARROW) return &arrowCursor;
    if (name == IDC_CROSS) return &crossCursor;
    ReportUnservedResource("LoadCursorA", name);
    return nullptr;
}

HICON WINAPI LoadIconA(HINSTANCE instance, LPCSTR name) {
    if (instance != nullptr) return nullptr;
    if (name == IDI_APPLICATION) return &applicationIcon;
    ReportUnservedResource("LoadIconA", name);
    return nullptr;
}

BOOL WINAPI GetCursorPos(POINT* point) {
    if (point == nullptr) return FALSE;
    QPoint p = QCursor::pos();
    *point = {p.x(), p.y()};
    return TRUE;
}
