// The native Windows program under Wine and Xvfb, driven by real input only:
// right clicks place six nodes, each value is typed into the real dialog built
// from the in-memory template (a wrong text first, answered by its box), the
// menu command composes, and the client area above the status bar must equal
// pixel for pixel the PNG of dalvenor-render (our own layer, on Linux) for the
// same nodes at the same client size. A node's balloon shows when the mouse
// rests on it, and closing the window ends the program with exit code 0.
#include "tests/e2e/e2e_harness.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

const XServer& TestXServer();

namespace {

struct TypedNode {
    int x, y;
    const char* text;
};

// Values on levels and between them, typed in several of the forms that the
// reader takes; the hull is a pentagon around the one inner node, node 4.
const TypedNode kNodes[] = {
    {50, 40, "2.5"}, {300, 30, "-1"}, {360, 200, "7.25E0"},
    {200, 140, "4"}, {60, 260, ".5"}, {250, 290, "6."},
};

// The client area as the screen shows it: Wine draws the frame itself, so the
// client starts where the black picture does, right and below the frame and
// menu bar, and ends above the status bar at its bottom.
struct ClientArea {
    int left, top, width, height;
    int pictureHeight; // the rows above the status bar
};

std::optional<ClientArea> FindClientArea(const QImage& shot, const WindowGeometry& w) {
    const int row = w.y + w.height / 2;
    int left = w.x;
    while (left < w.x + w.width && !IsBlack(shot.pixel(left, row))) ++left;
    int right = left;
    while (right < w.x + w.width && IsBlack(shot.pixel(right, row))) ++right;
    const int column = left + 10;
    int top = w.y;
    while (top < w.y + w.height && !IsBlack(shot.pixel(column, top))) ++top;
    int bottom = top;
    while (bottom < w.y + w.height && IsBlack(shot.pixel(column, bottom))) ++bottom;
    if (right - left < 300 || bottom - top < 250) return std::nullopt;
    // The frame is as wide at the bottom as at the sides.
    const int height = w.y + w.height - (left - w.x) - top;
    return ClientArea{left, top, right - left, height, bottom - top};
}

class WineComposeEndToEnd : public ::testing::Test {
  protected:
    const std::string& display = TestXServer().display;
    std::string prefix;
    Program program;
    WindowGeometry window{};
    ClientArea client{};

    // A fresh prefix with a virtual desktop, which closes windows at once
    // (without one each closed window costs about 2 s under Xvfb).
    void SetUp() override {
        std::string folder = std::filesystem::temp_directory_path() / "dalvenor-wine-e2e.XXXXXX";
        ASSERT_NE(mkdtemp(folder.data()), nullptr);
        prefix = folder;
        setenv("WINEPREFIX", prefix.c_str(), 1);
        setenv("WINEDEBUG", "-all", 1);
        RunTool({"wine", "wineboot", "-i"}, display);
        RunTool({"wine", "reg", "add", "HKCU\\Software\\Wine\\Explorer", "/v", "Desktop", "/d",
                 "Default", "/f"},
                display);
        RunTool({"wine", "reg", "add", "HKCU\\Software\\Wine\\Explorer\\Desktops", "/v", "Default",
                 "/d", "800x600", "/f"},
                display);
        // The desktop takes the setting when the next server starts.
        RunTool({"wineserver", "-w"}, display);
        const std::string launcher = prefix + "/run-dalvenor";
        std::ofstream(launcher) << "#!/bin/sh\nexec wine '" << DALVENOR_WINDOWS_PROGRAM << "'\n";
        std::filesystem::permissions(launcher, std::filesystem::perms::owner_all);
        program = StartProgram(launcher, display);
        ASSERT_GT(program.pid, 0);

        std::optional<unsigned long> id = WaitForWindow(display, kMainWindowTitle, 60000);
        ASSERT_TRUE(id) << "no main window";
        std::optional<WindowGeometry> g = GetWindowGeometry(display, *id);
        ASSERT_TRUE(g);
        window = *g;
        EXPECT_EQ(window.width, 400);
        EXPECT_EQ(window.height, 400);
        std::optional<ClientArea> area;
        ASSERT_TRUE(WaitUntil(
            [&] {
                QImage shot = Screenshot(display, OutputPath("wine-start.png"));
                area = shot.isNull() ? std::nullopt : FindClientArea(shot, window);
                return area.has_value();
            },
            20000, 100));
        client = *area;
    }

    void TearDown() override {
        KillProgram(program);
        RunTool({"wineserver", "-k"}, display);
        std::filesystem::remove_all(prefix);
    }

    QPoint Screen(int x, int y) const { return {client.left + x, client.top + y}; }

    void Enter(const std::string& text) {
        TypeText(display, text);
        PressKey(display, "Return");
    }

