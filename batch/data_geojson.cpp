// The GeoJSON writer: one pass over the contours into a buffer that goes to
// the file a mebibyte at a time.
#include "batch/data_geojson.h"

#include "batch/data_output.h"

#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdio>

namespace {

constexpr std::size_t kFlushBytes = 1 << 20;

class GeoJsonFile {
  public:
    explicit GeoJsonFile(const DataMesh& mesh, std::FILE* file) : mesh_(mesh), file_(file) {
        text_.reserve(2 * kFlushBytes);
    }

    void Put(const char* text) { text_ += text; }
    void Put(char c) { text_ += c; }
    // The shortest text that reads back as number.
    void Number(double number) {
        char digits[32];
        const auto [end, error] = std::to_chars(digits, digits + sizeof digits, number);
        text_.append(digits, end);
    }
    // A property's number: null for an infinity, and a whole number with
    // ".0", so that readers that guess a field's type from its texts (GDAL)
    // take every level as a real.
    void Real(double number) {
        if (!std::isfinite(number)) return Put("null");
        const std::size_t start = text_.size();
        Number(number);
        if (text_.find_first_of(".e", start) == std::string::npos) Put(".0");
    }
    void Position(ContourPoint p) {
        Put('[');
        Number(mesh_.frame.originX + GridToData(mesh_, p.x));
        Put(',');
        Number(mesh_.frame.originY + GridToData(mesh_, p.y));
        Put(']');
    }
    // The points, then the first again when closed.
    void Positions(const std::vector<ContourPoint>& points, bool closed) {
        Put('[');
        for (std::size_t k = 0; k < points.size(); ++k) {
            if (k > 0) Put(',');
            Position(points[k]);
        }
        if (closed) {
            Put(',');
            Position(points.front());
        }
        Put(']');
        if (text_.size() >= kFlushBytes) Flush();
    }
    // Once a write fails, the rest is dropped and reason keeps its errno.
    void Flush() {
        if (reason_ == 0 && std::fwrite(text_.data(), 1, text_.size(), file_) != text_.size())
            reason_ = errno != 0 ? errno : EIO;
        text_.clear();
    }
    // 0 when every byte went to the file, else the errno of the failure.
    int Finish() {
        Flush();
        return reason_;
    }

  private:
    const DataMesh& mesh_;
    std::FILE* file_;
    std::string text_;
    int reason_ = 0;
};

} // namespace

std::string WriteDataGeoJson(const DataMesh& mesh, const FieldScale& scale,
                             const std::vector<FieldBand>& bands,
                             const std::vector<LevelIsolines>& isolines, const OutputFile& output) {
    GeoJsonFile out(mesh, output.Stream());
    out.Put("{\"type\":\"FeatureCollection\",\"features\":[");
    bool first = true;
    const auto feature = [&] {
        out.Put(first ? "\n{\"type\":\"Feature\",\"properties\":{"
                      : ",\n{\"type\":\"Feature\",\"properties\":{");
        first = false;
    };
    for (const FieldBand& band : bands) {
        feature();
        out.Put("\"lower\":");
        out.Real(band.lower);
        out.Put(",\"upper\":");
        out.Real(band.upper);
        const FieldColour c = BandColour(scale, band);
        char fill[16];
        std::snprintf(fill, sizeof fill, "#%02x%02x%02x", c.red, c.green, c.blue);
        out.Put(",\"fill\":\"");
        out.Put(fill);
        out.Put("\"},\"geometry\":{\"type\":\"MultiPolygon\",\"coordinates\":[");
        // A ring takes at least three corners; a polygon without its outer
        // ring is none.
        bool firstPolygon = true;
        for (const BandPolygon& polygon : band.polygons) {
            if (polygon.outer.size() < 3) continue;
            out.Put(firstPolygon ? "[" : ",[");
            firstPolygon = false;
            out.Positions(polygon.outer, true);
            for (const ContourRing& hole : polygon.holes)
                if (hole.size() >= 3) {
                    out.Put(',');
                    out.Positions(hole, true);
                }
            out.Put(']');
        }
        out.Put("]}}");
    }
    for (const LevelIsolines& level : isolines) {
        feature();
        out.Put("\"level\":");
        out.Real(level.level);
        out.Put("},\"geometry\":{\"type\":\"MultiLineString\",\"coordinates\":[");
        bool firstLine = true;
        for (const Isoline& line : level.lines) {
            if (line.points.size() < 2) continue;
            if (!firstLine) out.Put(',');
            firstLine = false;
            out.Positions(line.points, line.closed);
        }
        out.Put("]}}");
    }
    out.Put("\n]}\n");
    const int reason = out.Finish();
    return reason == 0 ? std::string() : output.Failure(reason);
}
