// DrawNewTechIsoclines: the input checks and where their messages go, the solid
// fill's colour search, blend and tolerance, single and equal levels, the
// stored mapping and the state the DC is left in.
#include "render/isoclines.h"

#include "render/renderer_messages.h"
#include "render_fixtures.h"
#include "tests/support/modal_answer.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QMessageBox>

#include <cmath>
#include <string>
#include <vector>

namespace {

// Matches the default 64 by 64 world window of Draw, so the scale is 1 and a test's vertex
// coordinates are also the pixels it samples.
const ViewRect kView = {0, 0, 64, 64};

// Triangles name their corners by vertex number counted from 1, so {1, 2, 3} means vertices[0] to
// vertices[2].
struct Scene {
    std::vector<MeshVertex> vertices;
    std::vector<MeshTriangle> triangles;
    std::vector<float> levels;
    std::vector<LevelColour> colours;
};

// Takes every count from its vector's size, so counts and arrays cannot disagree here; the refusal
// tests need them to differ and call the renderer directly. The owner window is null, and the
// mapping starts zeroed so that what comes back was stored by the call.
WorldToDevice Draw(const Scene& s, HDC dc, const ViewRect& view = kView, float worldRight = 64,
                   float worldBottom = 64) {
    WorldToDevice mapping{};
    DrawNewTechIsoclines(
        {s.vertices.data(), static_cast<int>(s.vertices.size())},
        static_cast<int>(s.vertices.size()),
        {s.triangles.data(), static_cast<int>(s.triangles.size())},
        static_cast<int>(s.triangles.size()), {s.levels.data(), static_cast<int>(s.levels.size())},
        static_cast<int>(s.levels.size()), {s.colours.data(), static_cast<int>(s.colours.size())},
        dc, nullptr, view, 0, worldRight, worldBottom, 0, mapping);
    return mapping;
}

// Returns a copy, so a test can overwrite single colours without touching the shared table. count
// must not exceed that table's length.
std::vector<LevelColour> WindowColours(int count) {
    return {kWindowColours, kWindowColours + count};
}

// One triangle of constant value v with corners (8, 8), (56, 8), (8, 56).
Scene SolidTriangle(float v, std::vector<float> levels, std::vector<LevelColour> colours) {
    return {{{8, 8, v}, {56, 8, v}, {8, 56, v}}, {{{1, 2, 3}}}, levels, colours};
}

} // namespace

TEST(SolidFill, BlendsTheColoursOfTheBandItFallsIn) {
    // Levels 0, 2, 4, ...: value 3 lies halfway between red level 2 and blue
    // level 3; the components 127.5 are truncated.
    std::vector<LevelColour> colours = WindowColours(7);
    // Channels are 16 bits wide with the 8-bit intensity in the high byte: 0xFF00 >> 8 = 255.
    // Halfway between 255 and 0 is 127.5, hence the 127 in both red and blue.
    colours[1] = {0xFF00, 0, 0, 0};
    colours[2] = {0, 0, 0xFF00, 0};
    Canvas canvas(64, 64);
    Draw(SolidTriangle(3, {0, 2, 4, 6, 8, 10, 12}, colours), canvas.dc);
    const std::uint32_t purple = Rgb(127, 0, 127);
    // Inside, on the outline drawn by the pen, and at every corner.
    for (POINT p : {POINT{20, 20}, POINT{30, 8}, POINT{8, 30}, POINT{32, 32}, POINT{8, 8},
                    POINT{56, 8}, POINT{8, 56}})
        EXPECT_EQ(canvas.At(p.x, p.y), purple) << p.x << "," << p.y;
    // The long edge runs along x + y = 64, so (40, 40), with the sum 80, lies outside and keeps
    // the background, while (32, 32) above sits exactly on the edge.
    EXPECT_EQ(canvas.At(40, 40), kBlack);
    EXPECT_EQ(GetPolyFillMode(canvas.dc), ALTERNATE);
}

