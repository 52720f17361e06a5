// Our own addition to the drawing layer, with no Win32 counterpart: a bitmap
// written out as a PNG file.
#pragma once

#include "platform/win32.h"

// Writes the bitmap as an 8-bit RGB PNG; false when the file cannot be written.
bool WriteBitmapPng(HBITMAP bitmap, const char* path);
