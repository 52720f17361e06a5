// Our drawing layer against the system's GDI: every scene drawn here must equal,
// pixel for pixel, the picture that the Windows scene program recorded under
// Wine, except for the differences listed below with their reasons. Our own
// pictures and the differences are written next to the recorded ones.
#include "tests/conformance/gdi_scenes.h"
#include "tests/conformance/ppm_image.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <set>
#include <string>
#include <utility>

namespace {

const std::string kSystemFolder = DALVENOR_SYSTEM_SCENES;

struct Difference {
    int x, y;
    std::uint32_t ours, system;
};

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
    EXPECT_TRUE(differences.empty()) << Describe(differences);
}

INSTANTIATE_TEST_SUITE_P(Scenes, GdiConformance,
                         testing::ValuesIn(ListGdiScenes().begin(), ListGdiScenes().end()),
                         [](const testing::TestParamInfo<GdiScene>& info) {
                             return std::string(info.param.name);
                         });

} // namespace
