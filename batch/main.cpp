// dalvenor-render: the window's picture without a display. Reads nodes,
// places them as the window would, runs the compose command on the shell's
// drawing core and writes the client area as PNG; or, in the data mode,
// draws any number of nodes in the data's own coordinates as PNG, SVG or PDF,
// or writes their contours as GeoJSON.
#include "batch/batch_render.h"
#include "batch/data_job.h"
#include "batch/node_lines.h"
#include "batch/output_file.h"
#include "batch/progress_line.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <limits>
#include <sstream>
#include <string>
#include <string_view>

namespace {

namespace fs = std::filesystem;

// The window's client area under Xvfb without a window manager: the 400 by
// 400 window less its menu bar.
constexpr int kDefaultClientWidth = 400;
constexpr int kDefaultClientHeight = 381;
// Both sides of the picture in data mode when --size is absent; the window's client size above
// serves the other mode.
constexpr int kDefaultDataSize = 800;

// Exit code for a wrong command line. Failures of input, output or drawing return 1 instead, and
// the help text promises this split to scripts.
constexpr int kUsageError = 2;
// Bounds both a count and an explicit list in ReadLevels. The help text and the --levels message
// spell the number out, so they must change with it.
constexpr int kMaxLevels = 1000;
// The --size message is built from this constant, but the help text repeats the number by hand.
constexpr int kMaxPictureSide = 4096; // [pixels]
constexpr int kMaxThreads = 1024;

// Adjacent literals join into one string, so each line needs its own \n. It is printed with fputs,
// not as a format, so a percent sign in it would need no doubling.
const char kHelp[] =
    "Usage: dalvenor-render [options] [NODES]\n"
    "\n"
    "Draws what the Dalvenor window shows after the same right clicks, typed values\n"
    "and the command \"Compose And Draw Mesh And Isoclines\", and writes the client\n"
    "area as PNG. Needs no display.\n"
    "\n"
    "NODES is a file (standard input when absent or \"-\") with one node a line\n"
    "(lines end in LF, CR or CRLF alike):\n"
    "  x y value\n"
    "x and y are whole pixels in the client area (0 <= x < width, 0 <= y < height),\n"
    "value is read as the value dialog reads a typed text. Blank lines and lines\n"
    "starting with # (after blanks) are ignored. 3 to 30 nodes, placed in the order\n"
    "given; at most 1 MiB of input is read, far more than they need.\n"
    "\n"
    "With --data, NODES holds measurements instead, any number from 3 on, one a\n"
    "line: x, y and value, real numbers in the data's own units (y grows upward),\n"
    "separated by blanks, tabs, commas or semicolons (\"1.5,-2e3,7\" or\n"
    "\"1.5; -2e3; 7\" or \"1.5 -2e3 7\"), each field possibly in double quotes. A\n"
    "first line whose x field is no number is a header and skipped (\"x,y,value\").\n"
    "Every number must be finite and within the range of a double; an empty field,\n"
    "NA, N/A, NaN or null is a missing one. Values are kept in double precision.\n"
    "Lines end in LF, CR or CRLF alike, each at most 1 MiB long; the input is read\n"
    "a block at a time and need not fit in memory as text.\n"
    "The nodes' bounding box (or the --world window) fills the picture with its\n"
    "aspect ratio kept and a margin of a fortieth of the picture's smaller side.\n"
    "The nodes are snapped to a grid of 2^30 steps over the box's longer side (at\n"
    "least 2^-30 of its extent, whatever the units) and triangulated there by\n"
    "exact predicates: the Delaunay triangulation, the same in any units. Two\n"
    "nodes on one grid point are an error naming both lines, unless\n"
    "--merge-duplicates makes them one. Every pixel whose centre lies in a\n"
    "triangle shows the value interpolated linearly at its centre; pixels outside\n"
    "the nodes' hull stay black. On a terminal a progress line shows on standard\n"
    "error once the work takes over a second.\n"
    "\n"
    "The data mode writes what --format names, or else the output file's extension\n"
    "(a PNG for -o -). A .png is the picture. A .svg or .pdf is the same picture, a\n"
    "point a pixel, as vectors: the bands style's bands as polygons, the isolines,\n"
    "colour bar, frame and texts as paths and text, the smooth style's field as an\n"
    "embedded picture under them (the window style and --marks draw into a .png\n"
    "only). A .geojson holds the contours in the data's own coordinates, one\n"
    "FeatureCollection (RFC 7946): each band between two levels, and beyond the\n"
    "outer ones where the values go, a Feature with a MultiPolygon and the\n"
    "properties \"lower\" and \"upper\" (null where unbounded) and \"fill\" (its colour in\n"
    "the bands style), then each level a Feature with a MultiLineString and the\n"
    "property \"level\"; outer rings turn counter-clockwise, holes clockwise, and\n"
    "--max-edge's gaps are left out. Only the options of reading, meshing, levels\n"
    "and colours apply to it.\n"
    "\n"
    "Options:\n"
    "  -o, --output FILE   the file to write (required; - for standard output): a\n"
    "                      PNG; with --data one named .png, .svg, .pdf or .geojson\n"
    "                      (see above). A new file beside it takes its place once\n"
    "                      complete, so a failed write leaves an earlier one as it\n"
    "                      was; a device or a pipe is written in place\n"
    "  --format KIND       with --data: write KIND, png, svg, pdf or geojson,\n"
    "                      whatever FILE's name (needed for all but PNG with -o -)\n"
    "  --size WxH          picture size in pixels, each from 1 to 4096 (default\n"
    "                      400x381, the window's client area under X without a\n"
    "                      window manager; 800x800 with --data)\n"
    "  --data              the data mode described above\n"
    "  --world X0,Y0,X1,Y1\n"
    "                      with --data: the data window to show, from its\n"
    "                      lower-left corner (X0, Y0) to its upper-right one\n"
    "                      (X1, Y1); one beside all nodes is drawn all the same and\n"
    "                      named so on standard error\n"
    "  --style STYLE       with --data: smooth (the default: the colour linear\n"
    "                      between the colours of the two levels around the value),\n"
    "                      bands (one colour a band between two levels, that of its\n"
    "                      middle value in the smooth style) or window (the window's\n"
    "                      renderer on the data's mesh, with its seven levels and\n"
    "                      colours)\n"
    "  --levels N|A,B,...  with --data: N levels (2 to 1000, default 7) spread evenly\n"
    "                      from the smallest value to the largest, or the levels\n"
    "                      given, increasing; values beyond the outer levels take the\n"
    "                      outer colours\n"
    "  --colours MAP       with --data: the levels' colours: window (the default, the\n"
    "                      window's seven), viridis, cividis, gray, or a list\n"
    "                      #rrggbb,#rrggbb,...; resampled to the number of levels\n"
    "  --max-edge L        with --data: triangles with an edge longer than L (in the\n"
    "                      data's units) stay unpainted, so that gaps and concave\n"
    "                      outlines are not filled across\n"
    "  --columns X,Y,V     with --data: the fields of x, y and the value, each a\n"
    "                      header name or a field number counted from 1; other\n"
    "                      fields are ignored\n"
    "  --skip-missing      with --data: lines with a missing x, y or value are left\n"
    "                      out and counted on standard error instead of refused\n"
    "  --merge-duplicates  with --data: nodes at one grid point become one node with\n"
    "                      the mean of their values; the number merged away is\n"
    "                      reported on standard error\n"
    "  --marks             with --data: also the node crosses, node markers and\n"
    "                      mesh outline that the window draws (off by default)\n"
    "  --isolines          with --data: every level's isolines over the field, one\n"
    "                      pixel wide and anti-aliased, where the field's colours\n"
    "                      meet the levels; not with --style window, whose levels\n"
    "                      are the window's own\n"
    "  --isoline-colour #rrggbb\n"
    "                      with --isolines: their colour (default #202020)\n"
    "  --legend            with --data: a colour bar right of the field with each\n"
    "                      level's value (in the fewest significant digits that\n"
    "                      tell all the levels apart) and a frame around the field\n"
    "                      with ticks at round numbers (1, 2 or 5 times a power of\n"
    "                      ten, at most 8 a side) in the data's units; the field\n"
    "                      shrinks within --size to leave them room, on white.\n"
    "                      Texts in DejaVu Sans (Debian's fonts-dejavu-core);\n"
    "                      not with --style window\n"
    "  --title TEXT        with --data: TEXT above the field, which shrinks to leave\n"
    "                      it room; not with --style window\n"
    "  --threads N         work on N threads, 1 to 1024 (default: one per CPU this\n"
    "                      process may run on), the PNG's writing too; the output\n"
    "                      is the same for every N\n"
    "  --triangles         also print the triangle table, one row a line: three\n"
    "                      corners, then the rows of the three neighbours (0 on\n"
    "                      the hull); not with --data\n"
    "  -h, --help          show this text\n"
    "\n"
    "A malformed line, a value the dialog would refuse, a position outside the\n"
    "client area or more than 30 nodes give a message with the line number; a\n"
    "failed triangulation gives the program's \"Error in triangulation\" and why\n"
    "(the two lines at one position, or all nodes on one line); input that cannot\n"
    "be read is named with the system's reason, and so is an output that cannot be\n"
    "written (its folder is tried before the input is read); UTF-16 input and\n"
    "numbers with a decimal comma are named as such. A UTF-8 byte-order mark at\n"
    "the start is skipped. Memory that runs out in the data mode gives \"not\n"
    "enough memory for N nodes\", N those read. In every such case the\n"
    "exit code is 1 and no file is written (an earlier one stays as it was); 2\n"
    "for a usage error.\n";

// Hands code back so that main can report and leave in one return statement. The message goes
// through %s, so percent signs in a path or option text are printed as they are.
int Fail(const std::string& message, int code) {
    std::fprintf(stderr, "dalvenor-render: %s\n", message.c_str());
    return code;
}

// Four reals separated by commas, x0 < x1 and y0 < y1.
bool ReadWorld(std::string_view text, DataJob& job) {
    // The order here is the order of the numbers in the text: lower-left corner, then upper-right
    // one.
    double* const fields[] = {&job.worldX0, &job.worldY0, &job.worldX1, &job.worldY1};
    // strtod reads up to a terminating zero, which a string_view does not promise, so it works on
    // a copy.
    const std::string copy(text);
    const char* at = copy.c_str();
    for (int k = 0; k < 4; ++k) {
        char* end = nullptr;
        *fields[k] = std::strtod(at, &end);
        // Refuses a field where no number starts, and the inf, nan or overflowed results that
        // strtod can return. The first three numbers must end at a comma and the fourth at the end
        // of the text, so both "0,0,10" and "0,0,10,5,7" fail.
        if (end == at || !std::isfinite(*fields[k]) || *end != (k < 3 ? ',' : '\0')) return false;
        // Steps over the comma. After the fourth number this points past the terminator, but the
        // loop ends before it is read.
        at = end + 1;
    }
    // Strict on both axes, so a window of no width or no height is refused too; FitDataView
    // divides by these extents.
    return job.worldX0 < job.worldX1 && job.worldY0 < job.worldY1;
}

// A comma-separated list of at least two fields, each read by read.
template <typename Read>
bool ReadList(std::string_view text, Read&& read) {
    // Counts the fields that read accepted, as the loop increments it only after a field passes.
    int count = 0;
    // The bound includes text.size() so that a trailing comma yields an empty last field for read
    // to judge: "1,2," has size 4 and gives "1", "2" and "". An empty text gives one empty field.
    for (std::size_t start = 0; start <= text.size(); ++count) {
        // Without a further comma find returns npos, which min brings down to the end of the text.
        // The next start is then size + 1, which ends the loop.
        const std::size_t end = std::min(text.find(',', start), text.size());
        // Fields are read from left to right and the first refused one stops the list, so whatever
        // read stored for earlier fields stays behind.
        if (!read(text.substr(start, end - start))) return false;
        start = end + 1;
    }
    // A lone field fails here even though read accepted it, so one colour or one level followed by
    // no other is not a list.
    return count >= 2;
}

// Takes the whole of text as a decimal number within [low, high]. from_chars skips no blanks and
// takes no plus sign, so " 5", "+5" and "5x" fail, as does a number beyond an int. A number that
// parses but lies outside the range has already been stored in number when false is returned.
bool ReadWhole(std::string_view text, int low, int high, int& number) {
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number);
    return error == std::errc() && end == text.data() + text.size() && number >= low &&
           number <= high;
}

