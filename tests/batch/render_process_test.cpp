// dalvenor-render as a user runs it: the picture and the triangle table of a
// small mesh, and for each refusal the message, the exit code and no file.
#include <gtest/gtest.h>

#include <QImage>

#include "batch/data_lines.h"
#include "tests/batch/render_run.h"
#include "tests/support/no_threads.h"

#include <algorithm>
#include <cmath>
#include <csignal>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <iomanip>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace {

namespace fs = std::filesystem;

// A run that is refused: its exit code and message, and no file written.
struct Refusal {
    // A std::string and not a char pointer, so that a case can carry a zero byte in its input; a
    // pointer would end the nodes there.
    std::string nodes;
    // Pasted as it stands into the shell command, so a case quotes what the shell would change:
    // without quotes, '#ff0000' would begin a comment that swallows the -o and the redirections
    // after it.
    const char* options;
    // In the cases below, 2 goes with options refused as such, 1 with nodes, or a picture of them,
    // that cannot be done.
    int exitCode;
    // The whole of standard error, compared byte for byte with its final newline, so a second
    // message or a warning beside it fails the case too.
    const char* message;
};

// Render puts together one command line and hands it to the base's Shell, which catches the two
// outputs and the exit code; ExpectRefusals runs a table of cases through it. The paths go into
// the command unquoted, so the folder's name must hold no spaces or shell characters.
class RenderProcess : public RenderRunTest {
  protected:
    // Built from the base's dir, which is set by then, since base members are initialised first.
    // The folder itself does not exist until SetUp.
    fs::path png = dir / "out.png";

    // The nodes go in on standard input, unless it comes from input.
    ProcessResult Render(const std::string& nodes, const std::string& options,
                         fs::path input = {}) {
        // An empty path stands for "use nodes". With a path given, nodes is ignored, which is why
        // those calls mostly pass an empty string.
        if (input.empty()) {
            input = dir / "in.txt";
            // The temporary stream closes at the end of this statement, so the text is flushed to
            // the file before the shell opens it.
            std::ofstream(input) << nodes;
        }
        // Shell adds its own redirections of the two outputs after this one, so options must not
        // redirect them.
        return Shell(std::string(DALVENOR_RENDER_PATH) + " " + options + " < " + input.string());
    }

    void ExpectRefusals(std::initializer_list<Refusal> refusals) {
        for (const Refusal& c : refusals) {
            // The checks below are the same lines for each case; the trace tells which nodes and
            // options a failure belongs to.
            SCOPED_TRACE(c.nodes + c.options);
            const ProcessResult run =
                Render(c.nodes, std::string(c.options) + " -o " + png.string());
            EXPECT_EQ(run.exitCode, c.exitCode);
            EXPECT_EQ(run.err, c.message);
            // Nothing removes the file between cases, so a case that wrongly writes it makes the
            // later ones fail here as well: the first failure is the one to look at.
            EXPECT_FALSE(fs::exists(png));
        }
    }
};

// A square with a node at its centre: four triangles around node 5.
const char kSquare[] = "# square and centre\n20 20 0\n180 20 1\n180 130 2\n20 130 3\n100 75 4\n";

// A table row is three corners, then three neighbouring rows. In row 1, "1 2 5 3 2 0", the side
// opposite corner 1 runs from 2 to 5 and is shared with row 3; the side opposite 2 is shared with
// row 2; the side opposite 5 is the top of the square, on the hull, hence 0.
TEST_F(RenderProcess, WritesTheClientAreaAndTheTriangleTable) {
    const ProcessResult run = Render(kSquare, "--size 200x150 --triangles -o " + png.string());
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(run.err, "");
    // Corners counterclockwise from the smallest, then the rows across the
    // sides opposite them (0 on the hull).
    EXPECT_EQ(run.out, "1 2 5 3 2 0\n1 5 4 4 0 1\n2 3 5 4 1 0\n3 4 5 2 3 0\n");

    const QImage image(QString::fromStdString(png.string()));
    // An assertion, since the pixels read below exist only in a picture of this size; a file that
    // did not load gives an empty image and stops the test here.
    ASSERT_EQ(image.size(), QSize(200, 150));
    EXPECT_EQ(image.pixel(5, 5), qRgb(0, 0, 0)) << "outside the hull the buffer stays black";
    EXPECT_EQ(image.pixel(100, 20), qRgb(240, 240, 240)) << "the outline on the top side";
    // Node 1 is at (20, 20), so this pixel lies just outside the square, where no fill or outline
    // reaches and the marker alone can colour it.
    EXPECT_EQ(image.pixel(19, 19), qRgb(192, 192, 192)) << "node 1's marker, off every edge";
    // The pixel is between the top side at y = 20 and the centre node at y = 75, so in triangle 1,
    // 2, 5. Its exact colour is left open.
    EXPECT_NE(image.pixel(100, 40), qRgb(0, 0, 0)) << "a filled triangle";
}

