// Answers the modal boxes and dialogs that a test provokes, without hanging:
// a timer looks for QApplication::activeModalWidget(), records it and hands
// it to the handler; a safety timeout closes whatever modal is left and fails
// the test.
#pragma once

#include <QMessageBox>
#include <QPointer>
#include <QString>
#include <QTimer>

#include <functional>
#include <vector>

struct SeenModal {
    QString title;
    QString text; // a message box's text; empty for other dialogs
    QMessageBox::Icon icon;
    QMessageBox::StandardButtons buttons;
};

class ScopedModalAnswer {
  public:
    // Presses `button` on every message box that shows.
    explicit ScopedModalAnswer(QMessageBox::StandardButton button = QMessageBox::Ok,
                               int timeoutMs = 10000);
    // Hands every modal widget to `handle`, which must close it (or arrange to).
    explicit ScopedModalAnswer(std::function<void(QWidget*)> handle, int timeoutMs = 10000);
    ~ScopedModalAnswer();
    ScopedModalAnswer(const ScopedModalAnswer&) = delete;
    ScopedModalAnswer& operator=(const ScopedModalAnswer&) = delete;

    const std::vector<SeenModal>& Seen() const { return seen_; }

  private:
    void Poll();
    std::function<void(QWidget*)> handle_;
    std::vector<SeenModal> seen_;
    QPointer<QWidget> lastHandled_; // null once that widget is gone: boxes reuse addresses
    QTimer poll_;
    QTimer safety_;
};

// Closes every modal widget still open; true when there was one.
bool CloseLeftoverModals();
