// Our own addition to the drawing layer, with no Win32 counterpart: a bitmap
// written out as a PNG file.
#pragma once

#include "platform/win32.h"

#include <cstdio>

// Writes the bitmap to file as an 8-bit RGB PNG, its rows deflated on threads
// (at least 1: the caller's alone, no other started) and file flushed.
// Returns true when every byte reached the file; false with errno set
// (ENOMEM for memory, EINVAL for no bitmap or one too wide, else the file's
// reason) when not, and what reached the file is then undefined.
bool WriteBitmapPng(HBITMAP bitmap, std::FILE* file, int threads);
