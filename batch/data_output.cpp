// Isolines, the legend and the vector files, drawn by cairo.
#include "batch/data_output.h"

#include <cairo-pdf.h>
#include <cairo-svg.h>
#include <cairo.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <limits>
#include <system_error>
#include <thread>

bool NameDataOutput(std::string_view name, DataOutput& output) {
    const struct {
        std::string_view name;
        DataOutput output;
    } outputs[] = {{"png", DataOutput::kPng},
                   {"svg", DataOutput::kSvg},
                   {"pdf", DataOutput::kPdf},
                   {"geojson", DataOutput::kGeoJson}};
    for (const auto& o : outputs)
        if (std::ranges::equal(name, o.name, [](char a, char b) {
                // Only the given name is lowered, so the names in the table must be in lower case:
                // "PNG" matches "png". The cast is needed because std::tolower is undefined for
                // negative char values.
                return std::tolower(static_cast<unsigned char>(a)) == b;
            })) {
            output = o.output;
            return true;
        }
    // Without a match output keeps the value the caller gave it.
    return false;
}

bool ChooseDataOutputByExtension(const std::string& path, DataOutput& output) {
    const std::string extension = std::filesystem::path(path).extension().string();
    // "map.SVG" has the extension ".SVG", looked up as "SVG". The test for an empty extension
    // comes first because substr(1) throws on an empty text.
    return !extension.empty() && NameDataOutput(std::string_view(extension).substr(1), output);
}

