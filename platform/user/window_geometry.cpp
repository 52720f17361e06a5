// Window geometry: client and window rectangles, client-to-screen mapping,
// the window size for a wanted client size, and moving and sizing. Win32
// places and sizes a top-level window by its outer frame; Qt sizes the client
// area and places the frame. No window manager frames our windows, so a
// top-level window is its client area plus, with a menu, one line of menu bar.
#include "platform/user/frame_hints.h"
#include "platform/user/window_registry.h"

#include <QAbstractNativeEventFilter>
#include <QCoreApplication>
#include <QEvent>
#include <QMenuBar>
#include <QWidget>

#include <algorithm>

namespace {

const QString kOuterPlacementName = QStringLiteral("outerPlacement");

// The outer rectangle that MoveWindow gave a top-level window. The frame is
// known only once the window manager has framed the window (without one,
// frame and client are the same), so the rectangle is applied again each
// time the frame's margins change: the client takes the rest of the size and
// the frame's top-left corner goes to the given place.
class OuterPlacement : public QObject, public QAbstractNativeEventFilter {
  public:
    explicit OuterPlacement(QWidget* window) : QObject(window), window_(window) {
        setObjectName(kOuterPlacementName);
        window->installEventFilter(this);
        QCoreApplication::instance()->installNativeEventFilter(this);
    }
    void Place(QRect outer) {
        outer_ = outer;
        Apply();
    }

  protected:
    // The manager says what its frame is in a property of the window, which
    // it may write after every event of the widget's own: its change is the
    // moment to apply the place. A manager that does not say is seen only
    // through Qt's frame geometry, whose margins often first show at the
    // paint that follows; that paint must not move the window under it, so
    // the new place is applied once it is done.
    bool nativeEventFilter(const QByteArray& eventType, void* event, qintptr*) override {
        if (IsFrameExtentsChange(eventType, event, window_)) ApplyIfMarginsChanged();
        return false;
    }
    bool eventFilter(QObject*, QEvent* event) override {
        const QEvent::Type type = event->type();
        if (type == QEvent::Show || type == QEvent::Move || type == QEvent::Resize ||
            type == QEvent::Paint)
            ApplyIfMarginsChanged();
        return false;
    }

  private:
    void ApplyIfMarginsChanged() {
        if (pending_ || Margins() == applied_) return;
        pending_ = true;
        QMetaObject::invokeMethod(
            this, [this] { Apply(); }, Qt::QueuedConnection);
    }
    // Qt's own margins change only with the window's next configure event,
    // which may come before the manager says what its frame is.
    QMargins QtMargins() const {
        const QRect frame = window_->frameGeometry(), client = window_->geometry();
        return {client.left() - frame.left(), client.top() - frame.top(),
                frame.right() - client.right(), frame.bottom() - client.bottom()};
    }
    QMargins Margins() const { return ManagerFrameExtents(window_).value_or(QtMargins()); }
    void Apply() {
        pending_ = false;
        window_->winId();
        applied_ = Margins();
        const QSize client(std::max(0, outer_.width() - applied_.left() - applied_.right()),
                           std::max(0, outer_.height() - applied_.top() - applied_.bottom()));
        if (window_->minimumSize() == window_->maximumSize()) {
            window_->setFixedSize(client);
        } else {
            window_->resize(client);
        }
        // move() places the frame by Qt's own margins: the client goes to
        // the place plus the manager's.
        const QMargins qt = QtMargins();
        window_->move(outer_.topLeft() +
                      QPoint(applied_.left() - qt.left(), applied_.top() - qt.top()));
    }
    QWidget* window_;
    QRect outer_;
    QMargins applied_;
    bool pending_ = false;
};

} // namespace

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
    if (widget->isWindow()) {
        auto* placement =
            widget->findChild<OuterPlacement*>(kOuterPlacementName, Qt::FindDirectChildrenOnly);
        if (placement == nullptr) placement = new OuterPlacement(widget);
        placement->Place(QRect(x, y, std::max(0, width), std::max(0, height)));
    } else {
        widget->setGeometry(x, y, std::max(0, width), std::max(0, height));
    }
    if (repaint) InvalidateRect(window, nullptr, TRUE);
    return TRUE;
}