// Nodes 1 to 3 lie on the line y = x and enclose no area; node 4 is the first off it. Two
// triangles must come out, fanned from node 4 over the sides 1-2 and 2-3.
TEST_F(RenderProcess, NodesOnOneLineUntilTheFourthStillCompose) {
    const ProcessResult run =
        Render("10 10 1\n20 20 2\n30 30 3\n300 40 4\n", "--triangles -o " + png.string());
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(run.err, "");
    // The two rows name each other across their common side 2-4: row 1 has its 2 opposite corner
    // 1, row 2 its 1 opposite corner 3. The other four sides are on the hull.
    EXPECT_EQ(run.out, "1 4 2 2 0 0\n2 4 3 0 0 1\n");
    const QImage image(QString::fromStdString(png.string()));
    // At x = 150 the side 1-4 is at y = 10 + 30 * 140 / 290, about 24.5, and the side 2-4 at 20 +
    // 20 * 130 / 280, about 29.3, so y = 26 falls between them in this very thin triangle.
    EXPECT_NE(image.pixel(150, 26), qRgb(0, 0, 0)) << "inside the triangle 1, 4, 2";
}

TEST_F(RenderProcess, RefusalsGiveTheirMessageAndWriteNoFile) {
    using namespace std::string_literals;
    ExpectRefusals({
        {"20 20 0\n180 20 1\n20 20 2\n", "", 1,
         "dalvenor-render: Error in triangulation: all nodes lie on one line\n"},
        {"20 20 0\n# comment\n180 20 1\n100 90 2\n\n180 20 3\n", "", 1,
         "dalvenor-render: Error in triangulation: lines 3 and 6 are both at (180, 20)\n"},
        {"20 20 0\n\n180 20 one\n100 90 2\n", "", 1,
         "dalvenor-render: standard input, line 3: the value \"one\" does not read as a real "
         "number\n"},
        {"20 20 0\n180 20 1\n100 90 7\0abc\n"s, "", 1,
         "dalvenor-render: standard input, line 3: the value \"7\\x00abc\" does not read as a "
         "real number\n"},
        {"20 20 0\n180 20 1\n100 151 2\n", "--size 200x150", 1,
         "dalvenor-render: standard input, line 3: (100, 151) is outside the 200 by 150 client "
         "area\n"},
        {"20 20 0\n180 20 1\n", "", 1,
         "dalvenor-render: standard input: fewer than 3 nodes; the command needs at least 3\n"},
        // Numbers beyond 32 bits are out of range, not wrapped around (to 1).
        {kSquare, "--size 200", 2, "dalvenor-render: --size takes WxH, each from 1 to 4096\n"},
        {kSquare, "--size 4294967297x4294967297", 2,
         "dalvenor-render: --size takes WxH, each from 1 to 4096\n"},
        {kSquare, "--size 200x18446744073709551617", 2,
         "dalvenor-render: --size takes WxH, each from 1 to 4096\n"},
        {kSquare, "--size 4097x150", 2, "dalvenor-render: --size takes WxH, each from 1 to 4096\n"},
        {kSquare, "--size ' 200x150'", 2,
         "dalvenor-render: --size takes WxH, each from 1 to 4096\n"},
        {kSquare, "--threads 4294967297", 2,
         "dalvenor-render: --threads takes a whole number from 1 to 1024\n"},
        {kSquare, "--threads 1025", 2,
         "dalvenor-render: --threads takes a whole number from 1 to 1024\n"},
        {kSquare, "--format png", 2, "dalvenor-render: --format needs --data (see --help)\n"},
        {kSquare, "--siz\x1B", 2,
         "dalvenor-render: unknown option or missing value: \"--siz\\x1B\" (see --help)\n"},
    });
}

