// Qt events become Win32 messages here. Input is posted, never sent, so no
// window procedure runs inside a Qt event handler; input to a disabled window
// is dropped.
#include "platform/user/window_widgets.h"

#include "platform/gdi/bitmap_pixels.h"
#include "platform/user/message_queue.h"
#include "platform/user/window_registry.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QImage>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>

#include <cmath>

namespace {

// Bits of a mouse message's wParam; several may be set at once.
constexpr WPARAM kMkLeftButton = 0x0001;
constexpr WPARAM kMkRightButton = 0x0002;
constexpr WPARAM kMkShift = 0x0004;
constexpr WPARAM kMkControl = 0x0008;
constexpr WPARAM kMkMiddleButton = 0x0010;
constexpr WPARAM kSizeRestored = 0;
constexpr WPARAM kSizeMinimized = 1;

// Qt's buttons() on a release no longer includes the button let go, so its up message comes
// without that bit. A left press with Control held gives 0x0001 | 0x0008 = 0x0009.
WPARAM KeyState(const QSinglePointEvent* event) {
    WPARAM state = 0;
    if (event->buttons() & Qt::LeftButton) state |= kMkLeftButton;
    if (event->buttons() & Qt::RightButton) state |= kMkRightButton;
    if (event->buttons() & Qt::MiddleButton) state |= kMkMiddleButton;
    if (event->modifiers() & Qt::ShiftModifier) state |= kMkShift;
    if (event->modifiers() & Qt::ControlModifier) state |= kMkControl;
    return state;
}

// Under a scale factor Qt hands widgets mouse positions rounded to the
// nearest logical pixel; the window's own event, which an application filter
// sees just before, still holds the exact one.
class ExactPointer : public QObject {
  public:
    // The exact screen position of the widget's pointer event, in logical pixels.
    QPointF GlobalPosition(const QSinglePointEvent* event) const {
        // The stored position is used only if it rounds to the same pixel as this event: (100.4,
        // 50.6) serves an event at (100, 51). Otherwise it belongs to another event and the
        // rounded one stands.
        const QPointF rounded = event->globalPosition();
        return last_.toPoint() == rounded.toPoint() ? last_ : rounded;
    }

  protected:
    bool eventFilter(QObject* object, QEvent* event) override {
        const QEvent::Type type = event->type();
        // The filter sees events for widgets too, and theirs are already rounded; only a QWindow's
        // event has the exact position. The type check makes the cast below valid.
        if (object->isWindowType() &&
            (type == QEvent::MouseMove || type == QEvent::MouseButtonPress ||
             type == QEvent::MouseButtonRelease || type == QEvent::Enter)) {
            last_ = static_cast<const QSinglePointEvent*>(event)->globalPosition();
        }
        // False lets the event go on to its receiver; the filter only watches.
        return false;
    }

  private:
    // Far off any screen, so no real event matches before the first one is stored.
    QPointF last_{-1e9, -1e9};
};

// One filter for the application, made with its first client widget.
ExactPointer& TheExactPointer() {
    // The application owns the filter and deletes it; the QPointer then turns null, and a later
    // application object gets a new one.
    static QPointer<ExactPointer> pointer;
    if (pointer == nullptr) {
        pointer = new ExactPointer;
        pointer->setParent(QCoreApplication::instance());
        QCoreApplication::instance()->installEventFilter(pointer);
    }
    return *pointer;
}

} // namespace

LPARAM PackPoint(int x, int y) {
    // Going through 16 unsigned bits keeps a negative x from spilling its sign into the high word:
    // (-1, 2) packs to 0x0002FFFF.
    return static_cast<LPARAM>(static_cast<std::uint16_t>(x) |
                               (static_cast<std::uint32_t>(static_cast<std::uint16_t>(y)) << 16));
}

