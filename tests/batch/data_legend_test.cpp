// The legend's numbers against tables, and the data mode's picture with the
// legend, the title and the isolines: the field's rectangle holds the very
// picture of its own size, framed, beside a colour bar in the bands'
// colours; an isoline on a column of pixel centres darkens that column and
// leaves every column off the levels as it was.
#include "batch/data_axes.h"
#include "batch/data_job.h"
#include "batch/data_layout.h"
#include "platform/gdi/bitmap_pixels.h"
#include "tests/support/split_mix.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

namespace {

TEST(DataAxes, TicksAreRoundStepsWithAtMostEightASide) {
    const struct {
        double low, high;
        double step;
        std::vector<double> values;
        std::vector<std::string> texts;
    } cases[] = {
        {0, 1, 0.2, {0, 0.2, 0.4, 0.6, 0.8, 1}, {"0.0", "0.2", "0.4", "0.6", "0.8", "1.0"}},
        {512140,
         514980,
         500,
         {512500, 513000, 513500, 514000, 514500},
         {"512500", "513000", "513500", "514000", "514500"}},
        {4102990.5,
         4103810,
         200,
         {4103000, 4103200, 4103400, 4103600, 4103800},
         {"4103000", "4103200", "4103400", "4103600", "4103800"}},
        // The ceiling of -0.5 steps is -0, written as 0.
        {-0.1, 0.75, 0.2, {0, 0.2, 0.4, 0.6}, {"0.0", "0.2", "0.4", "0.6"}},
        {-3e6,
         1e6,
         1e6,
         {-3e6, -2e6, -1e6, 0, 1e6},
         {"-3000000", "-2000000", "-1000000", "0", "1000000"}},
        {1e-7,
         9e-7,
         2e-7,
         {2e-7, 4e-7, 6e-7, 8e-7},
         {"0.0000002", "0.0000004", "0.0000006", "0.0000008"}},
        {-84.63,
         -83.71,
         0.2,
         {-84.6, -84.4, -84.2, -84, -83.8},
         {"-84.6", "-84.4", "-84.2", "-84.0", "-83.8"}},
        // Beyond 15 digits the texts are the levels' shortest %g.
        {0,
         3e20,
         5e19,
         {0, 5e19, 1e20, 1.5e20, 2e20, 2.5e20, 3e20},
         {"0", "5e+19", "1e+20", "1.5e+20", "2e+20", "2.5e+20", "3e+20"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.low) + " to " + std::to_string(c.high));
        const AxisTicks ticks = ChooseAxisTicks(c.low, c.high);
        EXPECT_EQ(ticks.step, c.step);
        EXPECT_EQ(ticks.values, c.values); // exactly the doubles nearest the decimals
        EXPECT_EQ(ticks.texts, c.texts);
    }
    // Where k + 1 is k (beyond 2^53 steps), and where there is no range.
    const AxisTicks far = ChooseAxisTicks(1e17, 1e17 + 64);
    EXPECT_GE(far.values.size(), 1u);
    EXPECT_LE(far.values.size(), 8u);
    EXPECT_TRUE(ChooseAxisTicks(1, 1).values.empty());
}

// The step is the least of the round ones with at most eight ticks: over
// ranges of every size and place, the round step below it gives more.
TEST(DataAxes, TheStepIsTheLeastRoundOneThatGivesAtMostEight) {
    SplitMix random{5};
    const auto unit = [&] { return static_cast<double>(random.Next() >> 11) * 0x1p-53; };
    const auto count = [](double low, double high, double step) {
        return std::floor(high / step) - std::ceil(low / step) + 1;
    };
    for (int k = 0; k < 2000; ++k) {
        const double width = std::pow(10.0, 12 * unit() - 6);
        const double low = (unit() - 0.5) * std::pow(10.0, 8 * unit()) * width;
        const AxisTicks ticks = ChooseAxisTicks(low, low + width);
        ASSERT_GE(ticks.values.size(), 3u) << low << " + " << width;
        ASSERT_LE(ticks.values.size(), 8u) << low << " + " << width;
        EXPECT_GE(ticks.values.front(), low);
        EXPECT_LE(ticks.values.back(), low + width);
        // The mantissa of the step, and the round step below it.
        const double power = std::pow(10.0, std::floor(std::log10(ticks.step) + 1e-9));
        const double mantissa = std::round(ticks.step / power);
        ASSERT_TRUE(mantissa == 1 || mantissa == 2 || mantissa == 5) << ticks.step;
        const double below = mantissa == 1 ? power / 2 : mantissa == 2 ? power : 2 * power;
        EXPECT_GT(count(low, low + width, below), 8) << low << " + " << width;
    }
}

TEST(DataAxes, LevelTextsAreTheShortestThatTellEveryLevelApart) {
    const struct {
        std::vector<double> levels;
        std::vector<std::string> texts;
    } cases[] = {
        {{0, 1.0 / 6, 2.0 / 6, 3.0 / 6, 4.0 / 6, 5.0 / 6, 1},
         {"0", "0.2", "0.3", "0.5", "0.7", "0.8", "1"}},
        {{0, 0.1, 0.15, 0.2}, {"0", "0.1", "0.15", "0.2"}},
        // 100.5 is a tie that %.3g rounds to even, "100".
        {{100, 100.5, 101}, {"100", "100.5", "101"}},
        {{-1, 0, 1}, {"-1", "0", "1"}},
        {{512000, 512500, 513000}, {"512000", "512500", "513000"}},
        {{1e-7, 2e-7, 2.5e-7}, {"1e-07", "2e-07", "2.5e-07"}},
        {{0, 1e20, 2e20}, {"0", "1e+20", "2e+20"}},
        {{38.2, 40.951666666666668, 43.703333333333333}, {"38", "41", "44"}},
        {{1, 1 + 0x1p-52}, {"1", "1.0000000000000002"}},
    };
    for (const auto& c : cases) EXPECT_EQ(FormatLevelTexts(c.levels), c.texts);
}

// An 11 by 7 lattice of spacing 10 over [0, 100] by [0, 60] with value = x.
std::string PlaneLattice() {
    std::string text = "x,y,value\n";
    for (int i = 0; i <= 10; ++i)
        for (int j = 0; j <= 6; ++j)
            text += std::to_string(10 * i) + "," + std::to_string(10 * j) + "," +
                    std::to_string(10 * i) + "\n";
    return text;
}

DataJob PlaneJob(int width, int height, DataStyle style) {
    DataJob job{};
    job.width = width;
    job.height = height;
    job.threads = 1;
    job.style = style;
    job.levels = {0, 50, 100};
    job.colourStops = {{255, 0, 0}, {0, 255, 0}, {0, 0, 255}};
    job.maxEdge = INFINITY;
    job.reading.threads = 1;
    job.decor.isolineColour = {0x20, 0x20, 0x20};
    return job;
}

struct Picture {
    int width = 0;
    int height = 0;
    std::vector<std::uint32_t> pixels;
    std::uint32_t At(int i, int j) const { return pixels[std::size_t(j) * width + i]; }
};

Picture Draw(const DataJob& job) {
    std::string text = PlaneLattice();
    HBITMAP bitmap = nullptr;
    EXPECT_EQ(DrawDataJob(text, "plane", job, bitmap), "");
    if (bitmap == nullptr) return {};
    const BitmapPixels p = GetBitmapPixels(bitmap);
    Picture picture{
        p.width, p.height,
        std::vector<std::uint32_t>(p.pixels, p.pixels + std::size_t(p.width) * p.height)};
    DeleteObject(bitmap);
    return picture;
}

constexpr std::uint32_t kWhite = 0xFFFFFFFFu, kBlack = 0xFF000000u;

TEST(DataLegend, TheFieldKeepsItsPictureInTheRectangleLeftBesideTheLegendAndTitle) {
    const struct {
        bool legend;
        const char* title;
    } cases[] = {{true, "Plane [m]"}, {true, ""}, {false, "Plane [m]"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.legend ? "legend " : "") + c.title);
        DataJob job = PlaneJob(600, 400, DataStyle::kBands);
        job.decor.legend = c.legend;
        job.decor.title = c.title;
        const Picture page = Draw(job);
        ASSERT_EQ(page.pixels.size(), 600u * 400u);
        // The nodes' box is [0, 100] by [0, 60], its corner the origin.
        DataLayout layout;
        ASSERT_EQ(LayOutDataPicture(600, 400, 0, 0, 100, 60, 0, 0, job.decor, job.levels, layout),
                  "");
        const PixelBox& field = layout.field;
        ASSERT_GT(field.width, 300);
        ASSERT_GT(field.height, 250);
        ASSERT_LE(field.x + field.width, 600);
        ASSERT_LE(field.y + field.height, 400);

        // The field's rectangle holds the picture of its own size without a legend.
        const Picture plain = Draw(PlaneJob(field.width, field.height, DataStyle::kBands));
        int differ = 0;
        for (int j = 0; j < field.height; ++j)
            for (int i = 0; i < field.width; ++i)
                differ += page.At(field.x + i, field.y + j) != plain.At(i, j);
        EXPECT_EQ(differ, 0);
        EXPECT_EQ(page.At(0, 0), kWhite);
        if (c.legend) {
            EXPECT_EQ(page.At(599, 399), kWhite);
        }
        // The title is written above the field, centred over it.
        int inked = 0;
        for (int j = 0; j < (c.legend ? field.y - layout.fontSize : field.y); ++j)
            for (int i = field.x; i < field.x + field.width; ++i) inked += page.At(i, j) != kWhite;
        EXPECT_EQ(inked > 0, *c.title != 0);
        if (!c.legend) {
            EXPECT_EQ(field.width, 600);
            EXPECT_EQ(field.y + field.height, 400);
            continue;
        }

        // A frame one pixel wide just outside the field; the bar right of it.
        for (int j = field.y - 1; j <= field.y + field.height; ++j) {
            EXPECT_EQ(page.At(field.x - 1, j), kBlack) << j;
            EXPECT_EQ(page.At(field.x + field.width, j), kBlack) << j;
        }
        for (int i = field.x - 1; i <= field.x + field.width; ++i)
            EXPECT_EQ(page.At(i, field.y + field.height), kBlack) << i;
        const PixelBox& bar = layout.bar;
        EXPECT_GT(bar.x, field.x + field.width);
        EXPECT_EQ(bar.y, field.y);
        EXPECT_EQ(bar.height, field.height);
        // Band [0, 50) in the lower half, [50, 100] in the upper, each halfway
        // between its levels' colours, a half rounded up.
        const int middle = bar.x + bar.width / 2;
        EXPECT_EQ(page.At(middle, bar.y + bar.height * 3 / 4), 0xFF808000u);
        EXPECT_EQ(page.At(middle, bar.y + bar.height / 4), 0xFF008080u);
        EXPECT_EQ(layout.levelTexts, (std::vector<std::string>{"0", "50", "100"}));
        EXPECT_EQ(layout.labelledLevels, (std::vector<int>{0, 1, 2}));
        // The frame's ticks cover its sides: x from about -3 to 103 at
        // steps of 20, y at steps of 10 or 20 over a side taller than 60.
        EXPECT_EQ(layout.xTicks.values, (std::vector<double>{0, 20, 40, 60, 80, 100}));
        EXPECT_LE(layout.yTicks.values.front(), 0);
        EXPECT_GE(layout.yTicks.values.back(), 60);
    }
}