TEST_F(RenderProcess, InputThatCannotBeReadIsNamedWithTheReason) {
    // Left uncreated, for the second reason below.
    const fs::path missing = dir / "missing.txt";
    const struct {
        std::string input;
        std::string reason;
    } cases[] = {{dir.string(), "Is a directory"}, {missing.string(), "No such file or directory"}};
    for (const auto& c : cases) {
        // The trailing space of "--data " separates it from the path, which is appended directly.
        for (const char* mode : {"", "--data "}) {
            // Standard input holds a good square here, so a program that fell back to it instead
            // of reporting the named input would write a picture and fail the checks.
            const ProcessResult run = Render(kSquare, mode + c.input + " -o " + png.string());
            EXPECT_EQ(run.exitCode, 1);
            EXPECT_EQ(run.err, "dalvenor-render: cannot read " + c.input + ": " + c.reason + "\n");
            EXPECT_FALSE(fs::exists(png));
        }
    }
    // Standard input that is a directory fails the same way.
    const ProcessResult run = Render("", "-o " + png.string(), dir);
    // The shell can open a directory for reading, so the program does start; it is its first read
    // that fails. The message is therefore the program's and not the shell's.
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.err, "dalvenor-render: cannot read standard input: Is a directory\n");
}

TEST_F(RenderProcess, AnOutputThatCannotBeWrittenIsNamedWithTheReason) {
    // The outputs fail at different points: the first two cannot be opened as a file, while
    // /dev/full opens normally and refuses the bytes written to it.
    const struct {
        std::string output;
        const char* reason;
    } cases[] = {{(dir / "no-such-folder" / "out.png").string(), "No such file or directory"},
                 {dir.string(), "Is a directory"},
                 {"/dev/full", "No space left on device"}};
    for (const auto& c : cases) {
        const ProcessResult run = Render(kSquare, "--triangles -o " + c.output);
        EXPECT_EQ(run.exitCode, 1);
        EXPECT_EQ(run.err, "dalvenor-render: cannot write " + c.output + ": " + c.reason + "\n");
        // This fixes an order in the program: the table may go out after the picture is written,
        // not before.
        EXPECT_EQ(run.out, "") << "no table after a failed write";
    }
    // The missing folder must not have been made on the way to the failure.
    EXPECT_FALSE(fs::exists(dir / "no-such-folder"));
    // The device must still be there as a device: clearing up after a failed write must not remove
    // or replace an output that is no regular file. With enough rights, doing so would succeed.
    EXPECT_TRUE(fs::is_character_file("/dev/full"));
}

// -o - writes the PNG to standard output, the bytes that a file gets; the
// triangle table cannot share it.
TEST_F(RenderProcess, StandardOutputCarriesThePicture) {
    // The reference file for the comparison below; without it there is nothing to compare, so the
    // test stops.
    ASSERT_EQ(Render(kSquare, "--size 200x150 -o " + png.string()).exitCode, 0);
    const ProcessResult run = Render(kSquare, "--size 200x150 -o -");
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(run.err, "");
    // Compared inside EXPECT_TRUE, since EXPECT_EQ would print both pictures' raw bytes on a
    // failure.
    EXPECT_TRUE(run.out == Slurp(png));
    const QImage image = QImage::fromData(QByteArray::fromStdString(run.out));
    EXPECT_EQ(image.size(), QSize(200, 150));
    EXPECT_EQ(image.pixel(100, 20), qRgb(240, 240, 240)) << "the outline on the top side";
    const ProcessResult table = Render(kSquare, "--triangles -o -");
    EXPECT_EQ(table.exitCode, 2);
    EXPECT_EQ(table.err, "dalvenor-render: --triangles prints to standard output, which -o - "
                         "gives to the picture (see --help)\n");
    // Refused before anything is printed: neither part of a picture nor of a table may reach
    // standard output.
    EXPECT_EQ(table.out, "");
}

TEST_F(RenderProcess, HelpNamesTheInputAndEveryOption) {
    const ProcessResult run = Render("", "--help");
    EXPECT_EQ(run.exitCode, 0);
    // Each part must stand in the text unbroken, so a line break put inside a phrase such as "exit
    // code is 1" fails the test.
    for (const char* part : {"x y value",
                             "--output",
                             "--size",
                             "400x381",
                             "--triangles",
                             "Error in triangulation",
                             "exit code is 1",
                             "--data",
                             "800x800",
                             "--world",
                             "--merge-duplicates",
                             "--marks",
                             "--threads",
                             "--format",
                             "standard output",
                             "--style",
                             "--levels",
                             "--colours",
                             "--max-edge",
                             "--columns",
                             "--skip-missing",
                             "2^30",
                             "--isolines",
                             "--isoline-colour",
                             "--legend",
                             "--title",
                             ".svg",
                             ".pdf",
                             ".geojson",
                             "RFC 7946",
                             "DejaVu Sans"})
        EXPECT_NE(run.out.find(part), std::string::npos) << part;
}

