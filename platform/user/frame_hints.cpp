// Frame hints written, and the manager's frame extents read, as X11 window
// properties through Qt's own connection.
#include "platform/user/frame_hints.h"

#include <QGuiApplication>
#include <QWidget>
#include <QWindow>
#include <QtGui/qguiapplication_platform.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <xcb/xcb.h>

namespace {

// _MOTIF_WM_HINTS: which fields count, the functions and the decorations
// offered, the input mode and a status.
constexpr std::uint32_t kMotifFunctionsGiven = 1 << 0;
constexpr std::uint32_t kMotifDecorationsGiven = 1 << 1;
// Bits of the functions field, which counts only when kMotifFunctionsGiven is set in the first
// field.
constexpr std::uint32_t kMotifMove = 1 << 2;
constexpr std::uint32_t kMotifClose = 1 << 5;
// The decorations field numbers its bits apart from the other fields: 1 << 1 is the border here,
// but in the first field the same value says that decorations are given.
constexpr std::uint32_t kMotifBorder = 1 << 1;
constexpr std::uint32_t kMotifTitle = 1 << 3;
constexpr std::uint32_t kMotifMenu = 1 << 4;

xcb_connection_t* QtConnection() {
    // The interface is null when Qt runs on a platform other than X11, so callers test the result.
    // The connection stays Qt's own and is not closed here.
    const auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    return x11 == nullptr ? nullptr : x11->connection();
}

xcb_atom_t InternAtom(xcb_connection_t* connection, const char* name) {
    // Waits for the server's answer. The 0 lets the server create a name it does not know yet, and
    // the reply is allocated by xcb for the caller to free.
    xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(
        connection, xcb_intern_atom(connection, 0, std::strlen(name), name), nullptr);
    if (reply == nullptr) return XCB_ATOM_NONE;
    const xcb_atom_t atom = reply->atom;
    std::free(reply);
    return atom;
}

xcb_atom_t FrameExtentsAtom(xcb_connection_t* connection) {
    // Asked of the server once and then kept, because IsFrameExtentsChange compares against it and
    // must not wait for a reply at each property event.
    static const xcb_atom_t atom = InternAtom(connection, "_NET_FRAME_EXTENTS");
    return atom;
}

} // namespace

void SetFrameHints(QWidget* window, DWORD style) {
    // WS_CAPTION is two bits, WS_BORDER and WS_DLGFRAME, so the whole mask is compared: a window
    // with a border alone does not count.
    if ((style & WS_CAPTION) != WS_CAPTION || (style & (WS_MINIMIZEBOX | WS_MAXIMIZEBOX)) != 0)
        return;
    xcb_connection_t* connection = QtConnection();
    if (connection == nullptr) return;
    const bool closes = (style & WS_SYSMENU) != 0;
    // Qt writes its own hints when it makes the native window and when the
    // flags change, not when it maps the window: these stay.
    const auto id = static_cast<xcb_window_t>(window->winId());
    const xcb_atom_t motif = InternAtom(connection, "_MOTIF_WM_HINTS");
    // With WS_SYSMENU the fields are 3, 4 + 32 = 36 and 2 + 8 + 16 = 26; without it they are 3, 4
    // and 10.
    const std::uint32_t hints[5] = {kMotifFunctionsGiven | kMotifDecorationsGiven,
                                    kMotifMove | (closes ? kMotifClose : 0),
                                    kMotifBorder | kMotifTitle | (closes ? kMotifMenu : 0), 0, 0};
    xcb_change_property(connection, XCB_PROP_MODE_REPLACE, id, motif, motif, 32, 5, hints);
    const xcb_atom_t type = InternAtom(connection, "_NET_WM_WINDOW_TYPE");
    const xcb_atom_t toolbar = InternAtom(connection, "_NET_WM_WINDOW_TYPE_TOOLBAR");
    xcb_change_property(connection, XCB_PROP_MODE_REPLACE, id, type, XCB_ATOM_ATOM, 32, 1,
                        &toolbar);
    // xcb buffers requests; flushing sends the hints now, before the callers go on to show the
    // window.
    xcb_flush(connection);
}

std::optional<QMargins> ManagerFrameExtents(const QWidget* window) {
    xcb_connection_t* connection = QtConnection();
    const QWindow* native = window->windowHandle();
    // QWindow::winId() would make a missing native window, so handle() is tested first and a query
    // creates nothing.
    if (connection == nullptr || native == nullptr || native->handle() == nullptr)
        return std::nullopt;
    xcb_get_property_reply_t* reply = xcb_get_property_reply(
        connection,
        xcb_get_property(connection, 0, static_cast<xcb_window_t>(native->winId()),
                         FrameExtentsAtom(connection), XCB_ATOM_CARDINAL, 0, 4),
        nullptr);
    std::optional<QMargins> extents;
    // A property that is not set comes back with no type and no data. The 16 bytes are four values
    // of 32 bits.
    if (reply != nullptr && reply->type == XCB_ATOM_CARDINAL && reply->format == 32 &&
        xcb_get_property_value_length(reply) == 16) {
        // Left, right, top, bottom.
        const auto* e = static_cast<const std::uint32_t*>(xcb_get_property_value(reply));
        // QMargins takes left, top, right, bottom, so the middle values change places: 1, 2, 24, 5
        // becomes QMargins(1, 24, 2, 5).
        extents = QMargins(int(e[0]), int(e[2]), int(e[1]), int(e[3]));
    }
    std::free(reply);
    return extents;
}

bool IsFrameExtentsChange(const QByteArray& eventType, const void* event, const QWidget* window) {
    xcb_connection_t* connection = QtConnection();
    const QWindow* native = window->windowHandle();
    if (connection == nullptr || native == nullptr || native->handle() == nullptr ||
        eventType != "xcb_generic_event_t")
        return false;
    const auto* generic = static_cast<const xcb_generic_event_t*>(event);
    // The top bit marks an event sent by another client; it is masked off so that such a notice
    // counts as well.
    if ((generic->response_type & ~0x80) != XCB_PROPERTY_NOTIFY) return false;
    const auto* change = static_cast<const xcb_property_notify_event_t*>(event);
    // Removal of the property matches too, after which ManagerFrameExtents gives nullopt.
    return change->window == static_cast<xcb_window_t>(native->winId()) &&
           change->atom == FrameExtentsAtom(connection);
}
