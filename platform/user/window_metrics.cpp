// Window sizes for a wanted client size. No window manager frames our
// windows, so a top-level window is its client area plus, with a menu, one
// line of menu bar as the real bar lays it out.
#include "platform/win32.h"

#include <QMenuBar>

BOOL WINAPI AdjustWindowRectEx(RECT* rect, DWORD style, BOOL menu, DWORD) {
    if (rect == nullptr) return FALSE;
    if (menu && (style & WS_CHILD) == 0) {
        // Text items are all of one height: one of them stands for any line.
        QMenuBar bar;
        bar.setNativeMenuBar(false);
        bar.addAction(QStringLiteral("M"));
        rect->top -= bar.sizeHint().height();
    }
    return TRUE;
}
