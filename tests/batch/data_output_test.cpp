// The data mode's SVG, PDF and GeoJSON as other programs read them: GDAL's
// ogrinfo and Qt's JSON reader for the GeoJSON (feature count and types,
// closed and oriented rings, the bands' areas, the isolines' places and
// lengths, the mask), rsvg-convert and pdftoppm for the pictures (equal to
// the PNG inside the bands), pdftotext for the legend's numbers and where
// they stand; the same bytes on any number of threads; every refusal.
#include <gtest/gtest.h>

#include "tests/batch/render_run.h"

#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <sys/stat.h>

namespace {

namespace fs = std::filesystem;

// The offset of the nodes from the origin, as surveys have them: the
// outputs must carry the data's own coordinates.
constexpr double kEast = 512000, kNorth = 4103000;

class DataOutput : public RenderRunTest {
  protected:
    ProcessResult Render(const std::string& options, const fs::path& input) {
        return Shell(std::string(DALVENOR_RENDER_PATH) + " --data " + options + " " +
                     input.string());
    }
    fs::path Write(const std::string& name, const std::string& text) {
        std::ofstream(dir / name) << text;
        return dir / name;
    }
    // A picture file as Qt reads it, in 0xFFRRGGBB.
    static QImage Read(const fs::path& png) {
        return QImage(QString::fromStdString(png.string())).convertToFormat(QImage::Format_RGB32);
    }
};

// Nodes every step over [0, 100] by [0, 60] (plus the origin), value(x, y)
// where keep(x, y).
std::string Lattice(double step, const std::function<double(double, double)>& value,
                    const std::function<bool(double, double)>& keep = {}) {
    std::string text = "x,y,value\n";
    char line[128];
    for (double x = 0; x <= 100; x += step)
        for (double y = 0; y <= 60; y += step)
            if (!keep || keep(x, y)) {
                std::snprintf(line, sizeof line, "%.17g,%.17g,%.17g\n", kEast + x, kNorth + y,
                              value(x, y));
                text += line;
            }
    return text;
}

struct Position {
    double x, y;
};
using Ring = std::vector<Position>;

Ring ReadRing(const QJsonArray& positions) {
    Ring ring;
    for (const QJsonValue& p : positions)
        ring.push_back({p.toArray()[0].toDouble() - kEast, p.toArray()[1].toDouble() - kNorth});
    return ring;
}

// The shoelace sum over a closed ring (its first position repeated at its
// end): positive counter-clockwise.
double SignedArea(const Ring& ring) {
    double twice = 0;
    for (std::size_t k = 0; k + 1 < ring.size(); ++k)
        twice += ring[k].x * ring[k + 1].y - ring[k + 1].x * ring[k].y;
    return twice / 2;
}

bool Closed(const Ring& ring) {
    return ring.size() >= 4 && ring.front().x == ring.back().x && ring.front().y == ring.back().y;
}

struct Band {
    QJsonValue lower, upper;
    double area = 0;
    int holes = 0;
};

struct Level {
    double level;
    std::vector<Ring> lines;
};

struct Contours {
    std::vector<Band> bands;
    std::vector<Level> levels;
};

// The GeoJSON's bands and levels, each ring checked to be closed and to turn
// as RFC 7946 asks: outer rings counter-clockwise, holes clockwise.
Contours ReadContours(const std::string& text) {
    Contours contours;
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(QByteArray::fromStdString(text), &error);
    EXPECT_EQ(error.error, QJsonParseError::NoError) << error.errorString().toStdString();
    const QJsonObject collection = document.object();
    EXPECT_EQ(collection["type"].toString(), "FeatureCollection");
    for (const QJsonValue& f : collection["features"].toArray()) {
        const QJsonObject feature = f.toObject();
        EXPECT_EQ(feature["type"].toString(), "Feature");
        const QJsonObject properties = feature["properties"].toObject();
        const QJsonObject geometry = feature["geometry"].toObject();
        const QString type = geometry["type"].toString();
        if (type == "MultiPolygon") {
            EXPECT_TRUE(contours.levels.empty()) << "the bands come first";
            Band band{properties["lower"], properties["upper"]};
            for (const QJsonValue& p : geometry["coordinates"].toArray()) {
                const QJsonArray rings = p.toArray();
                for (qsizetype k = 0; k < rings.size(); ++k) {
                    const Ring ring = ReadRing(rings[k].toArray());
                    EXPECT_TRUE(Closed(ring));
                    const double area = SignedArea(ring);
                    EXPECT_TRUE(k == 0 ? area > 0 : area < 0) << "ring " << k << ": " << area;
                    band.area += area;
                    band.holes += k > 0;
                }
            }
            contours.bands.push_back(band);
        } else {
            EXPECT_EQ(type, "MultiLineString");
            Level level{properties["level"].toDouble(), {}};
            for (const QJsonValue& line : geometry["coordinates"].toArray())
                level.lines.push_back(ReadRing(line.toArray()));
            contours.levels.push_back(level);
        }
    }
    return contours;
}

double Length(const Ring& line) {
    double length = 0;
    for (std::size_t k = 0; k + 1 < line.size(); ++k)
        length += std::hypot(line[k + 1].x - line[k].x, line[k + 1].y - line[k].y);
    return length;
}

int CountLines(const std::string& text, const std::string& start) {
    int count = 0;
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);) count += line.rfind(start, 0) == 0;
    return count;
}