namespace {

struct Point {
    double x;
    double y;
};

// A rectangle of device coordinates, x0 < x1, y0 < y1.
struct Box {
    double x0, y0, x1, y1;
    // The sides count as inside. A path whose points all pass needs no clipping, as the box is
    // convex.
    bool Holds(Point p) const { return p.x >= x0 && p.x <= x1 && p.y >= y0 && p.y <= y1; }
};

// Grid coordinates to the picture's device coordinates, where pixel i spans
// [i, i + 1): the field's frame, moved to the field's rectangle.
struct DeviceMap {
    double gridLeft, gridTop, pixelsPerGrid, x, y;
    explicit DeviceMap(const DataScene& s)
        : gridLeft(s.frame.gridLeft), gridTop(s.frame.gridTop),
          pixelsPerGrid(1 / s.frame.gridPerPixel), x(s.layout.field.x), y(s.layout.field.y) {}
    // Grid y grows upwards and device y downwards, hence gridTop - p.y. With gridLeft 100, half a
    // pixel per grid unit and the field at x = 40, grid x 120 lands at device x 50.
    Point operator()(ContourPoint p) const {
        return {x + (p.x - gridLeft) * pixelsPerGrid, y + (gridTop - p.y) * pixelsPerGrid};
    }
};

// Paths are clipped to the field grown by this before cairo sees them, so
// that a zoomed view's far-off lines stay within cairo's 24.8 fixed point,
// and cairo's own clip to the field leaves no clipped edge in sight [pixels].
constexpr double kClipMargin = 2;

Box ClipBox(const PixelBox& field) {
    return {field.x - kClipMargin, field.y - kClipMargin, field.x + field.width + kClipMargin,
            field.y + field.height + kClipMargin};
}

// Liang and Barsky: the part of a..c within box, or false when none is.
bool ClipSegment(const Box& box, Point& a, Point& c) {
    const double dx = c.x - a.x, dy = c.y - a.y;
    // Side k keeps the points a + t * (dx, dy) with t * p[k] <= q[k]. A negative p[k] means the
    // segment enters across that side and raises t0, a positive one that it leaves and lowers t1.
    // For a box from 0 to 10 and a segment from (-5, 5) to (15, 5), t0 = 5 / 20 and t1 = 15 / 20
    // give (0, 5) to (10, 5).
    const double p[4] = {-dx, dx, -dy, dy};
    const double q[4] = {a.x - box.x0, box.x1 - a.x, a.y - box.y0, box.y1 - a.y};
    double t0 = 0, t1 = 1;
    for (int k = 0; k < 4; ++k) {
        // Parallel to this side: the segment is wholly beyond it or not limited by it, and a
        // division would be by zero. A segment of length zero takes this path for all four sides.
        if (p[k] == 0) {
            if (q[k] < 0) return false;
            continue;
        }
        const double t = q[k] / p[k];
        if (p[k] < 0)
            t0 = std::max(t0, t);
        else
            t1 = std::min(t1, t);
    }
    if (t0 > t1) return false;
    // Both new ends are measured from the original start, which the next line may overwrite.
    const Point from = a;
    // An end that needs no clipping keeps its exact coordinates; AddPolyline relies on this to see
    // that two pieces meet.
    if (t0 > 0) a = {from.x + t0 * dx, from.y + t0 * dy};
    if (t1 < 1) c = {from.x + t1 * dx, from.y + t1 * dy};
    return true;
}

// Only adds to cairo's current path; the caller strokes, so many lines can share one stroke.
void AddPolyline(cairo_t* cairo, const DeviceMap& map, const Box& box, const Isoline& line) {
    const std::size_t n = line.points.size();
    if (n < 2) return;
    std::vector<Point> points(n);
    bool inside = true;
    for (std::size_t k = 0; k < n; ++k) {
        points[k] = map(line.points[k]);
        inside = inside && box.Holds(points[k]);
    }
    // With every point inside, the line goes in unclipped and a closed one is really closed, which
    // gives its start a join instead of two caps.
    if (inside) {
        cairo_move_to(cairo, points[0].x, points[0].y);
        for (std::size_t k = 1; k < n; ++k) cairo_line_to(cairo, points[k].x, points[k].y);
        if (line.closed) cairo_close_path(cairo);
        return;
    }
    // Piece by piece, a new subpath wherever the clip broke the line.
    bool drawing = false;
    Point pen{};
    // A closed line has one segment more than an open one, from the last point back to the first:
    // with 4 points the segments are 0-1, 1-2, 2-3 and 3-0, the index wrapping by % n.
    for (std::size_t k = 0, segments = line.closed ? n : n - 1; k < segments; ++k) {
        Point a = points[k], c = points[(k + 1) % n];
        if (!ClipSegment(box, a, c)) {
            drawing = false;
            continue;
        }
        // The exact comparison is intended: consecutive unclipped segments share the very same
        // point, so the subpath goes on and cairo joins them. Anything else starts a new subpath.
        if (!drawing || a.x != pen.x || a.y != pen.y) cairo_move_to(cairo, a.x, a.y);
        cairo_line_to(cairo, c.x, c.y);
        pen = c;
        drawing = true;
    }
}

// Sutherland and Hodgman against the box's four sides: at every point inside
// the box the clipped ring winds as often as the ring, as the box is convex.
std::vector<Point> ClipRing(std::vector<Point> ring, const Box& box) {
    std::vector<Point> out;
    // Each pass cuts the ring along one side and hands the result to the next. It stops once
    // nothing is left, as ring.back() needs a point.
    for (int side = 0; side < 4 && !ring.empty(); ++side) {
        const auto distance = [&](Point p) { // >= 0 inside
            switch (side) {
            case 0:
                return p.x - box.x0;
            case 1:
                return box.x1 - p.x;
            case 2:
                return p.y - box.y0;
            default:
                return box.y1 - p.y;
            }
        };
        out.clear();
        // Starting from the last point makes the first edge examined the closing one, so the ring
        // need not repeat its first point.
        Point previous = ring.back();
        double dPrevious = distance(previous);
        for (const Point& p : ring) {
            const double d = distance(p);
            // The edge crosses the side, so exactly one distance is negative and the divisor
            // cannot be zero. With distances 3 and -1 the crossing lies at t = 0.75. It is added
            // before p, which keeps the points in ring order when the edge comes back inside.
            if ((d >= 0) != (dPrevious >= 0)) {
                const double t = dPrevious / (dPrevious - d);
                out.push_back(
                    {previous.x + t * (p.x - previous.x), previous.y + t * (p.y - previous.y)});
            }
            if (d >= 0) out.push_back(p);
            previous = p;
            dPrevious = d;
        }
        ring.swap(out);
    }
    return ring;
}

// Adds the ring as one closed subpath and does not fill it, so that a polygon's outer ring and its
// holes can be filled together.
void AddRing(cairo_t* cairo, const DeviceMap& map, const Box& box, const ContourRing& ring) {
    std::vector<Point> points(ring.size());
    bool inside = true;
    for (std::size_t k = 0; k < ring.size(); ++k) {
        points[k] = map(ring[k]);
        inside = inside && box.Holds(points[k]);
    }
    if (!inside) points = ClipRing(std::move(points), box);
    // Fewer than three points enclose no area, and a ring clipped away entirely has no points[0]
    // to start from.
    if (points.size() < 3) return;
    cairo_move_to(cairo, points[0].x, points[0].y);
    for (std::size_t k = 1; k < points.size(); ++k) cairo_line_to(cairo, points[k].x, points[k].y);
    cairo_close_path(cairo);
}

void SetColour(cairo_t* cairo, FieldColour c) {
    // Cairo takes colour components from 0 to 1.
    cairo_set_source_rgb(cairo, c.red / 255.0, c.green / 255.0, c.blue / 255.0);
}

// A cairo clip can only shrink, so callers put this between cairo_save and cairo_restore.
// cairo_clip also uses up the rectangle, which leaves no path behind.
void ClipToField(cairo_t* cairo, const PixelBox& field) {
    cairo_rectangle(cairo, field.x, field.y, field.width, field.height);
    cairo_clip(cairo);
}

constexpr FieldColour kInk{0, 0, 0};
constexpr FieldColour kPaper{255, 255, 255};

// The isolines within rows [top, bottom) of the field.
void DrawIsolines(cairo_t* cairo, const DataScene& scene,
                  const std::vector<LevelIsolines>& isolines, int top, int bottom) {
    const DeviceMap map(scene);
    const PixelBox& field = scene.layout.field;
    // Lines are clipped to these rows, not to the whole field, so a strip gets only the pieces
    // near it. The margin exceeds half the line width, so the caps at cut ends fall outside the
    // clip and stay invisible.
    const PixelBox rows{field.x, top, field.width, bottom - top};
    const Box box = ClipBox(rows);
    cairo_save(cairo);
    ClipToField(cairo, rows);
    cairo_new_path(cairo);
    // All levels go into one path with a single stroke, so places where lines touch are not
    // painted twice.
    for (const LevelIsolines& level : isolines)
        for (const Isoline& line : level.lines) AddPolyline(cairo, map, box, line);
    SetColour(cairo, scene.decor.isolineColour);
    cairo_set_line_width(cairo, 1);
    cairo_set_line_join(cairo, CAIRO_LINE_JOIN_ROUND);
    cairo_set_line_cap(cairo, CAIRO_LINE_CAP_ROUND);
    cairo_stroke(cairo);
    cairo_restore(cairo);
}

// The centre of the pixel that holds device coordinate at, so that a line
// one pixel wide covers one pixel across.
double PixelCentre(double at) {
    // Both 7.0 and 7.9 give 7.5.
    return std::floor(at) + 0.5;
}

enum class Align { kLeft, kCentre, kRight };

void ShowText(cairo_t* cairo, const std::string& text, double x, double baseline, Align align) {
    cairo_text_extents_t extents;
    cairo_text_extents(cairo, text.c_str(), &extents);
    // The advance is the distance the pen moves, in the current font and size, so both must be set
    // before the call.
    const double width = extents.x_advance;
    cairo_move_to(cairo,
                  align == Align::kLeft     ? x
                  : align == Align::kCentre ? x - width / 2
                                            : x - width,
                  baseline);
    cairo_show_text(cairo, text.c_str());
    // The move leaves a point in the path, which the next fill or stroke
    // would take along.
    cairo_new_path(cairo);
}

void DrawColourBar(cairo_t* cairo, const DataScene& scene, double digitHeight) {
    const DataLayout& layout = scene.layout;
    const PixelBox& bar = layout.bar;
    const std::vector<double>& levels = scene.scale.levels;
    const std::vector<FieldColour>& colours = scene.scale.colours;
    // At least two levels are needed, as positions on the bar are divided by n - 1.
    const int n = static_cast<int>(levels.size());
    // Level k lies at k / (n - 1) of the bar's height from its bottom: the
    // bar shows each band alike, however wide its values.
    const auto yOf = [&](int k) { return bar.y + bar.height - bar.height * double(k) / (n - 1); };
    if (scene.bands) {
        for (int k = 0; k + 1 < n; ++k) {
            // BandColour looks only at the lower level, so the band made up here needs no polygons
            // and gets the same colour as that band in the field.
            SetColour(cairo, BandColour(scene.scale, {levels[k], levels[k + 1], {}}));
            cairo_rectangle(cairo, bar.x, yOf(k + 1), bar.width, yOf(k) - yOf(k + 1));
            cairo_fill(cairo);
        }
    } else {
        // The gradient runs from the bottom to the top, so offset k / (n - 1) falls where yOf puts
        // level k.
        cairo_pattern_t* ramp = cairo_pattern_create_linear(0, bar.y + bar.height, 0, bar.y);
        for (int k = 0; k < n; ++k)
            cairo_pattern_add_color_stop_rgb(ramp, double(k) / (n - 1), colours[k].red / 255.0,
                                             colours[k].green / 255.0, colours[k].blue / 255.0);
        cairo_set_source(cairo, ramp);
        cairo_rectangle(cairo, bar.x, bar.y, bar.width, bar.height);
        cairo_fill(cairo);
        // Cairo holds its own reference to the pattern set as the source; this gives up the one
        // from its creation.
        cairo_pattern_destroy(ramp);
    }
    SetColour(cairo, kInk);
    // Half a pixel outside the bar, a stroke one pixel wide covers exactly the pixels around it.
    // The outline waits in the path and is stroked together with the ticks.
    cairo_rectangle(cairo, bar.x - 0.5, bar.y - 0.5, bar.width + 1, bar.height + 1);
    const double right = bar.x + bar.width + 0.5;
    for (const int k : layout.labelledLevels) {
        // The lowest level lies on the bar's bottom edge, say 110, whose pixel centre 110.5 is
        // already below the bar; the minimum brings its tick back to the last row, 109.5.
        const double y = std::min(PixelCentre(yOf(k)), bar.y + bar.height - 0.5);
        cairo_move_to(cairo, right, y);
        cairo_line_to(cairo, right + layout.tickLength, y);
    }
    cairo_stroke(cairo);
    // The texts come after the stroke because ShowText empties the path, which would discard
    // outline and ticks. Half the digit height below the level centres the digits on it.
    for (const int k : layout.labelledLevels)
        ShowText(cairo, layout.levelTexts[k], right + layout.tickLength + layout.gap,
                 yOf(k) + digitHeight / 2, Align::kLeft);
}

void DrawFrame(cairo_t* cairo, const DataLayout& layout, double digitHeight) {
    const PixelBox& field = layout.field;
    const DataFit& fit = layout.fit;
    // The frame runs along the pixels just outside the field's.
    const double left = field.x - 0.5, right = field.x + field.width + 0.5;
    const double top = field.y - 0.5, bottom = field.y + field.height + 0.5;
    cairo_rectangle(cairo, left, top, right - left, bottom - top);
    // The origin is subtracted first, as fit counts from it. With originX 1000, fit.left 2, scale
    // 10 and the field at 50, the value 1005 gives 80 and thus column 80.5.
    const auto columnOf = [&](double x) {
        return PixelCentre(field.x + (x - layout.originX - fit.left) * fit.scale);
    };
    // Measured down from fit.top, because device rows grow downwards while y grows upwards.
    const auto rowOf = [&](double y) {
        return PixelCentre(field.y + (fit.top - (y - layout.originY)) * fit.scale);
    };
    for (const double x : layout.xTicks.values) {
        cairo_move_to(cairo, columnOf(x), bottom);
        cairo_line_to(cairo, columnOf(x), bottom + layout.tickLength);
    }
    for (const double y : layout.yTicks.values) {
        cairo_move_to(cairo, left, rowOf(y));
        cairo_line_to(cairo, left - layout.tickLength, rowOf(y));
    }
    // One stroke for the frame and all ticks; it has to precede the texts, since ShowText clears
    // the path.
    cairo_stroke(cairo);
    const double textTop = bottom + layout.tickLength + layout.gap;
    // Text is placed by its baseline, so the digit height is added to put the digits' upper edge
    // at textTop.
    for (std::size_t k = 0; k < layout.xTicks.values.size(); ++k)
        ShowText(cairo, layout.xTicks.texts[k], columnOf(layout.xTicks.values[k]),
                 textTop + digitHeight, Align::kCentre);
    for (std::size_t k = 0; k < layout.yTicks.values.size(); ++k)
        ShowText(cairo, layout.yTicks.texts[k], left - layout.tickLength - layout.gap,
                 rowOf(layout.yTicks.values[k]) + digitHeight / 2, Align::kRight);
}

// The legend and the title.
void DrawLegend(cairo_t* cairo, const DataScene& scene) {
    const DataLayout& layout = scene.layout;
    // The title can be drawn without the legend, so only when both are absent is there nothing to
    // do.
    if (!scene.decor.legend && scene.decor.title.empty()) return;
    cairo_select_font_face(cairo, kLegendFont, CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL);
    SetColour(cairo, kInk);
    if (!scene.decor.title.empty()) {
        cairo_set_font_size(cairo, layout.titleSize);
        ShowText(cairo, scene.decor.title, layout.field.x + layout.field.width / 2.0,
                 layout.titleBaseline, Align::kCentre);
    }
    if (!scene.decor.legend) return;
    cairo_set_font_size(cairo, layout.fontSize);
    // y_bearing reaches from the baseline up to the top of the digits and is negative there, so
    // its negation is the digit height. It depends on the font size set just before.
    cairo_text_extents_t digits;
    cairo_text_extents(cairo, "0123456789", &digits);
    cairo_set_line_width(cairo, 1);
    // Butt caps end each tick exactly at its length.
    cairo_set_line_cap(cairo, CAIRO_LINE_CAP_BUTT);
    DrawColourBar(cairo, scene, -digits.y_bearing);
    DrawFrame(cairo, layout, -digits.y_bearing);
}

void DrawOverlay(cairo_t* cairo, const DataScene& scene,
                 const std::vector<LevelIsolines>& isolines) {
    const PixelBox& field = scene.layout.field;
    // Here the field is drawn as a single strip; DrawDataOverlay calls DrawIsolineStrips instead.
    if (scene.decor.isolines) DrawIsolines(cairo, scene, isolines, field.y, field.y + field.height);
    DrawLegend(cairo, scene);
}

std::string CairoFailure(cairo_status_t status) {
    return std::string("cairo failed: ") + cairo_status_to_string(status);
}

// Rows [top, bottom) of page (width pixels a row) as a surface in the
// page's device coordinates; status holds what cairo reports.
class PageRows {
  public:
    // The surface draws straight into page from row top on and does not own the pixels, so page
    // must outlive it. Failed creation needs no test here: cairo then returns objects in an error
    // state, which Status reports.
    PageRows(std::span<std::uint32_t> page, int width, int top, int bottom)
        : surface_(cairo_image_surface_create_for_data(
              reinterpret_cast<unsigned char*>(page.data() + std::size_t(top) * width),
              CAIRO_FORMAT_RGB24, width, bottom - top, width * 4)),
          cairo_(cairo_create(surface_)) {
        // Callers keep using page coordinates: with top 100, page row 103 lands on row 3 of the
        // surface.
        cairo_translate(cairo_, 0, -top);
    }
    ~PageRows() {
        // The context goes first, as it draws on the surface. Finishing completes pending drawing,
        // after which cairo no longer touches the page's pixels.
        cairo_destroy(cairo_);
        cairo_surface_finish(surface_);
        cairo_surface_destroy(surface_);
    }
    // A copy would destroy the same cairo objects a second time.
    PageRows(const PageRows&) = delete;
    PageRows& operator=(const PageRows&) = delete;

