// A safety net for tests that run a dialog which ignores close requests (the
// value dialog): at the timeout it closes any message box, ends every dialog
// still running and fails the test, instead of hanging the run.
#pragma once

#include "platform/user/window_registry.h"
#include "tests/support/modal_answer.h"

#include <gtest/gtest.h>

#include <QTimer>

constexpr INT_PTR kGuardResult = -99;

class ScopedDialogGuard {
  public:
    explicit ScopedDialogGuard(int timeoutMs = 15000) {
        timer_.setSingleShot(true);
        QObject::connect(&timer_, &QTimer::timeout, [] {
            CloseLeftoverModals();
            for (WindowRecord* w : ListWindowRecords()) {
                if (w->windowClass->name == "#32770" && EndDialog(w->handle, kGuardResult)) {
                    ADD_FAILURE() << "a dialog was still running at the timeout";
                }
            }
        });
        timer_.start(timeoutMs);
    }

  private:
    QTimer timer_;
};

// The window handle behind a dialog's Qt widget.
inline HWND DialogHandle(const QWidget* widget) {
    for (WindowRecord* w : ListWindowRecords()) {
        if (w->widget == widget) return w->handle;
    }
    return nullptr;
}