ClientWidget::ClientWidget(HWND window, QWidget* parent) : QWidget(parent), window_(window) {
    // Installs the filter if need be, so the application object must exist before the first client
    // widget.
    TheExactPointer();
    // Without tracking, Qt reports moves only while a button is held.
    setMouseTracking(true);
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void ClientWidget::paintEvent(QPaintEvent*) {
    const WindowRecord* w = FindWindowRecord(window_);
    if (w == nullptr || w->surface == nullptr) return;
    BitmapPixels p = GetBitmapPixels(w->surface);
    if (p.pixels == nullptr) return;
    // QImage wraps these pixels without copying them, so it must be drawn before they can change
    // or be replaced.
    QImage image(reinterpret_cast<const uchar*>(p.pixels), p.width, p.height, p.width * 4,
                 QImage::Format_RGB32);
    QPainter(this).drawImage(0, 0, image);
}

void ClientWidget::PostMouse(UINT message, QSinglePointEvent* event) {
    if (!AcceptsInput(window_)) return;
    // A position inside a logical pixel is that pixel's: rounded down.
    const QPointF at = TheExactPointer().GlobalPosition(event) - QPointF(mapToGlobal(QPoint(0, 0)));
    // floor, not a plain cast: a pointer at -0.5 lies in pixel -1, while truncation would put it
    // in pixel 0.
    PostToQueue(
        window_, message, KeyState(event),
        PackPoint(static_cast<int>(std::floor(at.x())), static_cast<int>(std::floor(at.y()))));
}

void ClientWidget::mouseMoveEvent(QMouseEvent* event) {
    PostMouse(WM_MOUSEMOVE, event);
}

void ClientWidget::enterEvent(QEnterEvent* event) {
    PostMouse(WM_MOUSEMOVE, event);
}

void ClientWidget::mousePressEvent(QMouseEvent* event) {
    // The middle button sends no message of its own; it shows only as a bit in the wParam of
    // others.
    if (event->button() == Qt::LeftButton) PostMouse(WM_LBUTTONDOWN, event);
    if (event->button() == Qt::RightButton) PostMouse(WM_RBUTTONDOWN, event);
}

void ClientWidget::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) PostMouse(WM_LBUTTONUP, event);
    if (event->button() == Qt::RightButton) PostMouse(WM_RBUTTONUP, event);
}

FrameWidget::FrameWidget(HWND window, QWidget* owner)
    : QWidget(owner, Qt::Window), window_(window), client_(new ClientWidget(window, this)) {}

// The frame takes ownership and deletes the bar it replaces; null just removes the menu.
void FrameWidget::SetMenuBar(QMenuBar* menuBar) {
    delete menuBar_;
    menuBar_ = menuBar;
    if (menuBar_ != nullptr) {
        menuBar_->setParent(this);
        // setParent hides a widget, so the bar has to be shown again.
        menuBar_->show();
    }
    Arrange();
}

// A 300 pixel frame with a 22 pixel bar leaves 278; a bar taller than the frame leaves 0.
int FrameWidget::ClientHeight(int frameHeight) const {
    int menuHeight = menuBar_ != nullptr ? menuBar_->sizeHint().height() : 0;
    return std::max(0, frameHeight - menuHeight);
}

void FrameWidget::Arrange() {
    // Equals the bar's height, but is capped at the frame's, so the client height never goes
    // negative.
    int top = height() - ClientHeight(height());
    if (menuBar_ != nullptr) menuBar_->setGeometry(0, 0, width(), top);
    client_->setGeometry(0, top, width(), height() - top);
}

void FrameWidget::resizeEvent(QResizeEvent*) {
    Arrange();
}

void FrameWidget::closeEvent(QCloseEvent* event) {
    // The window procedure decides: DefWindowProcA destroys the window.
    event->ignore();
    if (AcceptsInput(window_)) PostToQueue(window_, WM_CLOSE, 0, 0);
}

void FrameWidget::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    if (event->type() != QEvent::WindowStateChange) return;
    bool wasMinimized =
        static_cast<QWindowStateChangeEvent*>(event)->oldState() & Qt::WindowMinimized;
    if (isMinimized()) {
        // Sent without an AcceptsInput check: a size change is not input, so disabled windows hear
        // of it too.
        PostToQueue(window_, WM_SIZE, kSizeMinimized, 0);
    } else if (wasMinimized) {
        // Only a return from the minimized state gets here. The whole client area is marked for
        // repainting, and the message carries the client size, not the frame's.
        InvalidateRect(window_, nullptr, TRUE);
        PostToQueue(window_, WM_SIZE, kSizeRestored,
                    PackPoint(client_->width(), client_->height()));
    }
}
