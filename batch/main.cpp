// dalvenor-render: the window's picture without a display. Reads nodes,
// places them as the window would, runs the compose command on the shell's
// drawing core and writes the client area as PNG.
#include "batch/batch_render.h"
#include "batch/node_lines.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sstream>
#include <string>
#include <string_view>

namespace {

// The window's client area under Xvfb without a window manager: the 400 by
// 400 window less its menu bar.
constexpr int kDefaultClientWidth = 400;
constexpr int kDefaultClientHeight = 381;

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
    "Options:\n"
    "  -o, --output FILE   the PNG to write (required)\n"
    "  --size WxH          client size in pixels (default 400x381, the window's\n"
    "                      client area under X without a window manager)\n"
    "  --triangles         also print the triangle table, one row a line: three\n"
    "                      corners, then the rows of the three neighbours (0 on\n"
    "                      the hull)\n"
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
    job.clientWidth = kDefaultClientWidth;
    job.clientHeight = kDefaultClientHeight;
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
            if (!ReadSize(argv[++k], job.clientWidth, job.clientHeight))
                return Fail("--size takes WxH, each from 1 to 4096", kUsageError);
        } else if (arg.size() > 1 && arg[0] == '-') {
            return Fail("unknown option or missing value: " + QuoteForMessage(arg) +
                            " (see --help)",
                        kUsageError);
        } else {
            input = arg;
        }
    }
    if (job.outputPath.empty()) return Fail("no output file: -o FILE (see --help)", kUsageError);

    const bool standardInput = input == "-";
    const std::string name = standardInput ? "standard input" : input;
    std::FILE* file = standardInput ? stdin : std::fopen(input.c_str(), "rb");
    std::string text;
    const bool read = file != nullptr && ReadWhole(file, text);
    const int reason = errno;
    if (file != nullptr && !standardInput) std::fclose(file);
    if (!read) return Fail("cannot read " + name + ": " + std::strerror(reason), 1);
    std::istringstream lines(text);
    const std::string error = ReadNodeLines(lines, job.clientWidth, job.clientHeight, job.nodes);
    if (!error.empty()) return Fail(name + ", " + error, 1);
    if (job.nodes.size() < 3)
        return Fail(name + ": fewer than 3 nodes; the command needs at least 3", 1);

    if (const std::string failure = RenderBatchJob(job); !failure.empty()) return Fail(failure, 1);
    return 0;
}
