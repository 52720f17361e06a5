// The system's cursors and icons, and the cursor position.
#include "platform/user/cursors_and_icons.h"

#include <QCursor>

namespace {

HCURSOR__ arrowCursor{Qt::ArrowCursor};
HCURSOR__ crossCursor{Qt::CrossCursor};
HICON__ applicationIcon{QStyle::SP_DesktopIcon};

} // namespace

HCURSOR WINAPI LoadCursorA(HINSTANCE instance, LPCSTR name) {
    // The program's modules carry no cursor resources of their own.
    if (instance != nullptr) return nullptr;
    if (name == IDC_ARROW) return &arrowCursor;
    if (name == IDC_CROSS) return &crossCursor;
    return nullptr;
}

HICON WINAPI LoadIconA(HINSTANCE instance, LPCSTR name) {
    if (instance != nullptr || name != IDI_APPLICATION) return nullptr;
    return &applicationIcon;
}

BOOL WINAPI GetCursorPos(POINT* point) {
    if (point == nullptr) return FALSE;
    QPoint p = QCursor::pos();
    *point = {p.x(), p.y()};
    return TRUE;
}
