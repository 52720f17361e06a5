// The pen line that LineTo draws and Polygon outlines with.
#pragma once

#include "platform/gdi/gdi_objects.h"
#include "platform/win32.h"

// The LineTo rule in the DC's pen, clipped; the end pixel is left out.
void DrawPenLine(HDC__& dc, POINT from, POINT to);
