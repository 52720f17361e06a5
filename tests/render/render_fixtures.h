// Shared by the renderer's tests: the window's level colours, clip helpers and
// a pixel comparison that names the differences.
#pragma once

#include "platform/win32.h"
#include "render/render_types.h"
#include "render/world_to_device.h"
#include "tests/gdi/gdi_testing.h"

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

constexpr std::uint32_t kBlack = 0xFF000000u;

constexpr std::uint32_t Rgb(int r, int g, int b) {
    return 0xFF000000u | (static_cast<std::uint32_t>(r) << 16) |
           (static_cast<std::uint32_t>(g) << 8) | static_cast<std::uint32_t>(b);
}

// The seven level colours of the main window, level 1 first.
inline const LevelColour kWindowColours[7] = {
    {0xFF00, 0x0000, 0x0000, 0}, {0xFF00, 0x6000, 0x6000, 0}, {0x0000, 0x0000, 0xFF00, 0},
    {0x6000, 0x6000, 0xFF00, 0}, {0xFF00, 0x0000, 0xFF00, 0}, {0xFF00, 0xFF00, 0x0000, 0},
    {0x0000, 0xFF00, 0xFF00, 0},
};

inline const WorldToDevice kIdentityMapping = {0, 1, 0, 1};

// A clip region of the DC's own: the test's region is deleted at once.
inline void ClipToRect(HDC dc, int right, int bottom) {
    const HRGN rect = CreateRectRgn(0, 0, right, bottom);
    SelectClipRgn(dc, rect);
    DeleteObject(rect);
}

inline bool HasClipRegion(HDC dc) {
    const HRGN probe = CreateRectRgn(0, 0, 0, 0);
    const int result = GetClipRgn(dc, probe);
    DeleteObject(probe);
    return result == 1;
}

// How many pixels differ and where the first few are, for a readable failure.
inline std::string DescribeDifferences(const std::vector<std::uint32_t>& a,
                                       const std::vector<std::uint32_t>& b, int width) {
    std::string out;
    int count = 0;
    for (size_t k = 0; k < a.size() && k < b.size(); ++k) {
        if (a[k] == b[k]) continue;
        if (++count <= 20) {
            char line[80];
            std::snprintf(line, sizeof line, " (%d,%d) %08X vs %08X", static_cast<int>(k) % width,
                          static_cast<int>(k) / width, a[k], b[k]);
            out += line;
        }
    }
    return std::to_string(count) + " pixels differ:" + out;
}
