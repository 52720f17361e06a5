// Bitmap pixels: BitBlt, SetPixel and GetPixel, and the PNG round trip.
#include "common/words.h"
#include "platform/gdi/bitmap_pixels.h"
#include "platform/gdi/bitmap_png.h"
#include "tests/gdi/gdi_testing.h"
#include "tests/support/no_threads.h"

#include <gtest/gtest.h>
#include <png.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include <unistd.h>

namespace {

// A small picture with a distinct colour in every pixel.
void PaintPattern(HDC dc, int width, int height) {
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) SetPixel(dc, x, y, MakeColour(x * 20, y * 30, x ^ y));
}

TEST(BitBltTest, CopiesTheRectangleWithinBothBitmapsAndTheClip) {
    TestCanvas source = CreateTestCanvas(4, 3);
    PaintPattern(source.dc, 4, 3);
    TestCanvas dest = CreateTestCanvas(6, 5);
    // From (1, 0), 4 by 4 at (3, 2): the part beyond the source's right and bottom is left alone.
    EXPECT_TRUE(BitBlt(dest.dc, 3, 2, 4, 4, source.dc, 1, 0, SRCCOPY));
    for (int y = 0; y < 5; ++y) {
        for (int x = 0; x < 6; ++x) {
            bool copied = x >= 3 && x < 6 && y >= 2 && y < 5;
            EXPECT_EQ(GetPixel(dest.dc, x, y), copied ? GetPixel(source.dc, x - 2, y - 2) : 0u)
                << x << "," << y;
        }
    }
    HRGN corner = CreateRectRgn(0, 0, 2, 1);
    SelectClipRgn(dest.dc, corner);
    DeleteObject(corner);
    BitBlt(dest.dc, 0, 0, 4, 3, source.dc, 0, 0, SRCCOPY);
    EXPECT_EQ(GetPixel(dest.dc, 1, 0), GetPixel(source.dc, 1, 0));
    SelectClipRgn(dest.dc, nullptr);
    EXPECT_EQ(GetPixel(dest.dc, 2, 0), 0u);
    EXPECT_EQ(GetPixel(dest.dc, 0, 1), 0u);
    EXPECT_FALSE(BitBlt(dest.dc, 0, 0, 1, 1, source.dc, 0, 0, 0x00EE0086));
    DeleteTestCanvas(dest);
    DeleteTestCanvas(source);
}

// Rows of the full width of two bitmaps alike are copied as one block: the
// rows taken are those the source offset names, within the clip's rows.
TEST(BitBltTest, FullWidthRowsComeFromTheOffsetSourceRowsWithinTheClip) {
    TestCanvas source = CreateTestCanvas(5, 6);
    PaintPattern(source.dc, 5, 6);
    TestCanvas dest = CreateTestCanvas(5, 6);
    HRGN rows = CreateRectRgn(-1, 1, 7, 4);
    SelectClipRgn(dest.dc, rows);
    DeleteObject(rows);
    EXPECT_TRUE(BitBlt(dest.dc, 0, 0, 5, 6, source.dc, 0, 2, SRCCOPY));
    SelectClipRgn(dest.dc, nullptr);
    for (int y = 0; y < 6; ++y)
        for (int x = 0; x < 5; ++x) {
            const bool copied = y >= 1 && y < 4;
            EXPECT_EQ(GetPixel(dest.dc, x, y), copied ? GetPixel(source.dc, x, y + 2) : 0u)
                << x << "," << y;
        }
    DeleteTestCanvas(dest);
    DeleteTestCanvas(source);
}