// n nodes at random places in [0, 1000] by [0, 600] with a smooth value
// field, comma separated under a header.
std::string RandomDataNodes(int n) {
    // The header's commas and names also exercise the reader's skipping of a first line that is
    // not numbers.
    std::string text = "x,y,value\n";
    // A fixed start makes the text depend on n alone: two calls with the same n agree, and a
    // smaller n gives the first lines of a larger one.
    std::uint64_t state = 12345;
    const auto next = [&] {
        // A linear congruential step modulo 2^64, by the defined wraparound of unsigned
        // arithmetic.
        state = state * 6364136223846793005u + 1442695040888963407u;
        // The shift leaves the upper 53 bits, as many as a double holds exactly, and the divisor
        // is 2^53, so the result is in [0, 1) with no rounding up to 1.
        return static_cast<double>(state >> 11) / 9007199254740992.0;
    };
    for (int k = 0; k < n; ++k) {
        // Declarators are evaluated from left to right, so x gets the first draw and y the second
        // with any compiler. As arguments of one call their order would be open.
        const double x = 1000 * next(), y = 600 * next();
        text += std::to_string(x) + "," + std::to_string(y) + "," +
                std::to_string(std::sin(x / 150) * std::cos(y / 120) + x / 2000) + "\n";
    }
    return text;
}

