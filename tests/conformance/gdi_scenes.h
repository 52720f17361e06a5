// Drawing scenes that exercise every drawing operation the program calls,
// written once against platform/win32.h: the Linux build draws them with our
// software layer, the Windows build with the system's GDI, and the two
// pictures are compared pixel for pixel.
#pragma once

#include "platform/win32.h"

#include <cstdint>
#include <functional>
#include <span>
#include <vector>

struct GdiScene {
    const char* name;
    int width;
    int height;
    void (*draw)(HDC dc);
};

std::span<const GdiScene> ListGdiScenes();

// What draw paints on a black 32-bit bitmap of that size, as 0xFFRRGGBB
// pixels, row-major, top row first; empty when the bitmap cannot be made or read.
std::vector<std::uint32_t> DrawOnBitmap(int width, int height,
                                        const std::function<void(HDC)>& draw);

std::vector<std::uint32_t> DrawGdiScene(const GdiScene& scene);