// A count of levels, or the levels themselves, finite and increasing.
bool ReadLevels(std::string_view text, DataJob& job) {
    // A later --levels replaces an earlier one. With a plain count the list stays empty; with a
    // list levelCount keeps the value it had.
    job.levels.clear();
    if (text.find(',') == std::string_view::npos)
        return ReadWhole(text, 2, kMaxLevels, job.levelCount);
    // ReadList supplies the minimum of two levels; the upper bound is checked once the whole list
    // has been read.
    return ReadList(text,
                    [&](std::string_view field) {
                        // from_chars leaves its target untouched when it fails, so the start value
                        // keeps the push below defined.
                        double level = 0;
                        const auto [end, error] =
                            std::from_chars(field.data(), field.data() + field.size(), level);
                        // from_chars accepts "inf" and "nan", hence the finite check. The
                        // comparison is strict, so "0,1,1" fails at its third field; the empty
                        // test comes first because back() needs an element.
                        const bool read = error == std::errc() &&
                                          end == field.data() + field.size() &&
                                          std::isfinite(level) &&
                                          (job.levels.empty() || level > job.levels.back());
                        // Pushed even when refused, but ReadLevels then returns false and main
                        // exits without using the list.
                        job.levels.push_back(level);
                        return read;
                    }) &&
           job.levels.size() <= kMaxLevels;
}