    cairo_t* Cairo() const { return cairo_; }
    cairo_status_t Status() const { return cairo_status(cairo_); }

  private:
    // Must be declared before cairo_, which is created from it: members are initialized in this
    // order.
    cairo_surface_t* surface_;
    cairo_t* cairo_;
};

// Where cairo's SVG and PDF surfaces write; reason is the errno of the
// first write that failed, after which cairo writes no more.
struct StreamWriter {
    std::FILE* file;
    int reason;
};

// Called by cairo with the writer's address as closure. A short write counts as failure.
cairo_status_t WriteToStream(void* closure, const unsigned char* data, unsigned int length) {
    auto& writer = *static_cast<StreamWriter*>(closure);
    if (std::fwrite(data, 1, length, writer.file) == length) return CAIRO_STATUS_SUCCESS;
    // Never left at 0, because WriteDataVectors takes a nonzero reason to mean that the stream
    // failed.
    writer.reason = errno != 0 ? errno : EIO;
    return CAIRO_STATUS_WRITE_ERROR;
}

// The field's rows are stroked in this many strips (or one a row), each on
// a surface of its own, by as many threads as there are: cairo's scan
// converter walks every row a path spans, and isolines span the field. The
// strips are the same for every thread count, and so are the pixels.
constexpr int kIsolineStrips = 16;

cairo_status_t DrawIsolineStrips(const DataScene& scene, const std::vector<LevelIsolines>& isolines,
                                 std::span<std::uint32_t> page, int threads) {
    const PixelBox& field = scene.layout.field;
    const int strips = std::min(kIsolineStrips, field.height);
    // One entry a strip: each is written by the one thread that drew the strip, so no lock is
    // needed.
    std::vector<cairo_status_t> status(strips, CAIRO_STATUS_SUCCESS);
    std::atomic<int> next{0};
    const auto draw = [&] {
        // fetch_add gives every strip number to exactly one thread, and a thread that is done
        // early simply takes the next.
        for (int s; (s = next.fetch_add(1)) < strips;) {
            // Multiplying before dividing makes each strip end where the next begins, without gap
            // or overlap: 100 rows in 16 strips give 0 to 6, 6 to 12 and at last 93 to 100.
            const int top = field.y + field.height * s / strips;
            const int bottom = field.y + field.height * (s + 1) / strips;
            const PageRows rows(page, scene.layout.width, top, bottom);
            DrawIsolines(rows.Cairo(), scene, isolines, top, bottom);
            status[s] = rows.Status();
        }
    };
    std::vector<std::thread> helpers;
    // The strips wait for whichever threads could be started.
    try {
        // Counts from 1 because the calling thread draws too: 4 threads mean 3 helpers. If none
        // can be started, it draws every strip itself.
        for (int k = 1; k < std::min(threads, strips); ++k) helpers.emplace_back(draw);
    } catch (const std::system_error&) {}
    draw();
    // The helpers use this function's locals by reference, so they must end before status is read
    // and before the function returns.
    for (std::thread& helper : helpers) helper.join();
    for (const cairo_status_t s : status)
        if (s != CAIRO_STATUS_SUCCESS) return s;
    return CAIRO_STATUS_SUCCESS;
}

} // namespace

