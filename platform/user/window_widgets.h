// The Qt widgets behind application windows: a frame for a top-level window
// (menu bar above the client area) and the client area, which shows the
// window's surface and turns Qt input into queued messages.
#pragma once

#include "platform/win32.h"

#include <QWidget>

class QMenuBar;
class QSinglePointEvent;

class ClientWidget : public QWidget {
  public:
    ClientWidget(HWND window, QWidget* parent);

  protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    // Win32 reports a pointer that comes into the window as a mouse move; X
    // may report only the entering.
    void enterEvent(QEnterEvent* event) override;

  private:
    void PostMouse(UINT message, QSinglePointEvent* event);
    HWND window_;
};

class FrameWidget : public QWidget {
  public:
    FrameWidget(HWND window, QWidget* owner);
    ClientWidget* Client() const { return client_; }
    QMenuBar* MenuBar() const { return menuBar_; }
    void SetMenuBar(QMenuBar* menuBar);
    // Height of the client area for a frame of the given height.
    int ClientHeight(int frameHeight) const;
    // Menu bar on top, client area below; run whenever either changes.
    void Arrange();

  protected:
    void resizeEvent(QResizeEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void changeEvent(QEvent* event) override;

  private:
    HWND window_;
    ClientWidget* client_;
    QMenuBar* menuBar_ = nullptr;
};

// lParam of a mouse message: x in the low word, y in the high word, both as
// 16-bit two's complement.
LPARAM PackPoint(int x, int y);