// The lattice of spacing 10 with value = x and the nodes strictly inside
// (20, 80) by (10, 50) left out. --max-edge 14.2 keeps the lattice's cells
// (diagonals 14.14) and leaves out what spans the gap: an octagon, the box
// less the four corner triangles that keep three nodes of their cell. The
// shown height over x is 60 less the octagon's.
double ShownHeight(double x) {
    if (x <= 20 || x >= 80) return 60;
    if (x < 30) return 60 - (2 * x - 20);
    if (x > 70) return 60 - (180 - 2 * x);
    return 20;
}

// The integral of ShownHeight over [a, b], by the midpoint rule on the
// pieces where it is linear, which is exact there.
double ShownArea(double a, double b) {
    std::vector<double> cuts = {a, b};
    for (const double c : {20.0, 30.0, 70.0, 80.0})
        if (c > a && c < b) cuts.push_back(c);
    std::sort(cuts.begin(), cuts.end());
    double area = 0;
    for (std::size_t k = 0; k + 1 < cuts.size(); ++k)
        area += ShownHeight((cuts[k] + cuts[k + 1]) / 2) * (cuts[k + 1] - cuts[k]);
    return area;
}

TEST_F(DataOutput, GeoJsonOfAMaskedPlaneAsOgrinfoAndAJsonReaderSeeIt) {
    const fs::path input =
        Write("plane.csv",
              Lattice(
                  10, [](double x, double) { return x; },
                  [](double x, double y) { return !(x > 20 && x < 80 && y > 10 && y < 50); }));
    const fs::path geojson = dir / "plane.geojson";
    const ProcessResult run =
        Render("--levels 5,25,50,75,95 --max-edge 14.2 -o " + geojson.string(), input);
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.err, "");

    // Six bands (below 5, four between levels, above 95) and five levels.
    const ProcessResult summary = Shell("ogrinfo -ro -al -so " + geojson.string());
    ASSERT_EQ(summary.exitCode, 0) << summary.err;
    EXPECT_NE(summary.out.find("using driver `GeoJSON' successful"), std::string::npos);
    EXPECT_NE(summary.out.find("Feature Count: 11"), std::string::npos) << summary.out;
    for (const char* field : {"lower: Real", "upper: Real", "level: Real"})
        EXPECT_NE(summary.out.find(field), std::string::npos) << field;
    const ProcessResult full = Shell("ogrinfo -ro -al " + geojson.string());
    ASSERT_EQ(full.exitCode, 0) << full.err;
    EXPECT_EQ(CountLines(full.out, "  MULTIPOLYGON ((("), 6) << full.out.substr(0, 2000);
    EXPECT_EQ(CountLines(full.out, "  MULTILINESTRING (("), 5);
    EXPECT_EQ(CountLines(full.out, "  lower (Real) = (null)"), 1);
    EXPECT_EQ(CountLines(full.out, "  upper (Real) = (null)"), 1);
    EXPECT_EQ(full.err.find("ERROR"), std::string::npos) << full.err;

    const Contours contours = ReadContours(Slurp(geojson));
    const std::vector<double> cuts = {-INFINITY, 5, 25, 50, 75, 95, INFINITY};
    ASSERT_EQ(contours.bands.size(), 6u);
    double total = 0;
    for (std::size_t k = 0; k < 6; ++k) {
        const Band& band = contours.bands[k];
        SCOPED_TRACE(k);
        EXPECT_TRUE(k == 0 ? band.lower.isNull() : band.lower.toDouble() == cuts[k]);
        EXPECT_TRUE(k == 5 ? band.upper.isNull() : band.upper.toDouble() == cuts[k + 1]);
        const double area = ShownArea(std::max(0.0, cuts[k]), std::min(100.0, cuts[k + 1]));
        EXPECT_NEAR(band.area, area, 1e-6);
        total += band.area;
    }
    EXPECT_NEAR(total, 6000 - 2200, 1e-6) << "the hull less the mask";
    // Each level's lines lie at x = level and are as long as the shown
    // height there: open lines that end at the mask and the hull.
    ASSERT_EQ(contours.levels.size(), 5u);
    for (std::size_t k = 0; k < 5; ++k) {
        const Level& level = contours.levels[k];
        EXPECT_EQ(level.level, cuts[k + 1]);
        double length = 0;
        for (const Ring& line : level.lines) {
            ASSERT_GE(line.size(), 2u);
            for (const Position& p : line) EXPECT_NEAR(p.x, level.level, 1e-6);
            length += Length(line);
        }
        EXPECT_NEAR(length, ShownHeight(level.level), 1e-6) << level.level;
    }
}