// Rows that run the full width of one bitmap only are copied row by row, each
// bitmap stepped by its own width: from a wide source into a narrow
// destination's full rows, and a narrow source's full rows into a wide one.
TEST(BitBltTest, FullWidthRowsOfBitmapsOfDifferentWidthsKeepEachOnesRowStep) {
    const struct {
        int sourceWidth, destWidth;
        int x, sourceX; // the copy of 3 rows runs from x and sourceX to the narrow one's width
    } cases[] = {{9, 4, 0, 3}, {4, 9, 2, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.sourceWidth << " to " << c.destWidth);
        TestCanvas source = CreateTestCanvas(c.sourceWidth, 5);
        PaintPattern(source.dc, c.sourceWidth, 5);
        TestCanvas dest = CreateTestCanvas(c.destWidth, 5);
        const int width = std::min(c.sourceWidth, c.destWidth);
        EXPECT_TRUE(BitBlt(dest.dc, c.x, 1, width, 3, source.dc, c.sourceX, 2, SRCCOPY));
        for (int y = 0; y < 5; ++y)
            for (int x = 0; x < c.destWidth; ++x) {
                const bool copied = y >= 1 && y < 4 && x >= c.x && x < c.x + width;
                EXPECT_EQ(GetPixel(dest.dc, x, y),
                          copied ? GetPixel(source.dc, x - c.x + c.sourceX, y + 1) : 0u)
                    << x << "," << y;
            }
        DeleteTestCanvas(dest);
        DeleteTestCanvas(source);
    }
}

TEST(BitBltTest, OverlappingCopyWithinOneBitmapReadsTheOriginalPixels) {
    for (POINT shift : {POINT{1, 1}, POINT{-1, -1}, POINT{2, 0}, POINT{-1, 0}, POINT{0, 1}}) {
        TestCanvas canvas = CreateTestCanvas(6, 5);
        PaintPattern(canvas.dc, 6, 5);
        TestCanvas original = CreateTestCanvas(6, 5);
        BitBlt(original.dc, 0, 0, 6, 5, canvas.dc, 0, 0, SRCCOPY);
        BitBlt(canvas.dc, 1 + shift.x, 1 + shift.y, 3, 3, canvas.dc, 1, 1, SRCCOPY);
        for (int y = 0; y < 3; ++y)
            for (int x = 0; x < 3; ++x)
                EXPECT_EQ(GetPixel(canvas.dc, 1 + shift.x + x, 1 + shift.y + y),
                          GetPixel(original.dc, 1 + x, 1 + y))
                    << shift.x << "," << shift.y << " at " << x << "," << y;
        DeleteTestCanvas(original);
        DeleteTestCanvas(canvas);
    }
}

TEST(PixelTest, SetAndGetOutsideTheBitmapFail) {
    TestCanvas canvas = CreateTestCanvas(2, 2);
    EXPECT_EQ(SetPixel(canvas.dc, 1, 1, MakeColour(9, 8, 7)), MakeColour(9, 8, 7));
    EXPECT_EQ(GetPixel(canvas.dc, 1, 1), MakeColour(9, 8, 7));
    EXPECT_EQ(GetBitmapPixels(canvas.bitmap).pixels[3], 0xFF090807u);
    EXPECT_EQ(SetPixel(canvas.dc, 2, 0, 0), CLR_INVALID);
    EXPECT_EQ(GetPixel(canvas.dc, -1, 0), CLR_INVALID);
    DeleteTestCanvas(canvas);
}

// The PNG that the writer makes of bitmap on threads, or nothing when it fails.
std::string WritePngToMemory(HBITMAP bitmap, int threads) {
    char* buffer = nullptr;
    std::size_t size = 0;
    std::FILE* stream = open_memstream(&buffer, &size);
    const bool written = stream != nullptr && WriteBitmapPng(bitmap, stream, threads);
    if (stream != nullptr) std::fclose(stream);
    std::string png = written ? std::string(buffer, size) : std::string();
    std::free(buffer);
    return png;
}

// The RGB bytes of a PNG, row by row, or nothing when libpng cannot read it.
std::vector<png_byte> ReadPngRgb(const std::string& png, png_uint_32& width, png_uint_32& height) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&image, png.data(), png.size())) return {};
    image.format = PNG_FORMAT_RGB;
    std::vector<png_byte> bytes(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, bytes.data(), 0, nullptr)) return {};
    width = image.width;
    height = image.height;
    return bytes;
}