// #rrggbb.
bool ReadColour(std::string_view field, FieldColour& colour) {
    // Holds the six digits as one number: "#336699" gives 0x336699.
    unsigned rgb = 0;
    // Skips the # before its presence is checked. The min keeps the start within an empty field,
    // whose length is tested only afterwards.
    const auto [end, error] = std::from_chars(field.data() + std::min<std::size_t>(1, field.size()),
                                              field.data() + field.size(), rgb, 16);
    // The length of 7 forces exactly six characters after the #, and the end check forces every
    // one to be a hex digit: "#12345g" stops at the g and "#0x1234" at the x.
    if (field.size() != 7 || field[0] != '#' || error != std::errc() ||
        end != field.data() + field.size())
        return false;
    // Each cast keeps the low 8 bits, so 0x336699 shifted by 8 is 0x3366 and yields 0x66. colour
    // is written only on success, so a refused text leaves it as it was.
    colour = {static_cast<std::uint8_t>(rgb >> 16), static_cast<std::uint8_t>(rgb >> 8),
              static_cast<std::uint8_t>(rgb)};
    return true;
}

// The output path that stands for standard output. The input's "-" is compared separately in main.
constexpr char kStandardOutput[] = "-";

// The data mode's output kind without --format: PNG on standard output, else
// by the path's extension.
bool ChooseDataOutput(const std::string& path, DataOutput& output) {
    // Tested first because "-" has no extension to choose by.
    if (path == kStandardOutput) {
        output = DataOutput::kPng;
        return true;
    }
    return ChooseDataOutputByExtension(path, output);
}