FieldColour BandColour(const FieldScale& scale, const FieldBand& band) {
    const std::vector<double>& levels = scale.levels;
    // A band starting below the lowest level takes the first colour, one starting at or above the
    // highest the last. These two returns also keep k + 1 below within the colours.
    if (band.lower < levels.front()) return scale.colours.front();
    if (band.lower >= levels.back()) return scale.colours.back();
    // The last level not above band.lower. With levels 0, 10, 20 and lower 10, upper_bound finds
    // index 2, so k is 1 and the colour is the mean of colours 1 and 2.
    const auto k = std::upper_bound(levels.begin(), levels.end(), band.lower) - levels.begin() - 1;
    const FieldColour a = scale.colours[k], b = scale.colours[k + 1];
    // Halfway, a half rounded up.
    const auto half = [](int x, int y) { return static_cast<std::uint8_t>((x + y + 1) / 2); };
    return {half(a.red, b.red), half(a.green, b.green), half(a.blue, b.blue)};
}

std::string DrawDataOverlay(const DataScene& scene, const std::vector<LevelIsolines>& isolines,
                            int threads, std::span<std::uint32_t> page) {
    const DataLayout& layout = scene.layout;
    // RGB24 is 0x??RRGGBB in a 32-bit word, as the bitmap's pixels.
    const int stride = cairo_format_stride_for_width(CAIRO_FORMAT_RGB24, layout.width);
    if (stride != layout.width * 4 ||
        page.size() != static_cast<std::size_t>(layout.width) * layout.height)
        return "cairo's rows do not match the picture's";
    cairo_status_t status = CAIRO_STATUS_SUCCESS;
    // The isolines go first so that the frame and the texts end up on top of them.
    if (scene.decor.isolines) status = DrawIsolineStrips(scene, isolines, page, threads);
    if (status == CAIRO_STATUS_SUCCESS) {
        // The block ends the surface's life before the loop below writes to the same pixels.
        const PageRows whole(page, layout.width, 0, layout.height);
        DrawLegend(whole.Cairo(), scene);
        status = whole.Status();
    }
    // Cairo leaves RGB24's top byte undefined.
    for (std::uint32_t& pixel : page) pixel |= 0xFF000000u;
    return status == CAIRO_STATUS_SUCCESS ? std::string() : CairoFailure(status);
}

