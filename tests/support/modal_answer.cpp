// The modal-box answering machine of the tests.
#include "tests/support/modal_answer.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>

namespace {

// Polls for the active modal widget from a timer, because the code under test is blocked in the
// modal's own event loop, where timers still fire. The object must therefore exist before the
// modal opens. Poll records a widget once and passes it to the handler; the safety timer and the
// destructor both close what is left and fail the test.
constexpr int kPollMs = 10;

} // namespace

ScopedModalAnswer::ScopedModalAnswer(QMessageBox::StandardButton button, int timeoutMs)
    : ScopedModalAnswer(
          [button](QWidget* w) {
              auto* box = qobject_cast<QMessageBox*>(w);
              QAbstractButton* press = box != nullptr ? box->button(button) : nullptr;
              if (press != nullptr) {
                  press->click();
              } else {
                  // Also reached when the modal is no message box at all; closing it lets the
                  // blocked caller return.
                  ADD_FAILURE() << "modal without the expected button: "
                                << w->windowTitle().toStdString();
                  w->close();
              }
          },
          timeoutMs) {}

ScopedModalAnswer::ScopedModalAnswer(std::function<void(QWidget*)> handle, int timeoutMs)
    : handle_(std::move(handle)) {
    poll_.setInterval(kPollMs);
    QObject::connect(&poll_, &QTimer::timeout, [this] { Poll(); });
    poll_.start();
    safety_.setSingleShot(true);
    QObject::connect(&safety_, &QTimer::timeout, [] {
        if (CloseLeftoverModals()) ADD_FAILURE() << "a modal widget was still open at the timeout";
    });
    safety_.start(timeoutMs);
}

ScopedModalAnswer::~ScopedModalAnswer() {
    poll_.stop();
    // Both timers stop first, since closing leftovers processes events and could otherwise run
    // Poll again.
    safety_.stop();
    if (CloseLeftoverModals()) ADD_FAILURE() << "a modal widget outlived its test";
}

void ScopedModalAnswer::Poll() {
    QWidget* w = QApplication::activeModalWidget();
    // A box stays the active modal until its loop has seen the answer.
    if (w == nullptr || w == lastHandled_ || !w->isVisible()) return;
    // Set before the handler runs, so a poll during the handler's own event processing does not
    // answer the widget twice.
    lastHandled_ = w;
    SeenModal seen{w->windowTitle(), {}, QMessageBox::NoIcon, QMessageBox::NoButton};
    if (auto* box = qobject_cast<QMessageBox*>(w)) {
        seen.text = box->text();
        seen.icon = box->icon();
        seen.buttons = box->standardButtons();
    }
    seen_.push_back(seen);
    handle_(w);
}

bool CloseLeftoverModals() {
    bool any = false;
    // The bound ends the loop when a widget refuses to close.
    for (int guard = 0; guard < 16; ++guard) {
        QWidget* w = QApplication::activeModalWidget();
        if (w == nullptr) break;
        any = true;
        w->close();
        QApplication::processEvents();
    }
    return any;
}
