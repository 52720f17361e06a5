// Window texts in the ANSI code page: a control's own text, a top-level
// window's caption.
#include "platform/user/ansi_text.h"
#include "platform/user/window_registry.h"

#include <QAbstractButton>
#include <QLineEdit>
#include <QStringEncoder>

#include <algorithm>

namespace {

// qobject_cast passes null through, so a null widget falls to the last line and yields an empty
// string, as does a child that is neither an edit nor a button.
QString TextOf(const QWidget* widget) {
    if (const auto* edit = qobject_cast<const QLineEdit*>(widget)) return edit->text();
    if (const auto* button = qobject_cast<const QAbstractButton*>(widget)) return button->text();
    return widget != nullptr && widget->isWindow() ? widget->windowTitle() : QString();
}

} // namespace

int WINAPI GetWindowTextA(HWND window, LPSTR text, int capacity) {
    // Without room for the NUL nothing is written. A stale handle with a usable buffer still gets
    // an empty, terminated string.
    if (text == nullptr || capacity <= 0) return 0;
    const WindowRecord* w = FindWindowRecord(window);
    QStringEncoder encode("windows-1252");
    const QByteArray ansi = w != nullptr ? QByteArray(encode(TextOf(w->widget))) : QByteArray();
    // At most capacity - 1 characters, always followed by a NUL.
    const int length = std::min(static_cast<int>(ansi.size()), capacity - 1);
    // "Hello" with capacity 4 copies "Hel", puts the NUL at index 3 and returns 3.
    std::copy_n(ansi.data(), length, text);
    text[length] = '\0';
    return length;
}

BOOL WINAPI SetWindowTextA(HWND window, LPCSTR text) {
    WindowRecord* w = FindWindowRecord(window);
    if (w == nullptr || w->widget == nullptr) return FALSE;
    const QString value = TextFromAnsi(text);
    // The kinds are tried in the same order as in TextOf, so a text is read back from where it was
    // set.
    if (auto* edit = qobject_cast<QLineEdit*>(w->widget)) {
        edit->setText(value);
    } else if (auto* button = qobject_cast<QAbstractButton*>(w->widget)) {
        button->setText(value);
    } else if (w->widget->isWindow()) {
        w->widget->setWindowTitle(value);
    } else {
        return FALSE;
    }
    return TRUE;
}