TEST(SolidFill, ValuesNearALevelTakeItsColourWithinTheTolerance) {
    // These must stay equal to the last and first of the levels passed to Draw below, since the
    // out-of-range cases are built from them. Case levels count from 1: value 2 is the third
    // level, 3.
    const float top = 6, bottom = 0;
    const struct Case {
        const char* name;
        float value;
        bool painted;
        int level; // whose colour, when painted
    } cases[] = {
        {"on a level", 2, true, 3},
        {"one step above the top level, within the tolerance", std::nextafter(top, 7.0f), true, 7},
        {"just below the bottom level, within the tolerance", -5.0e-7f, true, 1},
        {"2 tolerances above the top level", top + 2 * kLevelTolerance, false, 0},
        {"2 tolerances below the bottom level", bottom - 2 * kLevelTolerance, false, 0},
        {"far outside the levels", 40, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Canvas canvas(64, 64);
        // The canvas is built before the tally starts, so only objects created by the drawing call
        // are counted.
        const GdiTally tally = TallyGdiObjects([&] {
            Draw(SolidTriangle(c.value, {0, 1, 2, 3, 4, 5, 6}, WindowColours(7)), canvas.dc);
        });
        EXPECT_EQ(tally.leftAlive, GdiObjectCounts{});
        if (c.painted) {
            const LevelColour& l = kWindowColours[c.level - 1];
            EXPECT_EQ(canvas.At(20, 20), Rgb(l.red >> 8, l.green >> 8, l.blue >> 8));
            // Compares the whole tally, so an extra object of any kind fails the test, not just a
            // second one of the two kinds expected.
            EXPECT_EQ(tally.created, (GdiObjectCounts{0, 0, 1, 1, 0}));
        } else {
            // Not solid: the flat-base cut hands it on, and the fill refuses it.
            EXPECT_EQ(canvas.Pixels(), Canvas(64, 64).Pixels());
            EXPECT_EQ(tally.created, GdiObjectCounts{});
        }
    }
}

// The first triangle's value equals the only level and still stays unpainted: a band needs two
// levels as its limits. The second spans 1 to 5, so level 3 does cross it.
TEST(SolidFill, SingleLevelPaintsNoTriangle) {
    // A solid triangle finds no band and a sloped one has none to draw; with
    // the single level inside the sloped triangle's range, edges are not drawn
    // either.
    const Scene s = {{{8, 8, 3}, {56, 8, 3}, {8, 56, 3}, {60, 60, 1}, {60, 20, 5}},
                     {{{1, 2, 3}}, {{2, 4, 5}}},
                     {3},
                     WindowColours(1)};
    Canvas canvas(64, 64);
    Draw(s, canvas.dc);
    EXPECT_EQ(canvas.Pixels(), Canvas(64, 64).Pixels());
    EXPECT_FALSE(HasClipRegion(canvas.dc));
}

// Every band here has zero width, so a blend fraction (v - lo) / (hi - lo) would be 0 / 0; the
// expected result is plainly the first colour. The three samples lie in the first triangle, in the
// second and on their shared edge.
TEST(SolidFill, AllLevelsEqualPaintEveryTriangleInTheFirstColour) {
    const Scene s = {{{8, 8, 2.5f}, {56, 8, 2.5f}, {8, 56, 2.5f}, {56, 56, 2.5f}},
                     {{{1, 2, 3}}, {{2, 4, 3}}},
                     std::vector<float>(7, 2.5f),
                     WindowColours(7)};
    Canvas canvas(64, 64);
    Draw(s, canvas.dc);
    for (POINT p : {POINT{20, 20}, POINT{44, 44}, POINT{32, 32}})
        EXPECT_EQ(canvas.At(p.x, p.y), Rgb(255, 0, 0)) << p.x << "," << p.y;
}

TEST(DrawNewTechIsoclines, StoresTheMappingAndDrawsThroughIt) {
    // View (0, 0, 200, 100) on the world window (0, 100, 50, 0): scale 2.
    Canvas canvas(200, 100);
    // The scales are 200 / 100 across and 100 / 50 down. Value 3 is exactly the fourth level, so
    // the triangle has that level's colour unblended.
    const WorldToDevice mapping = Draw(SolidTriangle(3, {0, 1, 2, 3, 4, 5, 6}, WindowColours(7)),
                                       canvas.dc, {0, 0, 200, 100}, 100, 50);
    EXPECT_EQ(mapping.xScale, 2);
    EXPECT_EQ(mapping.yScale, 2);
    EXPECT_EQ(mapping.xOffset, 0);
    EXPECT_EQ(mapping.yOffset, 0);
    // The world corners (8, 8), (56, 8), (8, 56) land on (16, 16), (112, 16), (16, 112).
    const std::uint32_t blue = Rgb(0x60, 0x60, 0xFF);
    EXPECT_EQ(canvas.At(16, 16), blue);
    EXPECT_EQ(canvas.At(111, 16), blue);
    // The third corner maps to y = 112, below the 100-pixel canvas, so the left edge is sampled on
    // the last row instead.
    EXPECT_EQ(canvas.At(16, 99), blue);
    EXPECT_EQ(canvas.At(113, 16), kBlack);
}

TEST(DrawNewTechIsoclines, LeavesNoClipRegion) {
    const Scene s = {{{8, 8, 0}, {56, 8, 3}, {8, 56, 6}},
                     {{{1, 2, 3}}},
                     {0, 1, 2, 3, 4, 5, 6},
                     WindowColours(7)};
    Canvas canvas(64, 64);
    // A region is selected beforehand to show that the call also drops one set by its caller; code
    // that still needs clipping afterwards must set it again.
    ClipToRect(canvas.dc, 64, 64);
    Draw(s, canvas.dc);
    EXPECT_FALSE(HasClipRegion(canvas.dc));
    // Guards against passing because nothing was drawn. The value here is 0.25 * 3 + 0.25 * 6 =
    // 2.25, inside the band from 2 to 3.
    EXPECT_NE(canvas.At(20, 20), kBlack);
}

namespace {

HWND CreateOwnerWindow() {
    // A window class name can be registered only once per process, so the static keeps the result
    // for later calls. The caller owns the returned window and must destroy it.
    static const ATOM registered = [] {
        WNDCLASSA windowClass{};
        windowClass.lpfnWndProc = DefWindowProcA;
        windowClass.lpszClassName = "RenderTestOwner";
        return RegisterClassA(&windowClass);
    }();
    EXPECT_NE(registered, 0);
    return CreateWindowExA(0, "RenderTestOwner", "owner", WS_OVERLAPPED, 0, 0, 100, 100, nullptr,
                           nullptr, nullptr, nullptr);
}

} // namespace

struct Refusal {
    int nodeCount, triangleCount, levelCount;
    const char* message;
};

// The first row breaks all three minimums but expects the node message, which fixes the order of
// the checks: nodes, triangles, levels. The later rows use 3 nodes and 1 triangle, the smallest
// counts that pass.
const Refusal kRefusals[] = {
    {2, 0, 0,
     "Error in <<DrawNewTechIsoclines>> call - the number of input points is less than 3. "
     "Exit now..."},
    {3, 0, 7,
     "Error in <<DrawNewTechIsoclines>> call - the number of input triangles is less than 1. "
     "Exit now..."},
    {3, 1, 0,
     "Error in <<DrawNewTechIsoclines>> call - the number of input isoclines is less than 1. "
     "Exit now..."},
};

// The refused call: it creates and draws nothing and leaves the mapping.
void DrawRefused(const Refusal& c, HWND owner) {
    // The arrays are valid and keep their true sizes; only the separate counts vary, so a refusal
    // can come from nothing else.
    const Scene s = SolidTriangle(3, {0, 1, 2, 3, 4, 5, 6}, WindowColours(7));
    Canvas canvas(64, 64);
    // Four different nonzero values, so that a cleared, overwritten or swapped field shows in the
    // checks below.
    WorldToDevice mapping = {1, 2, 3, 4};
    const GdiTally tally = TallyGdiObjects([&] {
        DrawNewTechIsoclines({s.vertices.data(), 3}, c.nodeCount, {s.triangles.data(), 1},
                             c.triangleCount, {s.levels.data(), 7}, c.levelCount,
                             {s.colours.data(), 7}, canvas.dc, owner, kView, 0, 64, 64, 0, mapping);
    });
    EXPECT_EQ(tally.created, GdiObjectCounts{});
    EXPECT_EQ(canvas.Pixels(), Canvas(64, 64).Pixels());
    EXPECT_EQ(mapping.yOffset, 1);
    EXPECT_EQ(mapping.yScale, 2);
    EXPECT_EQ(mapping.xOffset, 3);
    EXPECT_EQ(mapping.xScale, 4);
}

TEST(DrawNewTechIsoclines, RefusesTooSmallCountsWithOneMessageBoxOnceTheWindowRoutesThem) {
    const HWND owner = CreateOwnerWindow();
    ASSERT_NE(owner, nullptr);
    SetRendererMessageBox(MessageBoxA);
    for (const Refusal& c : kRefusals) {
        SCOPED_TRACE(c.message);
        Qt::WindowModality modality = Qt::NonModal;
        // Runs while the box is open: the modality has to be read then, and the click ends the
        // modal call, which would otherwise keep DrawRefused from returning.
        ScopedModalAnswer answer([&](QWidget* box) {
            modality = box->windowModality();
            static_cast<QMessageBox*>(box)->button(QMessageBox::Ok)->click();
        });
        DrawRefused(c, owner);
        // Must be an ASSERT, because the lines below index the first entry.
        ASSERT_EQ(answer.Seen().size(), 1u);
        EXPECT_EQ(answer.Seen()[0].title.toStdString(), "Error");
        EXPECT_EQ(answer.Seen()[0].text.toStdString(), c.message);
        EXPECT_EQ(answer.Seen()[0].icon, QMessageBox::Critical);
        EXPECT_EQ(answer.Seen()[0].buttons, QMessageBox::Ok);
        EXPECT_EQ(modality, Qt::ApplicationModal);
    }
    // The routing is global to the process and would otherwise carry over into later tests, such
    // as the standard error one.
    SetRendererMessageBox(nullptr);
    DestroyWindow(owner);
}

TEST(DrawNewTechIsoclines, WritesTheSameRefusalsToStandardErrorWithoutAWindow) {
    for (const Refusal& c : kRefusals) {
        SCOPED_TRACE(c.message);
        // Given no action, it serves only to record whether a box appeared.
        ScopedModalAnswer answer;
        testing::internal::CaptureStderr();
        DrawRefused(c, nullptr);
        EXPECT_EQ(testing::internal::GetCapturedStderr(), std::string(c.message) + "\n");
        EXPECT_TRUE(answer.Seen().empty());
    }
}
