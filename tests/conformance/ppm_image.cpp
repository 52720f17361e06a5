// P6 writing and reading, binary on every platform.
#include "tests/conformance/ppm_image.h"

#include <cstdio>
#include <memory>

namespace {

// unique_ptr skips its deleter for a null pointer, so a failed fopen never reaches fclose.
struct FileCloser {
    void operator()(std::FILE* f) const { std::fclose(f); }
};
using File = std::unique_ptr<std::FILE, FileCloser>;

} // namespace

bool WritePpm(const std::string& path, const std::vector<std::uint32_t>& pixels, int width,
              int height) {
    File file(std::fopen(path.c_str(), "wb"));
    if (!file || pixels.size() != static_cast<size_t>(width) * height) return false;
    std::fprintf(file.get(), "P6\n%d %d\n255\n", width, height);
    std::vector<unsigned char> bytes;
    bytes.reserve(pixels.size() * 3);
    // Shifts fix the order as red, green, blue on any byte order and drop the alpha: 0xFFF08040 is
    // written as F0 80 40.
    for (std::uint32_t p : pixels) {
        bytes.push_back(static_cast<unsigned char>(p >> 16));
        bytes.push_back(static_cast<unsigned char>(p >> 8));
        bytes.push_back(static_cast<unsigned char>(p));
    }
    return std::fwrite(bytes.data(), 1, bytes.size(), file.get()) == bytes.size();
}

// A header that scans but is then rejected leaves width and height set, so callers must test the
// result for emptiness. Just one byte is skipped after the maximum, since the first pixel byte may
// itself look like whitespace.
std::vector<std::uint32_t> ReadPpm(const std::string& path, int& width, int& height) {
    File file(std::fopen(path.c_str(), "rb"));
    int maximum = 0;
    // One whitespace byte ends the header.
    if (!file || std::fscanf(file.get(), "P6 %d %d %d", &width, &height, &maximum) != 3 ||
        maximum != 255 || width <= 0 || height <= 0 || std::fgetc(file.get()) == EOF)
        return {};
    std::vector<unsigned char> bytes(static_cast<size_t>(width) * height * 3);
    if (std::fread(bytes.data(), 1, bytes.size(), file.get()) != bytes.size()) return {};
    std::vector<std::uint32_t> pixels(static_cast<size_t>(width) * height);
    // The file holds no alpha, so 0xFF is filled in to give whole words comparable with drawn
    // pixels.
    for (size_t k = 0; k < pixels.size(); ++k)
        pixels[k] = 0xFF000000u | (std::uint32_t{bytes[3 * k]} << 16) |
                    (std::uint32_t{bytes[3 * k + 1]} << 8) | bytes[3 * k + 2];
    return pixels;
}
