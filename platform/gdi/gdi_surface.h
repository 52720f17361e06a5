// Our own additions to the drawing layer, with no Win32 counterpart: pixel
// access for the window layer and the tests, surfaces owned by windows, object
// accounting and PNG output.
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

// A DC bound for good to a bitmap that its owner (a window) keeps: the bitmap
// cannot be selected out or deleted through the DC; DeleteDC releases the DC only.
HDC CreateSurfaceDC(HBITMAP surface);

// Live objects created through the Win32 calls; stock objects are not counted.
struct GdiObjectCounts {
    int dcs;
    int bitmaps;
    int pens;
    int brushes;
    int regions;
    friend bool operator==(const GdiObjectCounts&, const GdiObjectCounts&) = default;
};

GdiObjectCounts CountLiveGdiObjects();

// Objects created through the Win32 calls since the start of the process, deleted or not.
GdiObjectCounts CountCreatedGdiObjects();

// Writes the bitmap as an 8-bit RGB PNG; false when the file cannot be written.
bool WriteBitmapPng(HBITMAP bitmap, const char* path);
