// Cancellation of the data mode's long work: with the calling thread's flag
// raised, the triangulation, the mesh and the field's painting stop at their
// first look at it, on one thread and on several; with the flag lowered they
// run as without one.
#include "batch/data_mesh.h"
#include "common/cancel.h"
#include "field/field_picture.h"
#include "mesh/exact_triangulation.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <vector>

namespace {

// More nodes than the triangulation inserts between two looks at the flag.
std::vector<GridPoint> RandomGrid(int count) {
    std::mt19937 random(7);
    std::uniform_int_distribution<std::int32_t> place(0, kGridSpan);
    std::vector<GridPoint> points(count);
    for (GridPoint& p : points) p = {place(random), place(random)};
    return points;
}

TEST(DataCancel, TheTriangulationAndTheMeshStopWhenTheFlagIsRaised) {
    const std::vector<GridPoint> points = RandomGrid(100'000);
    std::vector<double> x, y;
    for (const GridPoint p : points) x.push_back(p.x), y.push_back(p.y);
    const auto column = [](const std::vector<double>& reals) {
        return RealColumn{reinterpret_cast<const std::byte*>(reals.data()), sizeof(double), false};
    };
    const DataNodeColumns nodes{x.size(), column(x), column(y), column(x), {}, "merge"};
    for (const bool raised : {true, false}) {
        CancelFlag flag{raised};
        const CancelScope scope(&flag);
        std::vector<std::array<std::int32_t, 3>> triangles;
        EXPECT_EQ(TriangulateExactly(points, triangles).status,
                  raised ? ExactMeshStatus::kCancelled : ExactMeshStatus::kBuilt);
        EXPECT_EQ(triangles.empty(), raised);
        DataMesh mesh;
        std::int64_t merged = 0;
        EXPECT_EQ(BuildDataMesh(nodes, false, mesh, merged), raised ? "cancelled" : "");
    }
}

TEST(DataCancel, ThePaintingStopsWhenTheFlagIsRaised) {
    // Two triangles over the whole picture.
    const std::vector<GridPoint> nodes = {{0, 0}, {1 << 20, 0}, {1 << 20, 1 << 20}, {0, 1 << 20}};
    const std::vector<double> values = {0, 1, 2, 1};
    const std::vector<std::array<std::int32_t, 3>> triangles = {{0, 1, 2}, {0, 2, 3}};
    const FieldMesh mesh{nodes, values, triangles};
    const FieldFrame frame{300, 200, 0, 1 << 20, (1 << 20) / 300.0};
    const FieldScale scale{{0, 2}, {{255, 0, 0}, {0, 0, 255}}};
    for (const int threads : {1, 4})
        for (const bool raised : {true, false}) {
            CancelFlag flag{raised};
            const CancelScope scope(&flag);
            std::vector<std::uint32_t> pixels(300 * 200, 0);
            PaintField(mesh, frame, scale, FieldStyle::kSmooth, threads, pixels);
            const auto painted =
                std::count_if(pixels.begin(), pixels.end(), [](std::uint32_t p) { return p != 0; });
            EXPECT_EQ(painted, raised ? 0 : 300 * 200) << threads << " threads";
        }
}

TEST(DataCancel, AScopeInstallsItsFlagForItsThreadAndRestoresTheOneBefore) {
    EXPECT_FALSE(CancelRequested());
    CancelFlag outer{true}, inner{false};
    {
        const CancelScope a(&outer);
        EXPECT_TRUE(CancelRequested());
        {
            const CancelScope b(&inner);
            EXPECT_FALSE(CancelRequested());
            inner = true;
            EXPECT_TRUE(CancelRequested());
        }
        EXPECT_EQ(CurrentCancelFlag(), &outer);
    }
    EXPECT_EQ(CurrentCancelFlag(), nullptr);
}

} // namespace