TEST_F(DataOutput, GeoJsonOfAConeHasClosedIsolinesAndBandsWithHoles) {
    const fs::path input = Write(
        "cone.csv", Lattice(5, [](double x, double y) { return std::hypot(x - 50, y - 30); }));
    const fs::path geojson = dir / "cone.geojson";
    const ProcessResult run = Render("--levels 10,20,25 -o " + geojson.string(), input);
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const ProcessResult summary = Shell("ogrinfo -ro -al -so " + geojson.string());
    EXPECT_NE(summary.out.find("Feature Count: 7"), std::string::npos) << summary.out;

    const Contours contours = ReadContours(Slurp(geojson));
    ASSERT_EQ(contours.bands.size(), 4u);
    double total = 0;
    for (const Band& band : contours.bands) total += band.area;
    EXPECT_NEAR(total, 6000, 1e-6) << "the bands tile the hull";
    // The disc within 10 has no hole; the annuli between the levels and the
    // rest beyond 25 hold one each.
    EXPECT_EQ(contours.bands[0].holes, 0);
    EXPECT_EQ(contours.bands[1].holes, 1);
    EXPECT_EQ(contours.bands[2].holes, 1);
    EXPECT_EQ(contours.bands[3].holes, 1);
    // Each level is a single closed ring around the centre, its
    // points where the interpolated cone is at the level: within the cone's
    // interpolation error inside the true circle.
    ASSERT_EQ(contours.levels.size(), 3u);
    for (std::size_t k = 0; k < 3; ++k) {
        const Level& level = contours.levels[k];
        ASSERT_EQ(level.lines.size(), 1u) << level.level;
        const Ring& ring = level.lines[0];
        EXPECT_TRUE(Closed(ring));
        for (const Position& p : ring) {
            const double r = std::hypot(p.x - 50, p.y - 30);
            EXPECT_LE(r, level.level + 1e-9);
            EXPECT_GE(r, level.level - 1);
        }
    }
}