TEST_F(RenderProcess, DataModePicturesAreTheSameOnEveryThreadCount) {
    const fs::path input = dir / "nodes.csv";
    std::ofstream(input) << RandomDataNodes(100'000);
    std::string first;
    // The run on one thread comes first and gives the picture that the others must match byte for
    // byte.
    for (const char* threads : {"1", "3", "16"}) {
        SCOPED_TRACE(threads);
        const ProcessResult run =
            Render("", "--data --threads " + std::string(threads) + " -o " + png.string(), input);
        EXPECT_EQ(run.exitCode, 0);
        EXPECT_EQ(run.err, "") << "no progress line when standard error is no terminal";
        const std::string picture = Slurp(png);
        if (first.empty()) {
            first = picture;
            const QImage image(QString::fromStdString(png.string()));
            ASSERT_EQ(image.size(), QSize(800, 800));
            // With the fit that the lattice test below computes with, 95 % of the picture's side,
            // the 1000 units of x take 760 of 800 pixels, from about 20 to 780. The 600 units of y
            // take 456, from about 172 to 628, so y = 150 in the next check is above them.
            EXPECT_EQ(image.pixel(10, 400), qRgb(0, 0, 0)) << "the margin";
            EXPECT_EQ(image.pixel(400, 150), qRgb(0, 0, 0)) << "above the wide box";
            EXPECT_NE(image.pixel(400, 400), qRgb(0, 0, 0));
        }
        EXPECT_TRUE(picture == first);
    }
    // The marks, over strips of a smaller picture; and the nodes' own box
    // given as the window draws the same picture.
    std::ofstream(input) << RandomDataNodes(3'000);
    // The order matters: the options without marks come last, so that the file left in png is the
    // plain picture that the --world run is compared with.
    for (const char* options : {"--marks --size 300x200", "--size 300x200"}) {
        std::string one;
        for (const char* threads : {"1", "5"}) {
            const ProcessResult run = Render("",
                                             "--data " + std::string(options) + " --threads " +
                                                 threads + " -o " + png.string(),
                                             input);
            EXPECT_EQ(run.exitCode, 0);
            if (one.empty()) one = Slurp(png);
            EXPECT_TRUE(Slurp(png) == one) << options;
        }
    }
    // The test reads the file with the program's own reader, so that the box is taken from the
    // same doubles as the renderer's.
    DataNodes nodes;
    std::int64_t skipped = 0;
    ASSERT_EQ(ReadDataLines(Slurp(input), {{}, false, 1}, nodes, skipped), "");
    const auto [x0, x1] = std::minmax_element(nodes.x.begin(), nodes.x.end());
    const auto [y0, y1] = std::minmax_element(nodes.y.begin(), nodes.y.end());
    std::ostringstream world;
    // 17 significant digits bring a double back exactly from its text. The stream's default of 6
    // would turn 999.987654 into 999.988 and shift the window.
    world << std::setprecision(17) << *x0 << "," << *y0 << "," << *x1 << "," << *y1;
    // Read before the next run, which writes over the same file.
    const std::string plain = Slurp(png);
    const ProcessResult run =
        Render("", "--data --size 300x200 --world " + world.str() + " -o " + png.string(), input);
    EXPECT_EQ(run.exitCode, 0);
    // Equal pictures mean that a given window is fitted with the same margins as the nodes' own
    // box.
    EXPECT_TRUE(Slurp(png) == plain);
}

TEST_F(RenderProcess, DataModeRefusalsAndTheMergedCount) {
    // Here too lines are counted with the header and the blank one, hence 5 and 6 for the pair at
    // (1, 0). The coordinates of 2e38 are valid floats, but their span is above an eighth of the
    // largest, about 4.3e37. The last window is about 1e23 wide at 1e30, where neighbouring floats
    // are some 7.6e22 apart, so single precision could hardly tell its sides apart.
    ExpectRefusals({
        {"x;y;v\n0;0;1\n0;1;1\n\n1;0;2\n1;0;3\n", "--data", 1,
         "dalvenor-render: standard input: lines 5 and 6 are at the same position (1, 0); "
         "--merge-duplicates makes them one node with their mean value\n"},
        {"0 0 1\n1 0 2\n0 1 nan\n", "--data", 1,
         "dalvenor-render: standard input, line 3: the value is missing (\"nan\"); "
         "--skip-missing leaves out such lines\n"},
        {"0 0 1\n1 0 2\n0 1 3\n", "--data --style flat", 2,
         "dalvenor-render: --style takes smooth, bands or window\n"},
        {"0 0 1\n1 0 2\n0 1 3\n", "--data --levels 1", 2,
         "dalvenor-render: --levels takes a count from 2 to 1000, or at least two increasing "
         "finite levels separated by commas\n"},
        {"0 0 1\n1 0 2\n0 1 3\n", "--data --levels 1,1", 2,
         "dalvenor-render: --levels takes a count from 2 to 1000, or at least two increasing "
         "finite levels separated by commas\n"},
        {"0 0 1\n1 0 2\n0 1 3\n", "--data --colours jet", 2,
         "dalvenor-render: --colours takes window, viridis, cividis, gray or at least two "
         "colours #rrggbb separated by commas\n"},
        {"0 0 1\n1 0 2\n0 1 3\n", "--data --colours '#ff0000'", 2,
         "dalvenor-render: --colours takes window, viridis, cividis, gray or at least two "
         "colours #rrggbb separated by commas\n"},
        {"0 0 1\n1 0 2\n0 1 3\n", "--data --style window --levels 3", 2,
         "dalvenor-render: --levels and --colours are not for --style window, which has the "
         "window's own (see --help)\n"},
        {"0 0 1\n1 0 2\n0 1 3\n", "--data --max-edge 0", 2,
         "dalvenor-render: --max-edge takes a length above 0 in the data's units\n"},
        {"0 0 1\n1 0 2\n0 1 3\n", "--data --columns x,y", 2,
         "dalvenor-render: --columns takes three fields X,Y,V, each a header name or a field "
         "number counted from 1\n"},
        {"0 0 1\n1 0 2\n0 1 3\n", "--data --columns 0,1,2", 2,
         "dalvenor-render: --columns takes three fields X,Y,V, each a header name or a field "
         "number counted from 1\n"},
        {"0 0 4\n2e38 2.2e38 1\n2e38 0 3\n", "--data --style window", 1,
         "dalvenor-render: standard input: the nodes span more than the window renderer's "
         "floats hold (an eighth of a float's range); the smooth and bands styles draw them\n"},
        {"0 0 1\n1 0 2\n0 1 3\n", "--style bands", 2,
         "dalvenor-render: --style needs --data (see --help)\n"},
        {"0 0 1\n1 0 2\n0 1 3\n", "--marks", 2,
         "dalvenor-render: --marks needs --data (see --help)\n"},
        {"0 0 1\n1 0 2\n0 1 3\n", "--data --world 0,0,1", 2,
         "dalvenor-render: --world takes X0,Y0,X1,Y1 with X0 < X1 and Y0 < Y1\n"},
        {"0 0 1\n1 0 2\n0 1 3\n", "--data --world 1,0,0,1", 2,
         "dalvenor-render: --world takes X0,Y0,X1,Y1 with X0 < X1 and Y0 < Y1\n"},
        {"0 0 1\n1 0 2\n0 1 3\n", "--data --triangles", 2,
         "dalvenor-render: --triangles is for the window's nodes, not --data (see --help)\n"},
        {"0 0 1\n1 0 2\n0 1 3\n", "--data --threads 0", 2,
         "dalvenor-render: --threads takes a whole number from 1 to 1024\n"},
        {"0 0 1\n1 0 2\n0 1 3\n", "--data --style window --world 1e30,0,1.0000001e30,1", 1,
         "dalvenor-render: the window is beyond the window renderer's single precision: too "
         "small at the nodes' distance from it, or too large\n"},
    });
    const ProcessResult run = Render("0 0 1\n1 0 2\n0 1 3\n1 0 4\n1 0 5\n",
                                     "--data --merge-duplicates -o " + png.string());
    EXPECT_EQ(run.exitCode, 0);
    // The count is of nodes that disappear, not of positions: three nodes at (1, 0) become one, so
    // 2. It is a notice on standard error and leaves the exit code at 0.
    EXPECT_EQ(run.err, "dalvenor-render: 2 nodes merged into others at the same position\n");
    EXPECT_TRUE(fs::exists(png));
    // An empty field and NA both count as missing. The three nodes left, (0, 0), (0, 1) and (2,
    // 2), are just enough for one triangle.
    const ProcessResult skipping = Render("x,y,v\n0,0,1\n1,0,\n0,1,3\n1,1,NA\n2,2,5\n",
                                          "--data --skip-missing -o " + png.string());
    EXPECT_EQ(skipping.exitCode, 0);
    EXPECT_EQ(skipping.err, "dalvenor-render: 2 lines with a missing field left out\n");
}

// The colour of value in the data mode's smooth style (or the band's middle
// in bands) for levels and their colours.
QRgb ColourOf(double value, const std::vector<double>& levels, const std::vector<QRgb>& colours,
              bool bands) {
    // Finds the interval k that holds value, a level belonging to the interval above it: with
    // levels 120, 130, 190, the value 130 gives k = 1. The bound k + 2 keeps levels[k + 1] in
    // range, so values past the last level stay in the last interval. There must be at least two
    // levels, and a colour for each.
    std::size_t k = 0;
    while (k + 2 < levels.size() && value >= levels[k + 1]) ++k;
    // The clamp gives values outside the levels the end colours: 105 with a first level of 120 and
    // a second of 130 has t = -1.5, taken as 0.
    const double t =
        bands ? 0.5 : std::clamp((value - levels[k]) / (levels[k + 1] - levels[k]), 0.0, 1.0);
    // Each channel is mixed linearly and rounded by itself. Halfway from black to qRgb(128, 128,
    // 128), which is the value 125 between the levels 100 and 150, it gives 64.
    const auto mix = [&](int (*channel)(QRgb)) {
        return static_cast<int>(
            std::lround(channel(colours[k]) + (channel(colours[k + 1]) - channel(colours[k])) * t));
    };
    return qRgb(mix(qRed), mix(qGreen), mix(qBlue));
}

int ChannelDistance(QRgb a, QRgb b) {
    // The largest difference of the three channels, so a bound of 1 allows each of them to be off
    // by one. Alpha is not compared.
    return std::max({std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)),
                     std::abs(qBlue(a) - qBlue(b))});
}

