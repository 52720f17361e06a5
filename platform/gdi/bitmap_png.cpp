// WriteBitmapPng: a bitmap as an 8-bit RGB PNG file. The rows are filtered
// and deflated in strips on the threads given: each strip is a raw deflate
// stream of its own, flushed to a byte boundary, so the strips in order are
// the one zlib stream that the IDAT chunks carry. Error rule: any failure
// (memory, zlib, the file) makes the call return false with errno set.
#include "platform/gdi/bitmap_png.h"

#include "platform/gdi/gdi_objects.h"

#include <zlib.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <new>
#include <system_error>
#include <thread>
#include <vector>

namespace {

using Bytes = std::vector<unsigned char>;

// [rows] A strip restarts the compressor's dictionary; at 64 rows that costs
// 0.5 % of a 4000 by 4000 picture's file and 3 % of a 400 by 381 one, which
// still spreads over 6 cores.
constexpr int kStripRows = 64;
// Speed before size: against the default level and adaptive filters, level 2
// with the Sub filter (the best filter here at every level) writes a fifth
// more bytes in a sixth of the time at 400 by 381, two fifths more in an
// eighth at 4000 by 4000.
constexpr int kDeflateLevel = 2;
constexpr unsigned char kFilterSub = 1;
// [bytes] Keeps a strip's deflated data under a chunk's limit of 2^31 - 1.
constexpr std::size_t kMaxStripBytes = std::size_t{1} << 30;
// The zlib header for a 32 KiB window at a fast level (a multiple of 31).
constexpr unsigned char kZlibHeader[2] = {0x78, 0x5E};

struct Strip {
    Bytes deflated;
    uLong adler; // Adler-32 of the strip's filtered rows
    bool ok;
};

// Filter type Sub: each byte less the same byte of the pixel to its left.
void FilterRow(const std::uint32_t* pixels, int width, unsigned char* row) {
    row[0] = kFilterSub;
    std::uint32_t left = 0;
    for (int x = 0; x < width; ++x) {
        const std::uint32_t p = pixels[x];
        row[1 + 3 * x] = static_cast<unsigned char>((p >> 16) - (left >> 16));
        row[2 + 3 * x] = static_cast<unsigned char>((p >> 8) - (left >> 8));
        row[3 + 3 * x] = static_cast<unsigned char>(p - left);
        left = p;
    }
}

// The last strip finishes the stream; the others end on a sync flush, whose
// empty stored block leaves the next strip starting on a byte boundary.
// filtered and deflated are the caller's scratch; out keeps only the deflated bytes.
bool DeflateStrip(const HBITMAP__& bitmap, int strip, int stripCount, Bytes& filtered,
                  Bytes& deflated, Strip& out) {
    const std::size_t rowBytes = 1 + 3 * static_cast<std::size_t>(bitmap.width);
    const int first = strip * kStripRows;
    const int rows = std::min(bitmap.height - first, kStripRows);
    filtered.resize(rowBytes * rows);
    for (int y = 0; y < rows; ++y)
        FilterRow(bitmap.pixels.data() + static_cast<std::size_t>(first + y) * bitmap.width,
                  bitmap.width, filtered.data() + y * rowBytes);
    out.adler = adler32(1, filtered.data(), static_cast<uInt>(filtered.size()));

    z_stream z{};
    if (deflateInit2(&z, kDeflateLevel, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY) != Z_OK)
        return false;
    const bool last = strip == stripCount - 1;
    // The bound is for a finished stream; the flush marker adds at most 6 bytes.
    deflated.resize(deflateBound(&z, filtered.size()) + 16);
    z.next_in = filtered.data();
    z.avail_in = static_cast<uInt>(filtered.size());
    z.next_out = deflated.data();
    z.avail_out = static_cast<uInt>(deflated.size());
    const int result = deflate(&z, last ? Z_FINISH : Z_SYNC_FLUSH);
    deflateEnd(&z);
    out.deflated.assign(deflated.data(), z.next_out);
    return last ? result == Z_STREAM_END : result == Z_OK && z.avail_in == 0 && z.avail_out > 0;
}

void DeflateStrips(const HBITMAP__& bitmap, int threads, std::vector<Strip>& strips) {
    std::atomic<int> next{0};
    const auto work = [&] {
        Bytes filtered, deflated;
        for (int s; (s = next++) < static_cast<int>(strips.size());) {
            try {
                strips[s].ok = DeflateStrip(bitmap, s, static_cast<int>(strips.size()), filtered,
                                            deflated, strips[s]);
            } catch (const std::bad_alloc&) {
                strips[s].ok = false;
            }
        }
    };
    std::vector<std::thread> helpers;
    try {
        while (helpers.size() + 1 < std::min<std::size_t>(threads, strips.size()))
            helpers.emplace_back(work);
    } catch (const std::system_error&) {
        // Fewer helpers: the strips are shared among those that started.
    }
    work();
    for (std::thread& helper : helpers) helper.join();
}

void PutBigEndian(std::uint32_t value, unsigned char* bytes) {
    for (int k = 0; k < 4; ++k) bytes[k] = static_cast<unsigned char>(value >> (24 - 8 * k));
}

bool WriteChunk(std::FILE* file, const char (&type)[5], const unsigned char* data,
                std::size_t size) {
    unsigned char length[4], crc[4];
    PutBigEndian(static_cast<std::uint32_t>(size), length);
    // An empty chunk passes no buffer: zlib's crc32 of a null buffer is the
    // initial value, not the update, and fwrite takes none.
    uLong sum = crc32(0, reinterpret_cast<const unsigned char*>(type), 4);
    if (size > 0) sum = crc32(sum, data, static_cast<uInt>(size));
    PutBigEndian(static_cast<std::uint32_t>(sum), crc);
    return std::fwrite(length, 1, 4, file) == 4 && std::fwrite(type, 1, 4, file) == 4 &&
           (size == 0 || std::fwrite(data, 1, size, file) == size) &&
           std::fwrite(crc, 1, 4, file) == 4;
}

// One IDAT a strip: the zlib header before the first, the stream's Adler-32
// (combined over the strips) after the last.
bool WritePng(std::FILE* file, const HBITMAP__& bitmap, std::vector<Strip>& strips) {
    const std::size_t rowBytes = 1 + 3 * static_cast<std::size_t>(bitmap.width);
    uLong adler = strips[0].adler;
    for (std::size_t s = 1; s < strips.size(); ++s) {
        const int rows = std::min(bitmap.height - static_cast<int>(s) * kStripRows, kStripRows);
        adler = adler32_combine(adler, strips[s].adler, static_cast<z_off_t>(rowBytes * rows));
    }
    strips.front().deflated.insert(strips.front().deflated.begin(), kZlibHeader, kZlibHeader + 2);
    unsigned char trailer[4];
    PutBigEndian(static_cast<std::uint32_t>(adler), trailer);
    strips.back().deflated.insert(strips.back().deflated.end(), trailer, trailer + 4);

    static const unsigned char kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    // Width, height, 8 bits a channel, colour type 2 (RGB), deflate, adaptive filters, no
    // interlace.
    unsigned char header[13] = {0, 0, 0, 0, 0, 0, 0, 0, 8, 2, 0, 0, 0};
    PutBigEndian(static_cast<std::uint32_t>(bitmap.width), header);
    PutBigEndian(static_cast<std::uint32_t>(bitmap.height), header + 4);
    if (std::fwrite(kSignature, 1, 8, file) != 8 || !WriteChunk(file, "IHDR", header, 13))
        return false;
    for (const Strip& strip : strips)
        if (!WriteChunk(file, "IDAT", strip.deflated.data(), strip.deflated.size())) return false;
    return WriteChunk(file, "IEND", nullptr, 0);
}

} // namespace

bool WriteBitmapPng(HBITMAP handle, std::FILE* file, int threads) {
    HBITMAP__* bitmap = FindBitmap(handle);
    // A strip goes to zlib in one piece and into one chunk.
    if (!bitmap || !file || threads < 1 ||
        (1 + 3 * static_cast<std::size_t>(bitmap->width)) * kStripRows > kMaxStripBytes) {
        errno = EINVAL;
        return false;
    }
    int reason = 0;
    try {
        std::vector<Strip> strips((bitmap->height + kStripRows - 1) / kStripRows);
        DeflateStrips(*bitmap, threads, strips);
        // zlib fails for want of memory alone, with the arguments it gets here.
        if (!std::all_of(strips.begin(), strips.end(), [](const Strip& s) { return s.ok; }))
            reason = ENOMEM;
        else if (!WritePng(file, *bitmap, strips) || std::fflush(file) != 0 ||
                 std::ferror(file) != 0)
            reason = errno != 0 ? errno : EIO;
    } catch (const std::bad_alloc&) {
        reason = ENOMEM;
    }
    errno = reason;
    return reason == 0;
}
