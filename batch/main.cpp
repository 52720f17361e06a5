// dalvenor-render: the window's picture without a display. Reads nodes,
// places them as the window would, runs the compose command on the shell's
// drawing core and writes the client area as PNG; or, in the data mode,
// draws any number of nodes in the data's own coordinates.
#include "batch/batch_render.h"
#include "batch/data_job.h"
#include "batch/node_lines.h"
#include "batch/progress_line.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sstream>
#include <string>
#include <string_view>
#include <thread>

namespace {

// The window's client area under Xvfb without a window manager: the 400 by
// 400 window less its menu bar.
constexpr int kDefaultClientWidth = 400;
constexpr int kDefaultClientHeight = 381;
constexpr int kDefaultDataSize = 800;

constexpr int kUsageError = 2;

const char kHelp[] =
    "Usage: dalvenor-render [options] [NODES]\n"
    "\n"
    "Draws what the Dalvenor window shows after the same right clicks, typed values\n"
    "and the command \"Compose And Draw Mesh And Isoclines\", and writes the client\n"
    "area as PNG. Needs no display.\n"
    "\n"
    "NODES is a file (standard input when absent or \"-\") with one node a line:\n"
    "  x y value\n"
    "x and y are whole pixels in the client area (0 <= x < width, 0 <= y < height),\n"
    "value is read as the value dialog reads a typed text. Blank lines and lines\n"
    "starting with # are ignored. 3 to 30 nodes, placed in the order given.\n"
    "\n"
    "With --data, NODES holds measurements instead, any number from 3 on, one a\n"
    "line: x, y and value, real numbers in the data's own units (y grows upward),\n"
    "separated by blanks, tabs, commas or semicolons (\"1.5,-2e3,7\" or\n"
    "\"1.5; -2e3; 7\" or \"1.5 -2e3 7\"). A first line whose first field is no\n"
    "number is a header and skipped (\"x,y,value\"). Every number must be finite\n"
    "and within the range of a float. The nodes' bounding box (or the --world\n"
    "window) fills the picture with its aspect ratio kept and a margin of a\n"
    "fortieth of the picture's smaller side; the seven levels and colours are the\n"
    "window's. The triangulation works in floats relative to the box's lower-left\n"
    "corner, which keeps 2^-24 of the box's extent whatever the coordinates'\n"
    "magnitude. Two nodes at the same position (in those floats) are an error\n"
    "naming both lines, unless --merge-duplicates makes them one. On a terminal a\n"
    "progress line shows on standard error once the work takes over a second.\n"
    "\n"
    "Options:\n"
    "  -o, --output FILE   the PNG to write (required)\n"
    "  --size WxH          picture size in pixels, each from 1 to 4096 (default\n"
    "                      400x381, the window's client area under X without a\n"
    "                      window manager; 800x800 with --data)\n"
    "  --data              the data mode described above\n"
    "  --world X0,Y0,X1,Y1\n"
    "                      with --data: the data window to show, from its\n"
    "                      lower-left corner (X0, Y0) to its upper-right one (X1, Y1)\n"
    "  --merge-duplicates  with --data: nodes at one position become one node with\n"
    "                      the mean of their values; the number merged away is\n"
    "                      reported on standard error\n"
    "  --marks             with --data: also the node crosses, node markers and\n"
    "                      mesh outline that the window draws (off by default)\n"
    "  --threads N         with --data: draw on N threads (default: one per core);\n"
    "                      the picture is the same for every N\n"
    "  --triangles         also print the triangle table, one row a line: three\n"
    "                      corners, then the rows of the three neighbours (0 on\n"
    "                      the hull); not with --data\n"
    "  -h, --help          show this text\n"
    "\n"
    "A malformed line, a value the dialog would refuse, a position outside the\n"
    "client area or more than 30 nodes give a message with the line number; a\n"
    "failed triangulation gives the program's \"Error in triangulation\" and why\n"
    "(the two lines at one position, or all nodes on one line); input that cannot\n"
    "be read is named with the system's reason. A UTF-8 byte-order mark at the\n"
    "start is skipped. In every such case the exit code is 1 and no file is\n"
    "written; 2 for a usage error.\n";

int Fail(const std::string& message, int code) {
    std::fprintf(stderr, "dalvenor-render: %s\n", message.c_str());
    return code;
}

// The whole of file into text; false with errno set when reading fails (a
// directory opens but does not read).
bool ReadWhole(std::FILE* file, std::string& text) {
    char chunk[1 << 16];
    for (std::size_t got; (got = std::fread(chunk, 1, sizeof chunk, file)) != 0;)
        text.append(chunk, got);
    return std::ferror(file) == 0;
}

// Four reals separated by commas, x0 < x1 and y0 < y1.
bool ReadWorld(std::string_view text, DataJob& job) {
    double* const fields[] = {&job.worldX0, &job.worldY0, &job.worldX1, &job.worldY1};
    const std::string copy(text);
    const char* at = copy.c_str();
    for (int k = 0; k < 4; ++k) {
        char* end = nullptr;
        *fields[k] = std::strtod(at, &end);
        if (end == at || !std::isfinite(*fields[k]) || *end != (k < 3 ? ',' : '\0')) return false;
        at = end + 1;
    }
    return job.worldX0 < job.worldX1 && job.worldY0 < job.worldY1;
}

bool ReadThreads(std::string_view text, int& threads) {
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), threads);
    return error == std::errc() && end == text.data() + text.size() && threads >= 1 &&
           threads <= 1024;
}