// The rows go out in strips of 64, deflated apart and joined into one stream:
// one pixel, one strip, strips ending exactly at the bottom and a last strip
// of one row, on one thread and on more than there are strips, byte for byte
// the same. libpng checks every chunk's CRC and the stream's Adler-32.
TEST(BitmapPngTest, RoundTripKeepsEveryPixelOnAnyNumberOfThreads) {
    const struct { int width, height; } sizes[] = {{1, 1}, {7, 5}, {5, 192}, {300, 129}};
    for (const auto [w, h] : sizes) {
        SCOPED_TRACE(std::to_string(w) + " by " + std::to_string(h));
        TestCanvas canvas = CreateTestCanvas(w, h);
        PaintPattern(canvas.dc, w, h);
        const std::string png = WritePngToMemory(canvas.bitmap, 1);
        EXPECT_TRUE(WritePngToMemory(canvas.bitmap, 5) == png);
        png_uint_32 width = 0, height = 0;
        const std::vector<png_byte> bytes = ReadPngRgb(png, width, height);
        ASSERT_EQ(width, static_cast<png_uint_32>(w));
        ASSERT_EQ(height, static_cast<png_uint_32>(h));
        const BitmapPixels pixels = GetBitmapPixels(canvas.bitmap);
        int differing = 0;
        for (int k = 0; k < w * h; ++k) {
            const std::uint32_t read =
                0xFF000000u | bytes[3 * k] << 16 | bytes[3 * k + 1] << 8 | bytes[3 * k + 2];
            differing += read != pixels.pixels[k];
        }
        EXPECT_EQ(differing, 0);
        DeleteTestCanvas(canvas);
    }
}

// On a full device the writes fail, or, for a PNG that fits in the stream's
// buffer, only the flush: a failure either way, with the reason in errno.
TEST(BitmapPngTest, AWriteOrFlushThatFailsIsAFailureWithTheReason) {
    const struct { int width, height; } sizes[] = {{7, 5}, {1400, 600}};
    for (const auto [w, h] : sizes) {
        SCOPED_TRACE(std::to_string(w) + " by " + std::to_string(h));
        TestCanvas canvas = CreateTestCanvas(w, h);
        PaintPattern(canvas.dc, w, h);
        const std::size_t size = WritePngToMemory(canvas.bitmap, 1).size();
        EXPECT_TRUE(w == 7 ? size < 512 : size > 4 * BUFSIZ) << size;
        std::FILE* full = std::fopen("/dev/full", "wb");
        ASSERT_NE(full, nullptr);
        errno = 0;
        EXPECT_FALSE(WriteBitmapPng(canvas.bitmap, full, 2));
        EXPECT_EQ(errno, ENOSPC);
        std::fclose(full);
        DeleteTestCanvas(canvas);
    }
    TestCanvas canvas = CreateTestCanvas(7, 5);
    std::FILE* sink = std::fopen("/dev/null", "wb");
    ASSERT_NE(sink, nullptr);
    const struct {
        HBITMAP bitmap;
        std::FILE* file;
        int threads;
    } refused[] = {{nullptr, sink, 1}, {canvas.bitmap, nullptr, 1}, {canvas.bitmap, sink, 0}};
    for (const auto& c : refused) {
        errno = 0;
        EXPECT_FALSE(WriteBitmapPng(c.bitmap, c.file, c.threads));
        EXPECT_EQ(errno, EINVAL);
    }
    std::fclose(sink);
    DeleteTestCanvas(canvas);
}

// One thread is the caller's alone: in a child where a new thread is fatal,
// eight strips are written on one, and more threads kill it.
TEST(BitmapPngTest, OneThreadStartsNoOther) {
    TestCanvas canvas = CreateTestCanvas(50, 8 * 64);
    PaintPattern(canvas.dc, 50, 8 * 64);
    const auto write = [&](int threads) {
        return RunWithoutThreads([&] {
            std::FILE* sink = std::fopen("/dev/null", "wb");
            return sink != nullptr && WriteBitmapPng(canvas.bitmap, sink, threads) &&
                           std::fclose(sink) == 0
                       ? 0
                       : 1;
        });
    };
    const int one = write(1);
    if (WIFEXITED(one) && WEXITSTATUS(one) == kNoThreadsUnavailable)
        GTEST_SKIP() << "no seccomp filter can be set here";
    EXPECT_TRUE(WIFEXITED(one) && WEXITSTATUS(one) == 0) << one;
    const int four = write(4);
    EXPECT_TRUE(WIFSIGNALED(four) && WTERMSIG(four) == SIGSYS) << four;
    DeleteTestCanvas(canvas);
}

} // namespace
