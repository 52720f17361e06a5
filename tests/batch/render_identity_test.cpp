// dalvenor-render's pictures of a few hundred random node sets, each hashed
// and checked against a table recorded from the program before the speed
// work on its drawing (one line a set: exit code and pixel hash, set 0
// first), so that any change inside the drawing must keep every picture.
// The pixels are hashed, not the PNG's bytes, which the encoder may lay out
// otherwise for the same picture.
//
// To record a new table (only when pictures are meant to change):
//   DALVENOR_RECORD_RENDER_HASHES=FILE render_identity_tests
#include "tests/support/split_mix.h"

#include <gtest/gtest.h>

#include <QImage>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace {

namespace fs = std::filesystem;

constexpr int kSetCount = 300;

struct NodeSet {
    int width;
    int height;
    std::string lines;
};

// 3 to 30 nodes at distinct places in a client area of random size, the
// first three not on one line (a set that the triangulation refuses would
// show nothing drawn); values with one decimal, often repeated, so that
// flat triangles and equal levels occur.
NodeSet RandomNodeSet(int index) {
    SplitMix random{static_cast<std::uint64_t>(index) * 7919u};
    NodeSet set{random.Between(40, 400), random.Between(40, 381), ""};
    const int count = random.Between(3, 30);
    std::vector<std::pair<int, int>> places;
    std::set<std::pair<int, int>> taken;
    while (static_cast<int>(places.size()) < count) {
        std::pair<int, int> p{random.Between(0, set.width - 1), random.Between(0, set.height - 1)};
        if (!taken.insert(p).second) continue;
        if (places.size() == 2) {
            const long long cross = static_cast<long long>(places[1].first - places[0].first) *
                                        (p.second - places[0].second) -
                                    static_cast<long long>(places[1].second - places[0].second) *
                                        (p.first - places[0].first);
            if (cross == 0) {
                taken.erase(p);
                continue;
            }
        }
        places.push_back(p);
    }
    const int valueSpread = random.Between(1, 3) == 1 ? 3 : 2000;
    for (const auto& [x, y] : places) {
        const int tenths = random.Between(-valueSpread, valueSpread);
        char line[64];
        std::snprintf(line, sizeof line, "%d %d %s%d.%d\n", x, y, tenths < 0 ? "-" : "",
                      std::abs(tenths) / 10, std::abs(tenths) % 10);
        set.lines += line;
    }
    return set;
}

std::string RenderAndHash(const NodeSet& set, const fs::path& dir) {
    const fs::path nodes = dir / "nodes.txt", png = dir / "out.png";
    std::ofstream(nodes) << set.lines;
    fs::remove(png);
    const std::string command = std::string(DALVENOR_RENDER_PATH) + " --size " +
                                std::to_string(set.width) + "x" + std::to_string(set.height) +
                                " -o " + png.string() + " " + nodes.string() + " 2>/dev/null";
    const int status = std::system(command.c_str());
    const int exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    std::uint64_t hash = 0xCBF29CE484222325u;
    const QImage image(QString::fromStdString(png.string()));
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            hash ^= image.pixel(x, y) & 0xFFFFFFu;
            hash *= 0x100000001B3u;
        }
    }
    char text[40];
    std::snprintf(text, sizeof text, "%d %016llx", exitCode, static_cast<unsigned long long>(hash));
    return text;
}

TEST(RenderIdentity, EveryRandomNodeSetRendersAsRecorded) {
    const fs::path dir =
        fs::temp_directory_path() / ("dalvenor-render-identity-" + std::to_string(getpid()));
    fs::create_directories(dir);
    std::vector<std::string> results;
    for (int k = 0; k < kSetCount; ++k) results.push_back(RenderAndHash(RandomNodeSet(k), dir));
    fs::remove_all(dir);
    if (const char* record = std::getenv("DALVENOR_RECORD_RENDER_HASHES")) {
        std::ofstream out(record);
        for (const std::string& line : results) out << line << '\n';
        GTEST_SKIP() << "recorded " << results.size() << " pictures in " << record;
    }
    std::ifstream table(DALVENOR_RENDER_HASHES);
    ASSERT_TRUE(table) << DALVENOR_RENDER_HASHES;
    std::vector<std::string> recorded;
    for (std::string line; std::getline(table, line);) recorded.push_back(line);
    ASSERT_EQ(recorded.size(), results.size());
    int differing = 0;
    for (std::size_t k = 0; k < results.size(); ++k) {
        if (results[k] == recorded[k]) continue;
        if (++differing <= 10)
            ADD_FAILURE() << "node set " << k << ": " << results[k] << ", recorded " << recorded[k];
    }
    EXPECT_EQ(differing, 0) << "node sets whose picture changed";
}

} // namespace