bool ReadSize(std::string_view text, int& width, int& height) {
    const std::size_t x = text.find('x');
    if (x == std::string_view::npos) return false;
    const std::string w(text.substr(0, x)), h(text.substr(x + 1));
    char* wEnd = nullptr;
    char* hEnd = nullptr;
    width = static_cast<int>(std::strtol(w.c_str(), &wEnd, 10));
    height = static_cast<int>(std::strtol(h.c_str(), &hEnd, 10));
    return !w.empty() && !h.empty() && *wEnd == 0 && *hEnd == 0 && width > 0 && height > 0 &&
           width <= 4096 && height <= 4096;
}

} // namespace

int main(int argc, char** argv) {
    BatchJob job{};
    DataJob data{};
    data.threads = static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
    bool dataMode = false, sized = false;
    std::string dataOption; // the last option given that only the data mode takes
    std::string input = "-";
    for (int k = 1; k < argc; ++k) {
        const std::string_view arg = argv[k];
        const bool hasValue = k + 1 < argc;
        if (arg == "-h" || arg == "--help") {
            std::fputs(kHelp, stdout);
            return 0;
        } else if (arg == "--triangles") {
            job.printTriangles = true;
        } else if ((arg == "-o" || arg == "--output") && hasValue) {
            job.outputPath = argv[++k];
        } else if (arg == "--size" && hasValue) {
            sized = true;
            if (!ReadSize(argv[++k], job.clientWidth, job.clientHeight))
                return Fail("--size takes WxH, each from 1 to 4096", kUsageError);
        } else if (arg == "--data") {
            dataMode = true;
        } else if (arg == "--world" && hasValue) {
            dataOption = arg;
            data.hasWorld = true;
            if (!ReadWorld(argv[++k], data))
                return Fail("--world takes X0,Y0,X1,Y1 with X0 < X1 and Y0 < Y1", kUsageError);
        } else if (arg == "--merge-duplicates" || arg == "--marks") {
            dataOption = arg;
            (arg == "--marks" ? data.drawMarks : data.mergeDuplicates) = true;
        } else if (arg == "--threads" && hasValue) {
            dataOption = arg;
            if (!ReadThreads(argv[++k], data.threads))
                return Fail("--threads takes a whole number from 1 to 1024", kUsageError);
        } else if (arg.size() > 1 && arg[0] == '-') {
            return Fail("unknown option or missing value: " + QuoteForMessage(arg) +
                            " (see --help)",
                        kUsageError);
        } else {
            input = arg;
        }
    }
    if (job.outputPath.empty()) return Fail("no output file: -o FILE (see --help)", kUsageError);
    if (!dataMode && !dataOption.empty())
        return Fail(dataOption + " needs --data (see --help)", kUsageError);
    if (dataMode && job.printTriangles)
        return Fail("--triangles is for the window's nodes, not --data (see --help)", kUsageError);
    if (!sized) {
        job.clientWidth = dataMode ? kDefaultDataSize : kDefaultClientWidth;
        job.clientHeight = dataMode ? kDefaultDataSize : kDefaultClientHeight;
    }

    const bool standardInput = input == "-";
    const std::string name = standardInput ? "standard input" : input;
    // The data mode's reading of a large or slow input shows on the progress
    // line too (started first: its isatty sets errno).
    if (dataMode) {
        StartProgressLine();
        SetProgressStage("reading", 0);
    }
    std::FILE* file = standardInput ? stdin : std::fopen(input.c_str(), "rb");
    std::string text;
    const bool read = file != nullptr && ReadWhole(file, text);
    const int reason = errno;
    if (file != nullptr && !standardInput) std::fclose(file);
    const std::string readFailure =
        read ? std::string() : "cannot read " + name + ": " + std::strerror(reason);
    if (dataMode) {
        data.width = job.clientWidth;
        data.height = job.clientHeight;
        data.outputPath = job.outputPath;
        const std::string failure = read ? RenderDataJob(text, name, data) : readFailure;
        EndProgressLine();
        return failure.empty() ? 0 : Fail(failure, 1);
    }
    if (!read) return Fail(readFailure, 1);
    std::istringstream lines(text);
    const std::string error = ReadNodeLines(lines, job.clientWidth, job.clientHeight, job.nodes);
    if (!error.empty()) return Fail(name + ", " + error, 1);
    if (job.nodes.size() < 3)
        return Fail(name + ": fewer than 3 nodes; the command needs at least 3", 1);

    if (const std::string failure = RenderBatchJob(job); !failure.empty()) return Fail(failure, 1);
    return 0;
}
