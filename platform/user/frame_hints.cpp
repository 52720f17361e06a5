// Frame hints written as X11 window properties through Qt's own connection.
#include "platform/user/frame_hints.h"

#include <QGuiApplication>
#include <QWidget>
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
constexpr std::uint32_t kMotifMove = 1 << 2;
constexpr std::uint32_t kMotifBorder = 1 << 1;
constexpr std::uint32_t kMotifTitle = 1 << 3;

xcb_atom_t InternAtom(xcb_connection_t* connection, const char* name) {
    xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(
        connection, xcb_intern_atom(connection, 0, std::strlen(name), name), nullptr);
    if (reply == nullptr) return XCB_ATOM_NONE;
    const xcb_atom_t atom = reply->atom;
    std::free(reply);
    return atom;
}

} // namespace

void SetFrameHints(QWidget* window, DWORD style) {
    if ((style & WS_CAPTION) != WS_CAPTION || (style & WS_SYSMENU) != 0) return;
    const auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    xcb_connection_t* connection = x11 == nullptr ? nullptr : x11->connection();
    if (connection == nullptr) return;
    // Qt writes its own hints when it makes the native window and when the
    // flags change, not when it maps the window: these stay.
    const auto id = static_cast<xcb_window_t>(window->winId());
    const xcb_atom_t motif = InternAtom(connection, "_MOTIF_WM_HINTS");
    const std::uint32_t hints[5] = {kMotifFunctionsGiven | kMotifDecorationsGiven, kMotifMove,
                                    kMotifBorder | kMotifTitle, 0, 0};
    xcb_change_property(connection, XCB_PROP_MODE_REPLACE, id, motif, motif, 32, 5, hints);
    const xcb_atom_t type = InternAtom(connection, "_NET_WM_WINDOW_TYPE");
    const xcb_atom_t toolbar = InternAtom(connection, "_NET_WM_WINDOW_TYPE_TOOLBAR");
    xcb_change_property(connection, XCB_PROP_MODE_REPLACE, id, type, XCB_ATOM_ATOM, 32, 1,
                        &toolbar);
    xcb_flush(connection);
}