TEST_F(RenderProcess, EveryStyleLevelColourMaskAndColumnOption) {
    // value = x + 100 on an 11 by 11 lattice over [0, 100]^2, as a file with
    // more fields than three; a picture of 200 by 200 maps device column i to
    // x = -2.631... + (i + 0.5) / 1.9.
    std::string text = "id,value,y,x\n";
    // The value is linear in x, so interpolation gives x + 100 whichever diagonal splits a lattice
    // square, and the expected colour does not depend on the triangulation. The fields stand in
    // the order id, value, y, x, so taking the first three for x, y and value would show.
    for (int i = 0; i <= 10; ++i)
        for (int j = 0; j <= 10; ++j)
            text += std::to_string(i * 11 + j) + "," + std::to_string(10 * i + 100) + "," +
                    std::to_string(10 * j) + "," + std::to_string(10 * i) + "\n";
    const fs::path input = dir / "lattice.csv";
    std::ofstream(input) << text;
    const double left = 50 - 100 / 1.9;
    // The x at the centre of device column i, hence the half. Column 3 gives about -0.8, left of
    // the lattice, and column 6 about 0.8, inside it.
    const auto xOf = [&](int i) { return left + (i + 0.5) / 1.9; };
    const std::vector<QRgb> window = {qRgb(255, 0, 0),   qRgb(255, 96, 96), qRgb(0, 0, 255),
                                      qRgb(96, 96, 255), qRgb(255, 0, 255), qRgb(255, 255, 0),
                                      qRgb(0, 255, 255)};
    // What the program must choose without --levels: seven evenly spaced levels from the smallest
    // value, 100, to the largest, 200.
    const std::vector<double> seven = {
        100, 100 + 100.0 / 6, 100 + 200.0 / 6, 150, 100 + 400.0 / 6, 100 + 500.0 / 6, 200};
    const struct {
        const char* options;
        std::vector<double> levels;
        std::vector<QRgb> colours;
        bool bands;
    } cases[] = {
        {"", seven, window, false},
        {"--style bands", seven, window, true},
        {"--levels 3 --colours gray",
         {100, 150, 200},
         {qRgb(0, 0, 0), qRgb(128, 128, 128), qRgb(255, 255, 255)},
         false},
        {"--levels 120,130,190 --colours '#000000,#ff0000,#ffffff'",
         {120, 130, 190},
         {qRgb(0, 0, 0), qRgb(255, 0, 0), qRgb(255, 255, 255)},
         false},
        {"--levels 2 --colours viridis",
         {100, 200},
         {qRgb(0x44, 0x01, 0x54), qRgb(0xfd, 0xe7, 0x25)},
         false},
        {"--levels 2 --colours cividis --style bands",
         {100, 200},
         {qRgb(0x00, 0x22, 0x4e), qRgb(0xfe, 0xe8, 0x38)},
         true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.options);
        const ProcessResult run = Render("",
                                         "--data --size 200x200 --columns x,y,value " +
                                             std::string(c.options) + " -o " + png.string(),
                                         input);
        // Ends the whole test, later cases included, since png could still hold the previous
        // case's picture.
        ASSERT_EQ(run.exitCode, 0) << run.err;
        const QImage image(QString::fromStdString(png.string()));
        int checked = 0;
        // Columns 6 to 193 have their centres from x = 0.8 to 99.2, so all of them are within the
        // lattice.
        for (int i = 6; i < 194; ++i) {
            const double value = xOf(i) + 100;
            const bool nearLevel = std::any_of(c.levels.begin(), c.levels.end(), [&](double l) {
                return std::fabs(value - l) < 1e-6;
            });
            // On a level, rounding decides which of two bands a pixel falls in. The smooth style
            // has one colour there from both sides and needs no exception.
            if (c.bands && nearLevel) continue;
            // Near the top, in the middle and near the bottom of the lattice; the value does not
            // change with y, so the three rows expect the same colour.
            for (const int row : {10, 100, 189}) {
                EXPECT_LE(ChannelDistance(image.pixel(i, row),
                                          ColourOf(value, c.levels, c.colours, c.bands)),
                          c.bands ? 0 : 1)
                    << i << "," << row;
                ++checked;
            }
        }
        // Guards against a loop that skips its way to success: 188 columns by 3 rows are 564
        // checks, of which only a few may be left out.
        EXPECT_GT(checked, 500);
        EXPECT_EQ(image.pixel(3, 100), qRgb(0, 0, 0)) << "the margin stays black";
    }
    // Field numbers choose the same fields; a mask shorter than the lattice's
    // edges leaves all black; the window style paints the window's picture.
    const std::string byName = Slurp(png);
    // byName is the picture of the last case in the table above, so these options repeat that
    // case's levels, colours and style; a case added after it would need the same change here.
    ASSERT_EQ(Render("",
                     "--data --size 200x200 --columns 4,3,2 --levels 2 --colours cividis "
                     "--style bands -o " +
                         png.string(),
                     input)
                  .exitCode,
              0);
    EXPECT_TRUE(Slurp(png) == byName);
    // Lattice neighbours are 10 apart, so each triangle has sides of at least 10 and a limit of
    // 9.9 removes them all. The run still succeeds, with an empty picture.
    ASSERT_EQ(Render("",
                     "--data --size 200x200 --columns x,y,value --max-edge 9.9 -o " + png.string(),
                     input)
                  .exitCode,
              0);
    const QImage masked(QString::fromStdString(png.string()));
    for (int i = 0; i < 200; i += 7)
        for (int j = 0; j < 200; j += 7)
            EXPECT_EQ(masked.pixel(i, j), qRgb(0, 0, 0)) << i << "," << j;
    ASSERT_EQ(Render("",
                     "--data --size 200x200 --columns x,y,value --style window -o " + png.string(),
                     input)
                  .exitCode,
              0);
    const QImage windowStyle(QString::fromStdString(png.string()));
    EXPECT_NE(windowStyle.pixel(100, 100), qRgb(0, 0, 0));
    EXPECT_EQ(windowStyle.pixel(3, 100), qRgb(0, 0, 0));
}

