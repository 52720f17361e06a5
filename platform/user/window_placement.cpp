// Moving and sizing windows. Win32 places and sizes a top-level window by its
// outer frame; Qt sizes the client area and places the frame.
#include "platform/user/window_registry.h"

#include <QWidget>

#include <algorithm>

BOOL WINAPI MoveWindow(HWND window, int x, int y, int width, int height, BOOL repaint) {
    WindowRecord* w = FindWindowRecord(window);
    if (w == nullptr || w->widget == nullptr) return FALSE;
    QWidget* widget = w->widget;
    if (!widget->isWindow()) {
        widget->setGeometry(x, y, std::max(0, width), std::max(0, height));
    } else {
        // The frame is known once the window manager has framed the window;
        // without one, frame and client are the same.
        widget->winId();
        const QSize frame = widget->frameGeometry().size() - widget->size();
        const QSize client(std::max(0, width - frame.width()),
                           std::max(0, height - frame.height()));
        if (widget->minimumSize() == widget->maximumSize()) {
            widget->setFixedSize(client);
        } else {
            widget->resize(client);
        }
        widget->move(x, y);
    }
    if (repaint) InvalidateRect(window, nullptr, TRUE);
    return TRUE;
}