std::string WriteDataVectors(const DataScene& scene, DataOutput kind,
                             std::span<const std::uint32_t> fieldPixels,
                             const std::vector<FieldBand>& bands,
                             const std::vector<LevelIsolines>& isolines, const OutputFile& output) {
    const DataLayout& layout = scene.layout;
    const PixelBox& field = layout.field;
    // The surface keeps this writer's address and may write as late as cairo_surface_finish, so
    // the writer has to outlive the surface.
    StreamWriter writer{output.Stream(), 0};
    // Everything but kSvg is written as PDF, so callers must pass only the two vector kinds.
    cairo_surface_t* surface =
        kind == DataOutput::kSvg ? cairo_svg_surface_create_for_stream(WriteToStream, &writer,
                                                                       layout.width, layout.height)
                                 : cairo_pdf_surface_create_for_stream(WriteToStream, &writer,
                                                                       layout.width, layout.height);
    cairo_t* cairo = cairo_create(surface);
    // When the field fills the whole picture, no paper would show and the background is left out.
    if (field.width != layout.width || field.height != layout.height) {
        SetColour(cairo, kPaper);
        cairo_paint(cairo);
    }
    // The field starts black, so black is what shows wherever no band covers it.
    SetColour(cairo, FieldColour{0, 0, 0});
    cairo_rectangle(cairo, field.x, field.y, field.width, field.height);
    cairo_fill(cairo);
    cairo_save(cairo);
    ClipToField(cairo, field);
    // Cairo reads the image's pixels in place instead of copying them, so they are declared out
    // here and live until the surface is finished.
    std::vector<std::uint32_t> copy;
    if (scene.bands) {
        const DeviceMap map(scene);
        const Box box = ClipBox(field);
        for (const FieldBand& band : bands) {
            // A band's rings form one path and one fill. No fill rule is set, so cairo's default,
            // nonzero winding, applies: a hole stays open because it runs against its outer ring,
            // and ClipRing keeps that direction.
            cairo_new_path(cairo);
            for (const BandPolygon& polygon : band.polygons) {
                AddRing(cairo, map, box, polygon.outer);
                for (const ContourRing& hole : polygon.holes) AddRing(cairo, map, box, hole);
            }
            SetColour(cairo, BandColour(scene.scale, band));
            cairo_fill(cairo);
        }
    } else {
        // Cairo wants pixels it could write to, while fieldPixels is read-only.
        copy.assign(fieldPixels.begin(), fieldPixels.end());
        cairo_surface_t* picture = cairo_image_surface_create_for_data(
            reinterpret_cast<unsigned char*>(copy.data()), CAIRO_FORMAT_RGB24, field.width,
            field.height, field.width * 4);
        cairo_set_source_surface(cairo, picture, field.x, field.y);
        // Has to follow cairo_set_source_surface, which installs a new pattern with the default
        // filter. Nearest keeps the pixels sharp when a viewer enlarges the picture.
        cairo_pattern_set_filter(cairo_get_source(cairo), CAIRO_FILTER_NEAREST);
        cairo_paint(cairo);
        // The source pattern keeps its own reference to the image, so only this one is given up.
        cairo_surface_destroy(picture);
    }
    // Lifts the clip to the field, outside which the legend and the title lie.
    cairo_restore(cairo);
    DrawOverlay(cairo, scene, isolines);
    // Read while the context still exists; drawing errors stay recorded in it.
    cairo_status_t status = cairo_status(cairo);
    cairo_destroy(cairo);
    // Finishing writes out what is left of the document and can itself fail, so the surface's
    // status is asked only afterwards, and only if drawing went well.
    cairo_surface_finish(surface);
    if (status == CAIRO_STATUS_SUCCESS) status = cairo_surface_status(surface);
    cairo_surface_destroy(surface);
    if (status == CAIRO_STATUS_SUCCESS) return {};
    // A failed write is reported with its errno through output; cairo's own text would say only
    // that writing failed.
    return writer.reason != 0 ? output.Failure(writer.reason) : CairoFailure(status);
}