// The survey-like field of the process tests: n random nodes over [0, 1000]
// by [0, 600].
std::string RandomNodes(int n) {
    std::string text = "x,y,value\n";
    std::uint64_t state = 99;
    const auto next = [&] {
        state = state * 6364136223846793005u + 1442695040888963407u;
        return static_cast<double>(state >> 11) / 9007199254740992.0;
    };
    char line[96];
    for (int k = 0; k < n; ++k) {
        const double x = 1000 * next(), y = 600 * next();
        std::snprintf(line, sizeof line, "%.6f,%.6f,%.9f\n", kEast + x, kNorth + y,
                      std::sin(x / 150) * std::cos(y / 120) + x / 2000);
        text += line;
    }
    return text;
}

int ChannelDistance(QRgb a, QRgb b) {
    return std::max({std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)),
                     std::abs(qBlue(a) - qBlue(b))});
}

// Pixels of the PNG whose neighbours within radius differ from them by at
// most smoothness (0: inside a band, away from level lines, edges and
// texts) against the same pixels of other; returns how many were compared,
// counting those more than tolerance off in misses.
int CompareInsideBands(const QImage& png, const QImage& other, int radius, int smoothness,
                       int tolerance, int& misses) {
    int compared = 0;
    misses = 0;
    for (int j = radius; j < png.height() - radius; ++j)
        for (int i = radius; i < png.width() - radius; ++i) {
            const QRgb centre = png.pixel(i, j);
            bool uniform = true;
            for (int dj = -radius; dj <= radius && uniform; ++dj)
                for (int di = -radius; di <= radius && uniform; ++di)
                    uniform = ChannelDistance(png.pixel(i + di, j + dj), centre) <= smoothness;
            if (!uniform) continue;
            ++compared;
            misses += ChannelDistance(other.pixel(i, j), centre) > tolerance;
        }
    return compared;
}

TEST_F(DataOutput, SvgAndPdfAgreeWithThePngInsideTheBands) {
    const fs::path input = Write("nodes.csv", RandomNodes(3000));
    const struct {
        const char* options;
        int radius;     // of the neighbourhood compared
        int smoothness; // the most it varies [channel units]
        int tolerance;  // [channel units]
        // Poppler's Splash (pdftoppm) resamples an embedded picture even at
        // one pixel a pixel, its cairo renderer does not.
        const char* pdfRenderer;
    } cases[] = {
        {"--style bands --legend --isolines --title Survey", 3, 0, 0, "pdftoppm"},
        {"--style bands --levels 9 --colours viridis", 3, 0, 0, "pdftoppm"},
        // The smooth field is the PNG's picture, embedded pixel for pixel.
        {"", 0, 0, 0, "pdftocairo"},
        {"--legend --isolines", 2, 8, 1, "pdftocairo"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.options);
        const std::string common = std::string("--size 500x340 ") + c.options + " -o ";
        for (const char* extension : {"png", "svg", "pdf"})
            ASSERT_EQ(Render(common + (dir / "out.").string() + extension, input).exitCode, 0);
        ASSERT_EQ(Shell("rsvg-convert -w 500 -h 340 -o " + (dir / "svg.png").string() + " " +
                        (dir / "out.svg").string())
                      .exitCode,
                  0);
        ASSERT_EQ(Shell(std::string(c.pdfRenderer) + " -r 72 -png -singlefile " +
                        (dir / "out.pdf").string() + " " + (dir / "pdf").string())
                      .exitCode,
                  0);
        const QImage png = Read(dir / "out.png");
        ASSERT_EQ(png.size(), QSize(500, 340));
        for (const char* raster : {"svg.png", "pdf.png"}) {
            SCOPED_TRACE(raster);
            const QImage other = Read(dir / raster);
            ASSERT_EQ(other.size(), png.size());
            int misses = 0;
            const int compared =
                CompareInsideBands(png, other, c.radius, c.smoothness, c.tolerance, misses);
            EXPECT_GT(compared, 500 * 340 / 3);
            EXPECT_EQ(misses, 0) << "of " << compared;
        }
    }
}

struct Word {
    double left, right; // [points]
    double x, y;        // the centre [points, y downward]
    std::string text;
};