// The renderer run with options on input, writing output, where a new
// thread is fatal or fails (RunWithoutThreads); its wait status.
int RenderUnderThreadFilter(const std::string& options, const fs::path& output,
                            const fs::path& input, ThreadStart start) {
    // With exec the renderer takes the shell's place, so the status is its own. A shell left
    // waiting in between could turn a fatal signal into an ordinary exit code, and the SIGSYS
    // check would miss it.
    const std::string command = std::string("exec ") + DALVENOR_RENDER_PATH + " " + options +
                                " -o " + output.string() + " " + input.string();
    return RunWithoutThreads(
        [&] {
            // A leak check stops the world on a thread of its own.
            setenv("ASAN_OPTIONS", "detect_leaks=0", 1);
            // On success execl does not return; 127 is reached when the shell itself cannot be
            // run. The cast matters because the list of arguments is variadic and must end in a
            // null of pointer type.
            execl("/bin/sh", "sh", "-c", command.c_str(), static_cast<char*>(nullptr));
            return 127;
        },
        start);
}

// A window-mode and a data-mode input in dir.
std::pair<fs::path, fs::path> WriteSmallInputs(const fs::path& dir) {
    const fs::path window = dir / "window.txt", data = dir / "data.csv";
    std::ofstream(window) << kSquare;
    std::ofstream(data) << RandomDataNodes(3'000);
    return {window, data};
}

// --threads 1 leaves the work to the main thread alone in both modes: run
// where a new thread kills the process, the renderer still writes its
// picture; with more threads it is killed, which shows the guard at work.
TEST_F(RenderProcess, OneThreadStartsNoOther) {
#if defined(__SANITIZE_THREAD__)
    GTEST_SKIP() << "ThreadSanitizer's runtime starts threads of its own";
#endif
    const auto [window, data] = WriteSmallInputs(dir);
    const struct {
        const char* options;
        fs::path input;
        int width; // of the picture written
    } cases[] = {{"--threads 1", window, 400}, {"--data --threads 1", data, 800}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.options);
        // Without this, the picture of the case before could pass for this one's.
        fs::remove(png);
        const int status = RenderUnderThreadFilter(c.options, png, c.input, ThreadStart::kFatal);
        // This code means that the filter could not be set, which says nothing about the renderer,
        // so the test is skipped rather than failed.
        if (WIFEXITED(status) && WEXITSTATUS(status) == kNoThreadsUnavailable)
            GTEST_SKIP() << "no seccomp filter can be set here";
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
        // Also shows that the file is a readable picture, as an image that failed to load has
        // width 0.
        EXPECT_EQ(QImage(QString::fromStdString(png.string())).width(), c.width);
    }
    // The counterpart: were this run to succeed, the filter would not be catching threads and the
    // passes above would prove nothing.
    const int status = RenderUnderThreadFilter("--threads 4", png, window, ThreadStart::kFatal);
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGSYS) << status;
}

