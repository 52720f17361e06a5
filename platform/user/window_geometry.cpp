// Window geometry: client and window rectangles, client-to-screen mapping,
// the window size for a wanted client size, and moving and sizing. Win32
// places and sizes a top-level window by its outer frame; Qt sizes the client
// area and places the frame. No window manager frames our windows, so a
// top-level window is its client area plus, with a menu, one line of menu bar.
#include "platform/user/window_registry.h"

#include <QMenuBar>
#include <QWidget>

#include <algorithm>

BOOL WINAPI GetClientRect(HWND window, RECT* rect) {
    WindowRecord* w = FindWindowRecord(window);
    if (w == nullptr || rect == nullptr) return FALSE;
    *rect = {0, 0, 0, 0};
    if (w->client != nullptr) *rect = {0, 0, w->client->width(), w->client->height()};
    return TRUE;
}

BOOL WINAPI GetWindowRect(HWND window, RECT* rect) {
    WindowRecord* w = FindWindowRecord(window);
    if (w == nullptr || rect == nullptr || w->widget == nullptr) return FALSE;
    QRect r = w->widget->isWindow()
                  ? w->widget->frameGeometry()
                  : QRect(w->widget->mapToGlobal(QPoint(0, 0)), w->widget->size());
    *rect = {r.left(), r.top(), r.left() + r.width(), r.top() + r.height()};
    return TRUE;
}

BOOL WINAPI ClientToScreen(HWND window, POINT* point) {
    QWidget* client = FindClientWidget(window);
    if (client == nullptr || point == nullptr) return FALSE;
    QPoint p = client->mapToGlobal(QPoint(point->x, point->y));
    *point = {p.x(), p.y()};
    return TRUE;
}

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
