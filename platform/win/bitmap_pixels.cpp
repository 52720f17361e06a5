// GetBitmapPixels on the system's GDI: a bitmap's pixels are read out through
// GetDIBits as a top-down 32-bit copy, since a device-dependent bitmap has no
// pixels that the caller could address.
#include "platform/gdi/bitmap_pixels.h"

#include <vector>

BitmapPixels GetBitmapPixels(HBITMAP bitmap) {
    // One copy for the process: it stays valid until the next call.
    static std::vector<std::uint32_t> copy;
    BITMAP header{};
    if (GetObjectA(bitmap, sizeof header, &header) == 0) return {nullptr, 0, 0};
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = header.bmWidth;
    info.bmiHeader.biHeight = -header.bmHeight; // negative: top row first
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    copy.assign(static_cast<std::size_t>(header.bmWidth) * header.bmHeight, 0);
    const HDC dc = CreateCompatibleDC(nullptr);
    const int rows = GetDIBits(dc, bitmap, 0, static_cast<UINT>(header.bmHeight), copy.data(),
                               &info, DIB_RGB_COLORS);
    DeleteDC(dc);
    if (rows != header.bmHeight) return {nullptr, 0, 0};
    // 32-bit BI_RGB rows are 0x00RRGGBB words: only the opaque alpha is missing.
    for (std::uint32_t& p : copy) p |= 0xFF000000u;
    return {copy.data(), header.bmWidth, header.bmHeight};
}
