// WriteBitmapPng: a bitmap as an 8-bit RGB PNG file, through libpng.
#include "platform/gdi/bitmap_png.h"

#include "platform/gdi/gdi_objects.h"

#include <png.h>

#include <csetjmp>
#include <cstdio>
#include <vector>

namespace {

// Kept free of objects with destructors: libpng reports errors by longjmp.
bool WritePngRows(std::FILE* file, const HBITMAP__& bitmap, std::vector<png_byte>& row) {
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    if (!png) return false;
    png_infop info = png_create_info_struct(png);
    if (!info || setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return false;
    }
    png_init_io(png, file);
    png_set_IHDR(png, info, static_cast<png_uint_32>(bitmap.width),
                 static_cast<png_uint_32>(bitmap.height), 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    // Speed before size: at the default settings a good part of the batch
    // renderer's run went to compression; these cost about a seventh more bytes.
    png_set_compression_level(png, 3);
    png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_SUB);
    png_write_info(png, info);
    for (int y = 0; y < bitmap.height; ++y) {
        const std::uint32_t* pixels =
            bitmap.pixels.data() + static_cast<std::size_t>(y) * bitmap.width;
        for (int x = 0; x < bitmap.width; ++x) {
            row[3 * x] = static_cast<png_byte>(pixels[x] >> 16);
            row[3 * x + 1] = static_cast<png_byte>(pixels[x] >> 8);
            row[3 * x + 2] = static_cast<png_byte>(pixels[x]);
        }
        png_write_row(png, row.data());
    }
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    return true;
}

} // namespace

bool WriteBitmapPng(HBITMAP handle, const char* path) {
    HBITMAP__* bitmap = FindBitmap(handle);
    if (!bitmap || !path) return false;
    std::FILE* file = std::fopen(path, "wb");
    if (!file) return false;
    std::vector<png_byte> row(static_cast<std::size_t>(bitmap->width) * 3);
    bool written = WritePngRows(file, *bitmap, row);
    return std::fclose(file) == 0 && written;
}