TEST(DataLegend, APictureTooSmallForTheLegendIsRefused) {
    DataJob job = PlaneJob(60, 50, DataStyle::kSmooth);
    job.decor.legend = true;
    std::string text = PlaneLattice();
    HBITMAP bitmap = nullptr;
    EXPECT_EQ(DrawDataJob(text, "plane", job, bitmap),
              "a picture of 60 by 50 leaves the field too little room beside the legend and the "
              "title");
    EXPECT_EQ(bitmap, nullptr);
}

// value = x over [0, 100] in a picture of 401 by 400: the scale is 3.81
// pixels a unit and x = 50 lies at device x 200.5, the centre of column 200.
// The outer levels lie beyond the values.
TEST(DataIsolines, ALevelOnAColumnOfCentresDarkensItAndNoColumnOffTheLevels) {
    const struct {
        DataStyle style;
        FieldColour colour;
        std::uint32_t pixel;
    } cases[] = {{DataStyle::kSmooth, {0x20, 0x20, 0x20}, 0xFF202020u},
                 {DataStyle::kBands, {0xff, 0x00, 0xff}, 0xFFFF00FFu}};
    for (const auto& c : cases) {
        DataJob job = PlaneJob(401, 400, c.style);
        job.levels = {-10, 50, 110};
        const Picture plain = Draw(job);
        job.decor.isolines = true;
        job.decor.isolineColour = c.colour;
        const Picture lined = Draw(job);
        ASSERT_EQ(lined.pixels.size(), plain.pixels.size());
        // The hull spans rows 85.7 to 314.3.
        for (int j = 87; j <= 313; ++j) EXPECT_EQ(lined.At(200, j), c.pixel) << j;
        int changed = 0;
        for (int j = 0; j < 400; ++j)
            for (int i = 0; i < 401; ++i)
                if (i != 200) changed += lined.At(i, j) != plain.At(i, j);
        EXPECT_EQ(changed, 0);
    }
}

} // namespace