    void PlaceNode(const TypedNode& typed, bool wrongTextFirst) {
        const QPoint at = Screen(typed.x, typed.y);
        RightClick(display, at.x(), at.y());
        std::optional<unsigned long> dialog = WaitForWindow(display, kValueDialogTitle, 20000);
        ASSERT_TRUE(dialog) << "no value dialog for the node at " << typed.x;
        std::optional<WindowGeometry> g = GetWindowGeometry(display, *dialog);
        ASSERT_TRUE(g);
        EXPECT_EQ(g->x, at.x()) << "the dialog's top-left corner sits on the node";
        EXPECT_EQ(g->y, at.y());
        EXPECT_EQ(g->width, 150);
        EXPECT_EQ(g->height, 80);
        if (wrongTextFirst) {
            Enter("2,5");
            ASSERT_TRUE(WaitForWindow(display, "Error", 20000)) << "no box for a wrong text";
            PressKey(display, "Return");
            ASSERT_TRUE(WaitUntil([&] { return !WindowShown(display, "Error"); }, 20000));
            ASSERT_TRUE(WindowShown(display, kValueDialogTitle)) << "the dialog stays open";
            // Backspaces, not Ctrl+A: only the edit of the common controls 6 knows that.
            for (int k = 0; k < 3; ++k) PressKey(display, "BackSpace");
        }
        Enter(typed.text);
        ASSERT_TRUE(WaitUntil([&] { return !WindowShown(display, kValueDialogTitle); }, 20000))
            << "the dialog ends once a number is typed";
    }
};

TEST_F(WineComposeEndToEnd, ComposedClientAreaEqualsOurLayersPicture) {
    for (size_t k = 0; k < std::size(kNodes); ++k) PlaceNode(kNodes[k], k == 0);
    const QPoint probe = Screen(kNodes[3].x + 12, kNodes[3].y + 12);
    // The menu bar lies right above the client area; its one command starts at its left.
    Click(display, client.left + 40, client.top - 8, 1);
    QImage composed;
    ASSERT_TRUE(WaitUntil(
        [&] {
            composed = Screenshot(display, OutputPath("wine-composed.png"));
            return !composed.isNull() && !IsBlack(composed.pixel(probe));
        },
        20000, 100))
        << "the picture appears after the command";

    const std::string nodes = OutputPath("wine-nodes.txt");
    std::ofstream(nodes) << [] {
        std::ostringstream lines;
        for (const TypedNode& typed : kNodes)
            lines << typed.x << " " << typed.y << " " << typed.text << "\n";
        return lines.str();
    }();
    const std::string png = OutputPath("wine-batch.png");
    std::filesystem::remove(png);
    RunTool({DALVENOR_RENDER_PATH, "--size",
             std::to_string(client.width) + "x" + std::to_string(client.height), "-o", png, nodes},
            display);
    const QImage expected =
        QImage(QString::fromStdString(png)).convertToFormat(QImage::Format_RGB32);
    ASSERT_EQ(expected.size(), QSize(client.width, client.height))
        << "no picture from dalvenor-render";
    int differences = 0;
    std::string first;
    for (int y = 0; y < client.pictureHeight; ++y) {
        for (int x = 0; x < client.width; ++x) {
            const QRgb shown = composed.pixel(client.left + x, client.top + y);
            const QRgb drawn = expected.pixel(x, y);
            if (shown == drawn) continue;
            if (++differences <= 20) {
                char line[64];
                std::snprintf(line, sizeof line, " (%d,%d) %06X vs %06X", x, y, shown & 0xFFFFFFu,
                              drawn & 0xFFFFFFu);
                first += line;
            }
        }
    }
    EXPECT_EQ(differences, 0) << "client pixels (shown vs dalvenor-render):" << first;

    // Resting on the inner node shows its balloon near it.
    const QPoint rest = Screen(kNodes[3].x + 1, kNodes[3].y + 1);
    MoveMouse(display, rest.x() - 30, rest.y() - 30);
    MoveMouse(display, rest.x(), rest.y());
    const QRect around = QRect(rest.x() - 250, rest.y() - 150, 500, 300) & composed.rect();
    ASSERT_TRUE(WaitUntil(
        [&] {
            const QImage tip = Screenshot(display, OutputPath("wine-tooltip.png"));
            int changed = 0;
            for (int y = around.top(); !tip.isNull() && y <= around.bottom(); ++y)
                for (int x = around.left(); x <= around.right(); ++x)
                    changed += tip.pixel(x, y) != composed.pixel(x, y);
            return changed > 500;
        },
        20000, 100))
        << "no balloon over node 4";

    PressKey(display, "alt+F4");
    const std::optional<int> code = WaitForExit(program, 20000);
    ASSERT_TRUE(code) << "the program did not end after its window was closed";
    EXPECT_EQ(*code, 0);
}

} // namespace
