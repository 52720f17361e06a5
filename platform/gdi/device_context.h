// Our own addition to the device contexts, with no Win32 counterpart: the DC
// of a surface that a window owns.
#pragma once

#include "platform/win32.h"

// A DC bound for good to a bitmap that its owner (a window) keeps: the bitmap
// cannot be selected out or deleted through the DC; DeleteDC releases the DC only.
HDC CreateSurfaceDC(HBITMAP surface);