// pdftotext's words with their boxes.
std::vector<Word> ReadWords(const std::string& html) {
    const std::regex word(
        R"re(<word xMin="([0-9.]+)" yMin="([0-9.]+)" xMax="([0-9.]+)" yMax="([0-9.]+)">([^<]*)</word>)re");
    std::vector<Word> words;
    for (auto m = std::sregex_iterator(html.begin(), html.end(), word); m != std::sregex_iterator();
         ++m)
        words.push_back({std::stod((*m)[1]), std::stod((*m)[3]),
                         (std::stod((*m)[1]) + std::stod((*m)[3])) / 2,
                         (std::stod((*m)[2]) + std::stod((*m)[4])) / 2, (*m)[5]});
    return words;
}

// The largest distance of (u, v) from the least-squares line through them.
double LineMisfit(const std::vector<double>& u, const std::vector<double>& v) {
    const double n = static_cast<double>(u.size());
    double su = 0, sv = 0, suu = 0, suv = 0;
    for (std::size_t k = 0; k < u.size(); ++k)
        su += u[k], sv += v[k], suu += u[k] * u[k], suv += u[k] * v[k];
    const double slope = (n * suv - su * sv) / (n * suu - su * su);
    const double offset = (sv - slope * su) / n;
    double worst = 0;
    for (std::size_t k = 0; k < u.size(); ++k)
        worst = std::max(worst, std::fabs(offset + slope * u[k] - v[k]));
    return worst;
}

TEST_F(DataOutput, TheLegendsNumbersStandWhereTheirValuesAre) {
    // value = x / 100 on [0, 1]: the seven levels 0, 1/6, ..., 1.
    const fs::path input =
        Write("plane.csv", Lattice(10, [](double x, double) { return x / 100; }));
    const fs::path pdf = dir / "legend.pdf";
    ASSERT_EQ(Render("--legend --title Plane --size 600x400 -o " + pdf.string(), input).exitCode,
              0);
    const ProcessResult text = Shell("pdftotext -bbox " + pdf.string() + " -");
    ASSERT_EQ(text.exitCode, 0) << text.err;
    const std::vector<Word> words = ReadWords(text.out);
    ASSERT_FALSE(words.empty()) << text.out;

    // The bar's texts, starting right of everything else, from the bottom
    // up: the levels in the fewest digits that tell them apart, evenly spaced.
    double right = 0;
    for (const Word& w : words) right = std::max(right, w.left);
    std::vector<Word> bar;
    for (const Word& w : words)
        if (w.left > right - 0.01) bar.push_back(w);
    std::sort(bar.begin(), bar.end(), [](const Word& a, const Word& b) { return a.y > b.y; });
    std::vector<std::string> texts;
    std::vector<double> index, height;
    for (const Word& w : bar) {
        index.push_back(static_cast<double>(texts.size()));
        texts.push_back(w.text);
        height.push_back(w.y);
    }
    EXPECT_EQ(texts, (std::vector<std::string>{"0", "0.2", "0.3", "0.5", "0.7", "0.8", "1"}));
    EXPECT_LT(LineMisfit(index, height), 0.5);
    EXPECT_EQ(
        std::count_if(words.begin(), words.end(), [](const Word& w) { return w.text == "Plane"; }),
        1);

    // The ticks along x, under the frame: 0 to 100 by 20 in the data's own
    // coordinates, each centred where its value lies.
    double bottom = 0;
    for (const Word& w : words) bottom = std::max(bottom, w.y);
    std::vector<double> xValues, xCentres;
    for (const Word& w : words)
        if (w.y > bottom - 1) {
            xValues.push_back(std::stod(w.text));
            xCentres.push_back(w.x);
        }
    std::vector<double> expected;
    for (int k = 0; k <= 5; ++k) expected.push_back(kEast + 20 * k);
    EXPECT_EQ(xValues, expected);
    // Ticks stand on pixel centres, half a pixel at most from their place.
    EXPECT_LT(LineMisfit(xValues, xCentres), 1);
    // Along y, ending left of the frame: round northings, at their heights.
    const Word leftmost = *std::min_element(
        words.begin(), words.end(), [](const Word& a, const Word& b) { return a.left < b.left; });
    std::vector<double> yValues, yCentres;
    for (const Word& w : words)
        if (std::fabs(w.right - leftmost.right) < 0.01) {
            yValues.push_back(std::stod(w.text));
            yCentres.push_back(w.y);
        }
    ASSERT_GE(yValues.size(), 3u);
    EXPECT_LE(yValues.front(), kNorth + 60);
    EXPECT_GE(yValues.back(), kNorth);
    for (std::size_t k = 1; k < yValues.size(); ++k)
        EXPECT_EQ(yValues[k - 1] - yValues[k], yValues[0] - yValues[1]) << "one step";
    EXPECT_LT(LineMisfit(yValues, yCentres), 1);
}

