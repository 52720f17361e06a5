// Our drawing layer against the system's GDI: every scene drawn here must equal,
// pixel for pixel, the picture that the Windows scene program recorded under
// Wine, except for the differences listed below with their reasons. Our own
// pictures and the differences are written next to the recorded ones.
#include "tests/conformance/gdi_scenes.h"
#include "tests/conformance/ppm_image.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <iterator>
#include <ostream>
#include <string>
#include <utility>

namespace {

const std::string kSystemFolder = DALVENOR_SYSTEM_SCENES;

struct Difference {
    int x, y;
    std::uint32_t ours, system;
    friend bool operator==(const Difference&, const Difference&) = default;
};

constexpr std::uint32_t kPen = 0xFF00FF00u, kBrush = 0xFFFF0000u, kNone = 0xFF000000u;

// Ellipses larger than the 6 by 6 marker box: the rules fix no shape for them
// and Wine's differs from ours by one pixel at the ends of some rows (Wine
// ends rows 2 and 12 of the wide one a pixel further out, rows 6 and 9 a pixel
// further in, and shifts the tall one's widening by one row). The program
// draws no such ellipse; these pixels are what both layers paint today.
const Difference kLargeEllipseDifferences[] = {
    {8, 2, kNone, kPen},   {15, 2, kNone, kPen},   {8, 3, kPen, kBrush},   {15, 3, kPen, kBrush},
    {2, 6, kNone, kPen},   {3, 6, kPen, kBrush},   {20, 6, kPen, kBrush},  {21, 6, kNone, kPen},
    {25, 7, kNone, kPen},  {26, 7, kPen, kBrush},  {30, 7, kPen, kBrush},  {31, 7, kNone, kPen},
    {2, 9, kNone, kPen},   {3, 9, kPen, kBrush},   {20, 9, kPen, kBrush},  {21, 9, kNone, kPen},
    {8, 12, kPen, kBrush}, {15, 12, kPen, kBrush}, {8, 13, kNone, kPen},   {15, 13, kNone, kPen},
    {25, 15, kNone, kPen}, {26, 15, kPen, kBrush}, {30, 15, kPen, kBrush}, {31, 15, kNone, kPen},
};

std::vector<Difference> ExpectedDifferences(const std::string& scene) {
    if (scene == "large_ellipses")
        return {std::begin(kLargeEllipseDifferences), std::end(kLargeEllipseDifferences)};
    return {};
}

std::string Describe(const std::vector<Difference>& differences) {
    std::string text = std::to_string(differences.size()) + " pixels differ (ours vs system):";
    for (size_t k = 0; k < differences.size() && k < 40; ++k) {
        char line[64];
        std::snprintf(line, sizeof line, "\n  (%d,%d) %06X vs %06X", differences[k].x,
                      differences[k].y, differences[k].ours & 0xFFFFFFu,
                      differences[k].system & 0xFFFFFFu);
        text += line;
    }
    return text;
}

// The pixels that differ shown white on black, for looking at.
std::vector<std::uint32_t> MaskOf(const std::vector<Difference>& differences, int width,
                                  int height) {
    std::vector<std::uint32_t> mask(static_cast<size_t>(width) * height, 0xFF000000u);
    for (const Difference& d : differences) mask[d.y * width + d.x] = 0xFFFFFFFFu;
    return mask;
}

class GdiConformance : public testing::TestWithParam<GdiScene> {};

} // namespace

void PrintTo(const GdiScene& scene, std::ostream* out) {
    *out << scene.name;
}

namespace {

TEST_P(GdiConformance, SceneEqualsTheSystemsPicture) {
    const GdiScene& scene = GetParam();
    int width = 0, height = 0;
    const std::vector<std::uint32_t> system =
        ReadPpm(kSystemFolder + "/" + scene.name + ".ppm", width, height);
    ASSERT_FALSE(system.empty()) << "no picture of the system's for " << scene.name << " in "
                                 << kSystemFolder;
    ASSERT_EQ(width, scene.width);
    ASSERT_EQ(height, scene.height);
    const std::vector<std::uint32_t> ours = DrawGdiScene(scene);
    ASSERT_EQ(ours.size(), system.size());

    std::vector<Difference> differences;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const size_t k = static_cast<size_t>(y) * width + x;
            if (ours[k] != system[k]) differences.push_back({x, y, ours[k], system[k]});
        }
    const std::string base = kSystemFolder + "/" + scene.name;
    WritePpm(base + ".ours.ppm", ours, width, height);
    WritePpm(base + ".differences.ppm", MaskOf(differences, width, height), width, height);
    EXPECT_TRUE(differences == ExpectedDifferences(scene.name)) << Describe(differences);
}

INSTANTIATE_TEST_SUITE_P(Scenes, GdiConformance,
                         testing::ValuesIn(ListGdiScenes().begin(), ListGdiScenes().end()),
                         [](const testing::TestParamInfo<GdiScene>& info) {
                             return std::string(info.param.name);
                         });

} // namespace