// A named map or a list of #rrggbb colours.
bool ReadColours(std::string_view text, DataJob& job) {
    // The assignment also drops the stops of an earlier --colours or of main's default, so a list
    // below starts from an empty vector. An empty result means that text is no map's name.
    job.colourStops = NamedDataColours(text);
    if (!job.colourStops.empty()) return true;
    // ReadList's minimum of two fields applies, so a single #rrggbb is refused.
    return ReadList(text, [&](std::string_view field) {
        FieldColour colour{};
        if (!ReadColour(field, colour)) return false;
        job.colourStops.push_back(colour);
        return true;
    });
}

// Three fields, each a name or a number counted from 1.
bool ReadColumns(std::string_view text, DataJob& job) {
    int count = 0;
    const bool read = ReadList(text, [&](std::string_view field) {
        // The count is checked before the store, so a fourth field is refused instead of being
        // written past the third column.
        if (count == 3 || field.empty()) return false;
        // The field is kept as text, whether it is a name or a number; the parse below only
        // validates it.
        job.reading.columns[count++] = field;
        int number = 0;
        // A field that starts with a digit must be a whole number from 1 on, so "0" and "2nd" are
        // refused. Anything else passes as a header name, to be looked for later.
        return !(field[0] >= '0' && field[0] <= '9') ||
               ReadWhole(field, 1, std::numeric_limits<int>::max(), number);
    });
    // ReadList is content with two fields, so "1,2" has to be caught here.
    return read && count == 3;
}

