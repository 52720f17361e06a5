// Our own addition to the drawing layer, with no Win32 counterpart: the pixels
// of a bitmap, for the window layer and the tests.
#pragma once

#include "platform/win32.h"

#include <cstdint>

// Pixels are 0xFFRRGGBB (opaque, Qt's Format_RGB32), row-major, top row first,
// width pixels per row with no padding.
struct BitmapPixels {
    std::uint32_t* pixels;
    int width;
    int height;
};

BitmapPixels GetBitmapPixels(HBITMAP bitmap);