// An output's bytes less the PDF's creation date, the one part that differs
// from run to run.
std::string WithoutCreationDate(const std::string& output) {
    return std::regex_replace(output, std::regex(R"(/CreationDate \([^)]*\))"), "");
}

TEST_F(DataOutput, EveryOutputIsTheSameOnAnyNumberOfThreads) {
    const fs::path input = Write("nodes.csv", RandomNodes(20000));
    const auto bytes = [&](const fs::path& file) { return WithoutCreationDate(Slurp(file)); };
    for (const char* options :
         {"--legend --isolines -o out.png", "--style bands --isolines --legend -o out.svg",
          "--style bands --isolines --legend -o out.pdf", "--max-edge 30 -o out.geojson"}) {
        SCOPED_TRACE(options);
        std::string first;
        for (const char* threads : {"1", "6"}) {
            const std::string file =
                std::string(options).substr(std::string(options).rfind(' ') + 1);
            const ProcessResult run =
                Shell("cd " + dir.string() + " && " + DALVENOR_RENDER_PATH + " --data --threads " +
                      threads + " " + options + " " + input.string());
            ASSERT_EQ(run.exitCode, 0) << run.err;
            if (first.empty()) first = bytes(dir / file);
            EXPECT_TRUE(bytes(dir / file) == first) << threads;
        }
        EXPECT_GT(first.size(), 1000u);
    }
}

TEST_F(DataOutput, RefusalsGiveTheirMessageAndWriteNoFile) {
    const fs::path input = Write("nodes.csv", "0 0 1\n1 0 2\n0 1 3\n");
    const struct {
        const char* options;
        const char* file;
        int exitCode;
        const char* message;
    } cases[] = {
        {"", "picture.txt", 2,
         "the data mode writes .png, .svg, .pdf or .geojson, which \"picture.txt\" does not name "
         "(see --help)"},
        {"", "picture", 2,
         "the data mode writes .png, .svg, .pdf or .geojson, which \"picture\" does not name (see "
         "--help)"},
        {"--style window --legend", "out.png", 2,
         "--legend is not for --style window, whose levels are the window's own (see --help)"},
        {"--style window --isolines", "out.png", 2,
         "--isolines is not for --style window, whose levels are the window's own (see --help)"},
        {"--isolines --isoline-colour '#12345'", "out.png", 2,
         "--isoline-colour takes a colour #rrggbb"},
        {"--isoline-colour '#123456'", "out.png", 2,
         "--isoline-colour needs --isolines (see --help)"},
        {"--size 300x200", "out.geojson", 2,
         "--size is for pictures, not .geojson, which holds the contours (see --help)"},
        {"--legend", "out.geojson", 2,
         "--legend is for pictures, not .geojson, which holds the contours (see --help)"},
        {"--world 0,0,1,1", "out.geojson", 2,
         "--world is for pictures, not .geojson, which holds the contours (see --help)"},
        {"--marks", "out.svg", 2, "--marks draws into a .png only (see --help)"},
        {"--style window", "out.pdf", 2, "--style window draws into a .png only (see --help)"},
        {"--legend --size 60x50", "out.png", 1,
         "a picture of 60 by 50 leaves the field too little room beside the legend and the title"},
        {"--format jpg", "out.png", 2, "--format takes png, svg, pdf or geojson"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.options) + " " + c.file);
        const fs::path output = dir / c.file;
        const ProcessResult run = Render(std::string(c.options) + " -o " + output.string(), input);
        EXPECT_EQ(run.exitCode, c.exitCode);
        EXPECT_EQ(run.err, "dalvenor-render: " +
                               std::regex_replace(c.message, std::regex("DIR"), dir.string()) +
                               "\n");
        EXPECT_FALSE(fs::exists(output));
    }
    // The picture options need --data.
    for (const char* option : {"--isolines", "--legend"}) {
        const ProcessResult run = Shell(std::string(DALVENOR_RENDER_PATH) + " " + option + " -o " +
                                        (dir / "out.png").string() + " " + input.string());
        EXPECT_EQ(run.exitCode, 2);
        EXPECT_EQ(run.err,
                  std::string("dalvenor-render: ") + option + " needs --data (see --help)\n");
    }
}

