// What the window manager is told of a top-level window's frame beyond the
// hints that Qt gives for its window flags, and what it says of the frame.
#pragma once

#include "platform/win32.h"

#include <QMargins>

#include <optional>

class QWidget;

// A top-level window with WS_CAPTION and neither WS_MINIMIZEBOX nor
// WS_MAXIMIZEBOX has a caption, a close button only with WS_SYSMENU, and
// cannot be minimised or maximised. On X11 it says so in its Motif hints
// (border, title and, with WS_SYSMENU, the window menu; moving and, with
// WS_SYSMENU, closing) and takes the type of a torn-off toolbar, since openbox
// lets no Motif hint take the minimise button away and frames a toolbar with
// a caption and a close button only. Makes the native window then. Other
// styles, and platforms other than X11: nothing.
void SetFrameHints(QWidget* window, DWORD style);

// The frame that the window manager has put around the window, as it says
// in _NET_FRAME_EXTENTS [pixels]; nullopt when it has said nothing (no
// manager, one that does not say, a platform other than X11, a window without
// its native window yet).
std::optional<QMargins> ManagerFrameExtents(const QWidget* window);

// Whether the native event (Qt's for "xcb_generic_event_t") tells that the
// manager has changed what it says of the window's frame.
bool IsFrameExtentsChange(const QByteArray& eventType, const void* event, const QWidget* window);
