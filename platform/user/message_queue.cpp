// Posted messages, WM_QUIT and WM_PAINT, in the order Win32 retrieves them:
// posted messages first, then the quit request, then a paint for any visible
// window with an invalid client area.
#include "platform/user/message_queue.h"

#include "platform/user/window_registry.h"

#include <QCoreApplication>
#include <QCursor>
#include <QElapsedTimer>
#include <QWidget>

#include <deque>

namespace {

// Feeds the program's message loops and the modal ones from one shared queue and a quit flag. Qt's
// event handlers post input here, so the loops run Qt's events between attempts to take a message.
// TakeMessage chooses what comes next, WaitForMessage blocks until there is something, and
// dispatching calls the window's procedure. Paints are not stored but made up from the window
// records when nothing else is due.
std::deque<MSG> queue;
bool quitPosted = false;
int quitCode = 0;
LONG currentMessageTime = 0;

DWORD Now() {
    // The clock starts at the first call, so times are milliseconds since then; the cast to DWORD
    // wraps after about 49.7 days.
    static QElapsedTimer clock = [] {
        QElapsedTimer c;
        c.start();
        return c;
    }();
    return static_cast<DWORD>(clock.elapsed());
}

MSG StampedMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    QPoint cursor = QCursor::pos();
    // Time and cursor position are those of posting, not of retrieval.
    return {window, message, wParam, lParam, Now(), {cursor.x(), cursor.y()}};
}

bool Matches(const MSG& m, HWND window, UINT first, UINT last) {
    if (window != nullptr && m.hwnd != window) return false;
    // Zero for both bounds means no filter; otherwise both ends of the range are included.
    return (first == 0 && last == 0) || (m.message >= first && m.message <= last);
}

bool TakeMessage(MSG& out, HWND window, UINT first, UINT last) {
    for (auto it = queue.begin(); it != queue.end(); ++it) {
        if (Matches(*it, window, first, last)) {
            out = *it;
            queue.erase(it);
            return true;
        }
    }
    // The quit request ignores the window and range filters. Clearing the flag hands it out once,
    // however often it was posted.
    if (quitPosted) {
        quitPosted = false;
        out = StampedMessage(nullptr, WM_QUIT, static_cast<WPARAM>(quitCode), 0);
        return true;
    }
    for (WindowRecord* w : ListWindowRecords()) {
        MSG paint = StampedMessage(w->handle, WM_PAINT, 0, 0);
        // The paint stays due until BeginPaint validates the window.
        if (w->invalid && w->widget != nullptr && w->widget->isVisible() &&
            Matches(paint, window, first, last)) {
            out = paint;
            return true;
        }
    }
    return false;
}

// Waits for a message, pumping Qt; false when stop() holds first.
bool WaitForMessage(MSG& out, HWND window, UINT first, UINT last,
                    const std::function<bool()>& stop) {
    // Qt gets a turn even when a message is already queued, so a busy message loop does not starve
    // it.
    QCoreApplication::processEvents(QEventLoop::AllEvents);
    while (!TakeMessage(out, window, first, last)) {
        if (stop()) return false;
        // Sleeps until Qt has an event, so stop() is looked at again only after one has been
        // handled.
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
    currentMessageTime = static_cast<LONG>(out.time);
    return true;
}

} // namespace

void PostToQueue(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    queue.push_back(StampedMessage(window, message, wParam, lParam));
}

bool RunModalLoop(const std::function<bool()>& finished) {
    MSG msg;
    while (!finished()) {
        // The condition is passed on because a Qt event can fulfil it without posting a message,
        // as closing a message box does.
        if (!WaitForMessage(msg, nullptr, 0, 0, finished)) break;
        if (msg.message == WM_QUIT) {
            // The quit request was used up by taking it; posting it again lets the enclosing loop
            // end as well.
            PostQuitMessage(static_cast<int>(msg.wParam));
            return false;
        }
        TranslateMessage(&msg);
        DispatchMessageA(&msg);
    }
    return true;
}

bool DispatchPendingMessages() {
    QCoreApplication::processEvents(QEventLoop::AllEvents);
    MSG msg;
    // Ends only when no paint is due either, so window procedures must validate their window on
    // WM_PAINT.
    while (TakeMessage(msg, nullptr, 0, 0)) {
        if (msg.message == WM_QUIT) {
            PostQuitMessage(static_cast<int>(msg.wParam));
            return false;
        }
        currentMessageTime = static_cast<LONG>(msg.time);
        DispatchMessageA(&msg);
        // Lets Qt events caused by the dispatch post their messages before the next one is taken.
        QCoreApplication::processEvents(QEventLoop::AllEvents);
    }
    return true;
}

BOOL WINAPI GetMessageA(MSG* message, HWND window, UINT first, UINT last) {
    // The failure value -1 is nonzero, so a caller that tests only for zero takes it for a
    // message.
    if (message == nullptr || (window != nullptr && FindWindowRecord(window) == nullptr)) {
        return -1;
    }
    WaitForMessage(*message, window, first, last, [] { return false; });
    return message->message == WM_QUIT ? FALSE : TRUE;
}

// Keys reach the controls through Qt, so no key message needs a character message.
BOOL WINAPI TranslateMessage(const MSG*) {
    return FALSE;
}

LRESULT WINAPI DispatchMessageA(const MSG* message) {
    if (message == nullptr) return 0;
    WindowRecord* w = FindWindowRecord(message->hwnd);
    // The window may have been destroyed since the message was posted; the message is then
    // dropped, as is one posted to no window.
    if (w == nullptr) return 0;
    return w->procedure(message->hwnd, message->message, message->wParam, message->lParam);
}

LRESULT WINAPI SendMessageA(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    WindowRecord* w = FindWindowRecord(window);
    if (w == nullptr) return 0;
    return w->procedure(window, message, wParam, lParam);
}

BOOL WINAPI PostMessageA(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (window != nullptr && FindWindowRecord(window) == nullptr) return FALSE;
    PostToQueue(window, message, wParam, lParam);
    return TRUE;
}

void WINAPI PostQuitMessage(int exitCode) {
    quitPosted = true;
    // A second request before retrieval replaces the exit code.
    quitCode = exitCode;
}

LONG WINAPI GetMessageTime() {
    return currentMessageTime;
}