// Every kind on standard output (-o -, a PNG unless --format names another)
// is byte for byte what the file of its name gets: the PNG as Qt decodes it,
// the GeoJSON as a JSON reader does; --format also outweighs a file's name.
TEST_F(DataOutput, StandardOutputCarriesEveryKindAsTheFileWould) {
    const fs::path input = Write("nodes.csv", RandomNodes(2000));
    const struct {
        const char* format;
        const char* file;
    } cases[] = {{"", "out.png"},
                 {"--format png", "out.png"},
                 {"--format SVG", "out.svg"},
                 {"--format pdf", "out.pdf"},
                 {"--format geojson", "out.geojson"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.format);
        const ProcessResult file = Render("--levels 5 -o " + (dir / c.file).string(), input);
        ASSERT_EQ(file.exitCode, 0) << file.err;
        const ProcessResult piped = Render(std::string(c.format) + " --levels 5 -o -", input);
        ASSERT_EQ(piped.exitCode, 0) << piped.err;
        EXPECT_EQ(piped.err, "");
        EXPECT_GT(piped.out.size(), 1000u);
        EXPECT_TRUE(WithoutCreationDate(piped.out) == WithoutCreationDate(Slurp(dir / c.file)));
    }
    const QImage png = QImage::fromData(QByteArray::fromStdString(Render("-o -", input).out));
    EXPECT_EQ(png.size(), QSize(800, 800));
    EXPECT_EQ(ReadContours(Render("--format geojson -o -", input).out).levels.size(), 7u);
    const fs::path named = dir / "picture.dat";
    ASSERT_EQ(Render("--format svg -o " + named.string(), input).exitCode, 0);
    EXPECT_NE(Slurp(named).find("<svg"), std::string::npos);
}

// A full device and a missing folder, for every kind: exit code 1, the
// system's reason, no file made; /dev/full is written in place, not replaced.
TEST_F(DataOutput, AnOutputThatCannotBeWrittenIsNamedWithTheReason) {
    const fs::path input = Write("nodes.csv", "0 0 1\n1 0 2\n0 1 3\n");
    fs::create_directory(dir / "folder.png");
    const struct {
        std::string options;
        std::string output;
        const char* reason;
    } cases[] = {
        {"--format png", "/dev/full", "No space left on device"},
        {"--format svg", "/dev/full", "No space left on device"},
        {"--format pdf", "/dev/full", "No space left on device"},
        {"--format geojson", "/dev/full", "No space left on device"},
        {"", (dir / "no-such-folder" / "out.png").string(), "No such file or directory"},
        {"", (dir / "no-such-folder" / "out.svg").string(), "No such file or directory"},
        {"", (dir / "no-such-folder" / "out.pdf").string(), "No such file or directory"},
        {"", (dir / "no-such-folder" / "out.geojson").string(), "No such file or directory"},
        {"", (dir / "nodes.csv" / "out.png").string(), "Not a directory"},
        {"", (dir / "folder.png").string(), "Is a directory"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.options + " " + c.output);
        const ProcessResult run = Render(c.options + " -o " + c.output, input);
        EXPECT_EQ(run.exitCode, 1);
        EXPECT_EQ(run.err, "dalvenor-render: cannot write " + c.output + ": " + c.reason + "\n");
    }
    EXPECT_TRUE(fs::is_character_file("/dev/full"));
    EXPECT_FALSE(fs::exists(dir / "no-such-folder"));
    EXPECT_TRUE(fs::is_empty(dir / "folder.png"));
}

