// The system's cursors and icons: a handle points at the Qt shape it stands
// for. LoadCursorA and LoadIconA hand them out; window creation applies them.
#pragma once

#include "platform/win32.h"

#include <QStyle>

struct HCURSOR__ {
    Qt::CursorShape shape;
};

struct HICON__ {
    QStyle::StandardPixmap pixmap;
};