// Where no thread can be started (a process at its limit of threads or of
// memory), every stage that asks for threads does their work itself: the
// same file as on one thread, in both modes and every style and output.
TEST_F(RenderProcess, ThreadsThatCannotBeStartedLeaveTheirWorkToTheCaller) {
#if defined(__SANITIZE_THREAD__)
    GTEST_SKIP() << "ThreadSanitizer's runtime starts threads of its own";
#endif
    const auto [window, data] = WriteSmallInputs(dir);
    // Stems without an extension; each case adds its own, which selects the kind of file where no
    // --format is given.
    const fs::path one = dir / "one", refused = dir / "refused";
    const struct {
        std::string options;
        fs::path input;
        const char* extension;
    } cases[] = {
        {"", window, ".png"},
        {"--data", data, ".png"},
        {"--data --style bands --isolines --legend", data, ".png"},
        {"--data --style window --marks", data, ".png"},
        {"--data --isolines", data, ".svg"},
        {"--data --levels 5", data, ".geojson"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.options + " " + c.extension);
        const fs::path oneOutput = one.string() + c.extension,
                       refusedOutput = refused.string() + c.extension;
        // The reference is made without the filter, on one thread, with otherwise the same
        // options.
        ASSERT_EQ(Render("", c.options + " --threads 1 -o " + oneOutput.string(), c.input).exitCode,
                  0);
        const int status = RenderUnderThreadFilter(c.options + " --threads 8", refusedOutput,
                                                   c.input, ThreadStart::kRefused);
        if (WIFEXITED(status) && WEXITSTATUS(status) == kNoThreadsUnavailable)
            GTEST_SKIP() << "no seccomp filter can be set here";
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
        // The whole files are compared, so work that was lost, done twice or put together in
        // another order shows up, in the vector formats as well as in the pictures.
        EXPECT_TRUE(Slurp(refusedOutput) == Slurp(oneOutput));
    }
}

} // namespace
