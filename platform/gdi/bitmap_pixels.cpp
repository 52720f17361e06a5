// GetBitmapPixels: a bitmap's own pixel array.
#include "platform/gdi/bitmap_pixels.h"

#include "platform/gdi/gdi_objects.h"

BitmapPixels GetBitmapPixels(HBITMAP handle) {
    HBITMAP__* bitmap = FindBitmap(handle);
    if (!bitmap) return {nullptr, 0, 0};
    return {bitmap->pixels.data(), bitmap->width, bitmap->height};
}