bool ReadSize(std::string_view text, int& width, int& height) {
    // For "800x600" the x is at 3, leaving "800" and "600". A second x stays in the height's text
    // and fails in ReadWhole, as does an empty side; a capital X does not separate.
    const std::size_t x = text.find('x');
    return x != std::string_view::npos && ReadWhole(text.substr(0, x), 1, kMaxPictureSide, width) &&
           ReadWhole(text.substr(x + 1), 1, kMaxPictureSide, height);
}

} // namespace

// Works in a fixed order: read the options, check their combinations, fill in the defaults that
// depend on the mode, try the output, then open the input and hand it to the chosen mode. Nothing
// is opened for reading before the command line is known to be valid.
int main(int argc, char** argv) {
    BatchJob job{};
    DataJob data{};
    // The defaults stand before the loop so that any option given simply overwrites them.
    data.threads = DefaultThreadCount();
    data.levelCount = 7;
    // No edge is longer than infinity, so nothing is left out by default. --max-edge refuses
    // infinity as a typed value.
    data.maxEdge = std::numeric_limits<double>::infinity();
    ReadColours("window", data);
    data.decor.isolineColour = {0x20, 0x20, 0x20};
    // These record that an option was given, which the stored values cannot show once they have
    // defaults.
    bool levelsOrColours = false, colouredIsolines = false;
    bool dataMode = false, sized = false, formatted = false;
    // This string and the next two hold an option's name for the error message; empty means that
    // none of its group was given. The checks wait until after the loop, so the order of options
    // does not matter.
    std::string dataOption;    // the last option given that only the data mode takes
    std::string decorOption;   // the last of --isolines, --legend and --title
    std::string pictureOption; // the last option given that only the data mode's pictures take
    std::string input = "-";
    for (int k = 1; k < argc; ++k) {
        const std::string_view arg = argv[k];
        // An option that needs a value but comes last matches none of the branches that ask for
        // hasValue and ends up in the unknown-option message.
        const bool hasValue = k + 1 < argc;
        // Leaves at once, so later arguments are not looked at; a bad value before it has already
        // ended the program.
        if (arg == "-h" || arg == "--help") {
            std::fputs(kHelp, stdout);
            return 0;
        } else if (arg == "--triangles") {
            job.printTriangles = true;
        } else if ((arg == "-o" || arg == "--output") && hasValue) {
            // The value is taken whatever it looks like, which is how "-o -" reaches standard
            // output.
            job.outputPath = argv[++k];
        } else if (arg == "--format" && hasValue) {
            dataOption = arg;
            formatted = true;
            if (!NameDataOutput(argv[++k], data.output))
                return Fail("--format takes png, svg, pdf or geojson", kUsageError);
        } else if (arg == "--size" && hasValue) {
            sized = true;
            // Both modes take --size, so it is read into job and copied to data later, and it does
            // not count as a data option.
            if (!ReadSize(argv[++k], job.clientWidth, job.clientHeight))
                return Fail("--size takes WxH, each from 1 to " + std::to_string(kMaxPictureSide),
                            kUsageError);
        } else if (arg == "--data") {
            dataMode = true;
        } else if (arg == "--world" && hasValue) {
            // Marked as a picture option too, since the GeoJSON output covers no chosen window and
            // refuses it.
            dataOption = pictureOption = arg;
            data.hasWorld = true;
            if (!ReadWorld(argv[++k], data))
                return Fail("--world takes X0,Y0,X1,Y1 with X0 < X1 and Y0 < Y1", kUsageError);
        } else if (arg == "--isolines" || arg == "--legend") {
            // Also sets decorOption, the narrower group that --style window refuses; --world, for
            // one, remains allowed there.
            dataOption = decorOption = pictureOption = arg;
            (arg == "--isolines" ? data.decor.isolines : data.decor.legend) = true;
        } else if (arg == "--title" && hasValue) {
            dataOption = decorOption = pictureOption = arg;
            data.decor.title = argv[++k];
        } else if (arg == "--isoline-colour" && hasValue) {
            dataOption = pictureOption = arg;
            // isolineColour has a default, so only this flag can tell later that a colour was
            // given without --isolines.
            colouredIsolines = true;
            if (!ReadColour(argv[++k], data.decor.isolineColour))
                return Fail("--isoline-colour takes a colour #rrggbb", kUsageError);
        } else if (arg == "--merge-duplicates" || arg == "--marks" || arg == "--skip-missing") {
            dataOption = arg;
            // Only --marks concerns pictures; merging duplicates and skipping missing lines change
            // the nodes and so apply to GeoJSON as well.
            if (arg == "--marks") pictureOption = arg;
            (arg == "--marks"              ? data.drawMarks
             : arg == "--merge-duplicates" ? data.mergeDuplicates
                                           : data.reading.skipMissing) = true;
        } else if (arg == "--style" && hasValue) {
            dataOption = pictureOption = arg;
            const std::string_view style = argv[++k];
            // Must come before the choice below, whose last arm takes any remaining text as
            // window.
            if (style != "smooth" && style != "bands" && style != "window")
                return Fail("--style takes smooth, bands or window", kUsageError);
            data.style = style == "smooth"  ? DataStyle::kSmooth
                         : style == "bands" ? DataStyle::kBands
                                            : DataStyle::kWindow;
        } else if (arg == "--levels" && hasValue) {
            dataOption = arg;
            // Remembered because --style window may follow later on the command line, and it has
            // levels and colours of its own.
            levelsOrColours = true;
            if (!ReadLevels(argv[++k], data))
                return Fail("--levels takes a count from 2 to 1000, or at least two increasing "
                            "finite levels separated by commas",
                            kUsageError);
        } else if (arg == "--colours" && hasValue) {
            dataOption = arg;
            levelsOrColours = true;
            if (!ReadColours(argv[++k], data))
                return Fail("--colours takes window, viridis, cividis, gray or at least two "
                            "colours #rrggbb separated by commas",
                            kUsageError);
        } else if (arg == "--max-edge" && hasValue) {
            dataOption = arg;
            const std::string_view text = argv[++k];
            const auto [end, error] =
                std::from_chars(text.data(), text.data() + text.size(), data.maxEdge);
            // Written as !(x > 0) so that NaN is refused along with zero and negative lengths;
            // infinity needs the separate finite check.
            if (error != std::errc() || end != text.data() + text.size() || !(data.maxEdge > 0) ||
                !std::isfinite(data.maxEdge))
                return Fail("--max-edge takes a length above 0 in the data's units", kUsageError);
        } else if (arg == "--columns" && hasValue) {
            dataOption = arg;
            if (!ReadColumns(argv[++k], data))
                return Fail("--columns takes three fields X,Y,V, each a header name or a field "
                            "number counted from 1",
                            kUsageError);
        } else if (arg == "--threads" && hasValue) {
            // Not recorded as a data option, because both modes use the thread count.
            if (!ReadWhole(argv[++k], 1, kMaxThreads, data.threads))
                return Fail("--threads takes a whole number from 1 to " +
                                std::to_string(kMaxThreads),
                            kUsageError);
        } else if (arg.size() > 1 && arg[0] == '-') {
            // The size test lets a lone "-" through to the branch below, where it names standard
            // input.
            return Fail("unknown option or missing value: " + QuoteForMessage(arg) +
                            " (see --help)",
                        kUsageError);
        } else {
            // With several input names the last one counts.
            input = arg;
        }
    }
    // An empty name given to -o is treated like a missing option.
    if (job.outputPath.empty()) return Fail("no output file: -o FILE (see --help)", kUsageError);
    // Later checks rely on this one: past it, a style, marks or decoration can only have been set
    // together with --data.
    if (!dataMode && !dataOption.empty())
        return Fail(dataOption + " needs --data (see --help)", kUsageError);
    if (dataMode && job.printTriangles)
        return Fail("--triangles is for the window's nodes, not --data (see --help)", kUsageError);
    // The table and the PNG would otherwise be mixed in one stream.
    if (job.printTriangles && job.outputPath == kStandardOutput)
        return Fail("--triangles prints to standard output, which -o - gives to the picture (see "
                    "--help)",
                    kUsageError);
    if (data.style == DataStyle::kWindow && levelsOrColours)
        return Fail("--levels and --colours are not for --style window, which has the window's "
                    "own (see --help)",
                    kUsageError);
    // --isoline-colour is not in this group: with --isolines it is refused here, and without it by
    // the next check.
    if (data.style == DataStyle::kWindow && !decorOption.empty())
        return Fail(decorOption + " is not for --style window, whose levels are the window's own "
                                  "(see --help)",
                    kUsageError);
    if (colouredIsolines && !data.decor.isolines)
        return Fail("--isoline-colour needs --isolines (see --help)", kUsageError);
    // --format wins over the extension, which is consulted only without it. The output kind has to
    // be settled here, as the checks below depend on it.
    if (dataMode && !formatted && !ChooseDataOutput(job.outputPath, data.output))
        return Fail("the data mode writes .png, .svg, .pdf or .geojson, which " +
                        QuoteForMessage(fs::path(job.outputPath).filename().string()) +
                        " does not name (see --help)",
                    kUsageError);
    // --size joins the picture options only now, and only when no other is there to be named.
    // GeoJSON holds data coordinates, so a size in pixels has no place in it.
    if (pictureOption.empty() && sized) pictureOption = "--size";
    if (dataMode && data.output == DataOutput::kGeoJson && !pictureOption.empty())
        return Fail(pictureOption +
                        " is for pictures, not .geojson, which holds the contours (see --help)",
                    kUsageError);
    // GeoJSON with either option has already been refused above, so this catches SVG and PDF. When
    // both options are given, --marks is the one named.
    if ((data.style == DataStyle::kWindow || data.drawMarks) && data.output != DataOutput::kPng)
        return Fail(std::string(data.drawMarks ? "--marks" : "--style window") +
                        " draws into a .png only (see --help)",
                    kUsageError);
    // Waits until after the loop because --data may follow anywhere and decides which default
    // applies.
    if (!sized) {
        job.clientWidth = dataMode ? kDefaultDataSize : kDefaultClientWidth;
        job.clientHeight = dataMode ? kDefaultDataSize : kDefaultClientHeight;
    }
    job.threads = data.threads;
    // Before the work, which may take minutes over a large input.
    if (const std::string failure = CheckOutput(job.outputPath); !failure.empty())
        return Fail(failure, 1);

    const bool standardInput = input == "-";
    const std::string name = standardInput ? "standard input" : input;
    // The data mode's reading of a large or slow input shows on the progress
    // line too (started first: its isatty sets errno).
    if (dataMode) {
        StartProgressLine();
        SetProgressStage("reading", 0);
    }
    // Opened only after the output has been tried, so an unwritable target is reported without
    // reading any input.
    std::FILE* file = standardInput ? stdin : std::fopen(input.c_str(), "rb");
    if (file == nullptr) {
        // The reason is taken from errno before EndProgressLine, whose own calls could overwrite
        // it.
        const std::string failure = "cannot read " + name + ": " + std::strerror(errno);
        // Ends the progress line before the message goes to the same standard error. This path
        // also runs in the window mode, where no line was started.
        EndProgressLine();
        return Fail(failure, 1);
    }
    if (dataMode) {
        data.width = job.clientWidth;
        data.height = job.clientHeight;
        data.outputPath = job.outputPath;
        // The reader has a thread count of its own, which must be set besides data.threads.
        data.reading.threads = data.threads;
        // An empty text means success, as with the other functions here that return a failure. The
        // file stays main's to close.
        const std::string failure = RenderDataJob(file, name, data);
        EndProgressLine();
        if (!standardInput) std::fclose(file);
        return failure.empty() ? 0 : Fail(failure, 1);
    }
    // One byte past the node reader's bound tells it that the input goes on.
    std::string text(kMaxNodeInputBytes + 1, '\0');
    // fread may deliver fewer bytes than asked for; the resize cuts the zero filling off so that
    // it is not parsed as input.
    text.resize(std::fread(text.data(), 1, text.size(), file));
    // A short count alone does not tell the end of the input from an error, and the stream's error
    // flag has to be read before the file is closed.
    const bool read = std::ferror(file) == 0;
    // Saved before fclose, which may set errno itself.
    const int reason = errno;
    if (!standardInput) std::fclose(file);
    if (!read) return Fail("cannot read " + name + ": " + std::strerror(reason), 1);
    std::istringstream lines(text);
    // Positions are checked against the client area, so the size must be final by now, defaults
    // included.
    const std::string error = ReadNodeLines(lines, job.clientWidth, job.clientHeight, job.nodes);
    if (!error.empty()) return Fail(name + ", " + error, 1);
    // Checked after the reader's own errors, so a malformed line is reported in preference to a
    // low count.
    if (job.nodes.size() < 3)
        return Fail(name + ": fewer than 3 nodes; the command needs at least 3", 1);

    if (const std::string failure = RenderBatchJob(job); !failure.empty()) return Fail(failure, 1);
    return 0;
}