std::set<std::string> NamesIn(const fs::path& folder) {
    std::set<std::string> names;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder))
        names.insert(entry.path().filename().string());
    return names;
}

// Under a file-size limit of 512 bytes (its signal ignored, so that a write
// beyond it fails with EFBIG) every kind fails in both modes, naming the
// reason; the file of the run before stays byte for byte, and no new file is
// left in the folder.
TEST_F(DataOutput, AFailedWriteLeavesTheEarlierFileAsItWas) {
    const fs::path data = Write("nodes.csv", RandomNodes(3000));
    const fs::path window = Write("window.txt", "20 20 0\n180 20 1\n180 130 2\n20 130 3\n");
    const struct {
        const char* options;
        const char* file;
        fs::path input;
    } cases[] = {
        {"--data", "out.png", data},
        {"--data --style bands", "out.svg", data},
        {"--data --style bands", "out.pdf", data},
        {"--data", "out.geojson", data},
        {"", "window.png", window},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        const fs::path output = dir / c.file;
        const std::string command = std::string(DALVENOR_RENDER_PATH) + " " + c.options + " -o " +
                                    output.string() + " " + c.input.string();
        ASSERT_EQ(Shell(command).exitCode, 0);
        const std::string earlier = Slurp(output);
        ASSERT_GT(earlier.size(), 512u);
        const std::set<std::string> names = NamesIn(dir);
        // ulimit -f counts blocks of 512 bytes.
        const ProcessResult run = Shell("trap '' XFSZ; ulimit -f 1; exec " + command);
        EXPECT_EQ(run.exitCode, 1);
        EXPECT_EQ(run.err,
                  "dalvenor-render: cannot write " + output.string() + ": File too large\n");
        EXPECT_TRUE(Slurp(output) == earlier);
        EXPECT_EQ(NamesIn(dir), names);
    }
}

// The output's folder is tried before the input is read: from a pipe that
// never ends (opened for reading and writing, so that the renderer is a
// writer of its own) the reading would go on until timeout ends it (124).
TEST_F(DataOutput, AnUnwritableFolderFailsBeforeTheInputIsRead) {
    const fs::path pipe = dir / "pipe";
    ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
    for (const char* mode : {"--data", ""}) {
        SCOPED_TRACE(mode);
        const fs::path output = dir / "no-such-folder" / "out.png";
        const ProcessResult run = Shell("timeout 30 " + std::string(DALVENOR_RENDER_PATH) + " " +
                                        mode + " -o " + output.string() + " <> " + pipe.string());
        EXPECT_EQ(run.exitCode, 1);
        EXPECT_EQ(run.err, "dalvenor-render: cannot write " + output.string() +
                               ": No such file or directory\n");
    }
}

// A new output gets what the umask leaves of 0666; one replaced keeps its
// permissions, and a link to it stays the link to the new file.
TEST_F(DataOutput, TheOutputKeepsTheModeAndTheLinkThatWritingInPlaceWould) {
    const fs::path input = Write("nodes.csv", "0 0 1\n1 0 2\n0 1 3\n");
    const fs::path output = dir / "out.geojson";
    ASSERT_EQ(Shell("umask 027 && " + std::string(DALVENOR_RENDER_PATH) + " --data -o " +
                    output.string() + " " + input.string())
                  .exitCode,
              0);
    EXPECT_EQ(fs::status(output).permissions(), fs::perms(0640));
    fs::permissions(output, fs::perms(0604));
    const fs::path link = dir / "link.geojson";
    fs::create_symlink("out.geojson", link);
    ASSERT_EQ(Render("--levels 3 -o " + link.string(), input).exitCode, 0);
    EXPECT_TRUE(fs::is_symlink(link));
    EXPECT_EQ(fs::status(output).permissions(), fs::perms(0604));
    EXPECT_EQ(ReadContours(Slurp(output)).levels.size(), 3u);
}

} // namespace
