// The pixel oracle: the colour of a pixel predicted from its triangle's
// corners by barycentric interpolation, and the check of a triangle's pixels.
#include "pixel_oracle.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace {

constexpr double kMargin = 2; // pixels kept clear of edges and level lines

double Channel(const LevelColour& c, int shift) {
    const std::uint16_t v[] = {c.red, c.green, c.blue};
    return v[shift] >> 8;
}

// The colour the value v should have in a triangle whose flat-base part holding
// v spans [zmin, zmax]: the blend of band j's colours between its limits,
// the far limits pulled in to four ranges beyond the part.
bool Predict(double v, double zmin, double zmax, const std::vector<float>& levels,
             const std::vector<LevelColour>& colours, double (&rgb)[3]) {
    for (size_t j = 0; j + 1 < levels.size(); ++j) {
        double lo = levels[j], hi = levels[j + 1];
        if (!(lo < v && v < hi)) continue;
        const double r = zmax - zmin;
        if (r > 0 && hi - zmax >= 5 * r) hi = zmax + 4 * r;
        if (r > 0 && zmin - lo >= 5 * r) lo = zmin - 4 * r;
        const double t = (v - lo) / (hi - lo);
        for (int c = 0; c < 3; ++c)
            rgb[c] =
                Channel(colours[j], c) + t * (Channel(colours[j + 1], c) - Channel(colours[j], c));
        return true;
    }
    return false;
}

} // namespace

int CheckTriangle(const BitmapPixels& picture, const OracleMesh& m, const MeshTriangle& tri,
                  const std::vector<LevelColour>& colours, double tolerance) {
    double x[3], y[3], z[3];
    for (int k = 0; k < 3; ++k) {
        const MeshVertex& v = m.vertices[tri.vertex[k] - 1];
        x[k] = v.x, y[k] = v.y, z[k] = v.value;
    }
    const double area2 = (x[1] - x[0]) * (y[2] - y[0]) - (x[2] - x[0]) * (y[1] - y[0]);
    const double gx = ((z[1] - z[0]) * (y[2] - y[0]) - (z[2] - z[0]) * (y[1] - y[0])) / area2;
    const double gy = ((z[2] - z[0]) * (x[1] - x[0]) - (z[1] - z[0]) * (x[2] - x[0])) / area2;
    const double slope = std::hypot(gx, gy); // value per pixel
    double sorted[3] = {z[0], z[1], z[2]};
    std::sort(sorted, sorted + 3);
    std::vector<double> lines(m.levels.begin(), m.levels.end());
    lines.push_back(sorted[1]);

    int checked = 0, wrong = 0;
    // Pixels beyond the triangle's box are outside it.
    const int top = std::max(0, static_cast<int>(std::floor(*std::min_element(y, y + 3))));
    const int bottom =
        std::min(picture.height - 1, static_cast<int>(std::ceil(*std::max_element(y, y + 3))));
    const int left = std::max(0, static_cast<int>(std::floor(*std::min_element(x, x + 3))));
    const int right =
        std::min(picture.width - 1, static_cast<int>(std::ceil(*std::max_element(x, x + 3))));
    for (int py = top; py <= bottom; ++py) {
        for (int px = left; px <= right; ++px) {
            double l[3], inside = 1e9;
            for (int k = 0; k < 3; ++k) {
                const int a = (k + 1) % 3, b = (k + 2) % 3;
                l[k] = ((x[b] - x[a]) * (py - y[a]) - (y[b] - y[a]) * (px - x[a])) / area2;
                inside = std::min(inside,
                                  l[k] * std::fabs(area2) / std::hypot(x[b] - x[a], y[b] - y[a]));
            }
            if (inside < kMargin) continue;
            const double v = l[0] * z[0] + l[1] * z[1] + l[2] * z[2];
            if (std::any_of(lines.begin(), lines.end(),
                            [&](double line) { return std::fabs(v - line) < kMargin * slope; }))
                continue;
            // The flat-base part holding v: the whole triangle when two corners
            // are equal (a solid one has no range and needs no limit pulled in),
            // else the cut at the middle value splits it into two.
            double zmin = sorted[0], zmax = sorted[2];
            if (sorted[0] != sorted[1] && sorted[1] != sorted[2])
                (v > sorted[1] ? zmin : zmax) = sorted[1];
            double rgb[3];
            if (!Predict(v, zmin, zmax, m.levels, colours, rgb)) {
                ADD_FAILURE() << "value " << v << " outside the levels at " << px << "," << py;
                continue;
            }
            const std::uint32_t got =
                picture.pixels[static_cast<std::size_t>(py) * picture.width + px];
            const int channel[3] = {static_cast<int>((got >> 16) & 0xFF),
                                    static_cast<int>((got >> 8) & 0xFF),
                                    static_cast<int>(got & 0xFF)};
            for (int c = 0; c < 3; ++c)
                if (std::fabs(channel[c] - rgb[c]) > tolerance && ++wrong <= 10)
                    ADD_FAILURE() << "pixel (" << px << ", " << py << ") value " << v << " channel "
                                  << c << ": " << channel[c] << " instead of " << rgb[c];
            ++checked;
        }
    }
    EXPECT_EQ(wrong, 0);
    return checked;
}
