// What the window manager is told of a top-level window's frame beyond the
// hints that Qt gives for its window flags.
#pragma once

#include "platform/win32.h"

class QWidget;

// A top-level window with WS_CAPTION and no WS_SYSMENU has a caption and no
// buttons, and cannot be minimised or maximised. On X11 it says so in its
// Motif hints (border and title only, moving only) and takes the type of a
// torn-off toolbar, since openbox lets no Motif hint take the minimise button
// away and frames a toolbar with a caption and a close button only. Makes the
// native window then. Other styles, and platforms other than X11: nothing.
void SetFrameHints(QWidget* window, DWORD style);
