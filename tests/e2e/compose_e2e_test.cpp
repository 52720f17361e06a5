// The whole program under Xvfb, driven by real input only: right clicks place
// five nodes, each value is typed into the real dialog (a wrong text first,
// answered by its box), the command turns enabled at the third node, and the
// composed picture shows the band colours, crosses, markers and outline; a
// node's balloon appears when the mouse rests on it, also when the pointer
// jumps onto the node from outside the window or the value dialog closes
// over the resting pointer, and nothing of the balloon shows outside its
// rounded outline. A right click on a node is answered by a
// warning box that names it, and adds no node.
#include "tests/e2e/e2e_harness.h"

#include <gtest/gtest.h>

#include <QColor>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <sstream>

const XServer& TestXServer();

namespace {

struct Node {
    int x, y;
    const char* value;
    QRgb levelColour; // the colour of the level that the value falls on
};

// Values 0..6 make the seven levels 0, 1, ..., 6, so every node sits on a level.
// C lies inside the hull A B E D: the mesh is the four triangles around C.
const Node kNodes[] = {
    {60, 60, "0", qRgb(255, 0, 0)},     // A: level 1, red
    {330, 70, "6", qRgb(0, 255, 255)},  // B: level 7, cyan
    {200, 180, "3", qRgb(96, 96, 255)}, // C: level 4, light blue
    {80, 290, "1", qRgb(255, 96, 96)},  // D: level 2, light red
    {320, 290, "5", qRgb(255, 255, 0)}, // E: level 6, yellow
};
const QRgb kLevelColours[] = {qRgb(255, 0, 0),   qRgb(255, 96, 96), qRgb(0, 0, 255),
                              qRgb(96, 96, 255), qRgb(255, 0, 255), qRgb(255, 255, 0),
                              qRgb(0, 255, 255)};
const QRgb kMarkColour = qRgb(240, 240, 240);
const QRgb kMarkerPen = qRgb(100, 100, 255);
const QRgb kMarkerFill = qRgb(192, 192, 192);

int Distance(QRgb a, QRgb b) {
    return std::abs(qRed(a) - qRed(b)) + std::abs(qGreen(a) - qGreen(b)) +
           std::abs(qBlue(a) - qBlue(b));
}

QRgb NearestLevelColour(QRgb pixel) {
    return *std::min_element(
        std::begin(kLevelColours), std::end(kLevelColours),
        [&](QRgb a, QRgb b) { return Distance(pixel, a) < Distance(pixel, b); });
}

int CountDifferences(const QImage& a, const QImage& b, QRect area) {
    int d = 0;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) d += a.pixel(x, y) != b.pixel(x, y);
    }
    return d;
}

int CountInk(const QImage& image, QRect area) {
    int ink = 0;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) ink += IsInk(image.pixel(x, y));
    }
    return ink;
}

class ComposeEndToEnd : public ::testing::Test {
  protected:
    const std::string& display = TestXServer().display;
    RunningProgram program{StartProgram(DALVENOR_PROGRAM_PATH, display)};
    WindowGeometry window{};
    int clientLeft = 0, clientTop = 0;

    void SetUp() override {
        ASSERT_GT(program.process.pid, 0);
        std::optional<unsigned long> id = WaitForWindow(display, kMainWindowTitle, 20000);
        ASSERT_TRUE(id);
        std::optional<WindowGeometry> g = GetWindowGeometry(display, *id);
        ASSERT_TRUE(g);
        window = *g;
        std::optional<std::pair<int, int>> origin;
        ASSERT_TRUE(WaitUntil(
            [&] {
                QImage shot = Screenshot(display, OutputPath("compose-start.png"));
                origin = shot.isNull() ? std::nullopt : FindClientOrigin(shot, window);
                return origin.has_value();
            },
            20000, 100));
        clientLeft = origin->first;
        clientTop = origin->second;
    }

    QPoint Screen(int x, int y) const { return {clientLeft + x, clientTop + y}; }

    // A screenshot once the repaint after placing node shows its marker. The
    // mouse waits off every node first, so that no balloon covers the picture.
    QImage ShotOnceMarked(const Node& node, const std::string& name) {
        const QPoint away = Screen(200, 330);
        MoveMouse(display, away.x(), away.y());
        QImage shot;
        EXPECT_TRUE(WaitUntil(
            [&] {
                shot = Screenshot(display, OutputPath(name));
                return !shot.isNull() && shot.pixel(Screen(node.x, node.y)) == kMarkerFill;
            },
            20000, 100))
            << "no marker at " << node.x << ", " << node.y;
        return shot;
    }

    QRect MenuBar() const { return {window.x, window.y, 300, clientTop - window.y}; }

    // Types text into the open value dialog and presses Enter.
    void Enter(const std::string& text) {
        PressKey(display, "ctrl+a");
        PressKey(display, "BackSpace");
        TypeText(display, text);
        PressKey(display, "Return");
    }

    void PlaceNode(const Node& node, bool wrongTextFirst) {
        const QPoint at = Screen(node.x, node.y);
        RightClick(display, at.x(), at.y());
        std::optional<unsigned long> dialog = WaitForWindow(display, kValueDialogTitle, 20000);
        ASSERT_TRUE(dialog) << "no value dialog for the node at " << node.x << ", " << node.y;
        std::optional<WindowGeometry> g = GetWindowGeometry(display, *dialog);
        ASSERT_TRUE(g);
        EXPECT_EQ(g->x, at.x()) << "the dialog's top-left corner sits on the node";
        EXPECT_EQ(g->y, at.y());
        EXPECT_EQ(g->width, 150);
        EXPECT_EQ(g->height, 80);
        if (wrongTextFirst) {
            Enter("abc");
            ASSERT_TRUE(WaitForWindow(display, "Error", 20000)) << "no box for a wrong text";
            ASSERT_TRUE(WindowShown(display, kValueDialogTitle));
            PressKey(display, "Return");
            ASSERT_TRUE(WaitUntil([&] { return !WindowShown(display, "Error"); }, 20000));
            ASSERT_TRUE(WindowShown(display, kValueDialogTitle)) << "the dialog stays open";
        }
        Enter(node.value);
        ASSERT_TRUE(WaitUntil([&] { return !WindowShown(display, kValueDialogTitle); }, 20000))
            << "the dialog ends once a number is typed";
    }
};

// The smallest rectangle that holds every pixel of area in which the two
// screenshots differ; empty when they do not.
QRect DifferingArea(const QImage& a, const QImage& b, QRect area) {
    QRect differing;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            if (a.pixel(x, y) != b.pixel(x, y)) differing |= QRect(x, y, 1, 1);
        }
    }
    return differing;
}

// A balloon shows below and right of the pointer.
QRect BalloonSearchArea(QPoint pointer, const QImage& screen) {
    return QRect(pointer.x() - 250, pointer.y() - 150, 500, 300) & screen.rect();
}

// Waits for the pointer's balloon to appear over the picture shown without
// it, and returns the balloon's bounding box on the screen then (empty when
// none appeared).
QRect WaitForBalloon(const std::string& display, QPoint pointer, const QImage& without,
                     const std::string& shotName, QImage& shot) {
    const QRect around = BalloonSearchArea(pointer, without);
    QRect balloon;
    const bool appeared = WaitUntil(
        [&] {
            shot = Screenshot(display, OutputPath(shotName));
            if (shot.isNull()) return false;
            balloon = DifferingArea(shot, without, around);
            return balloon.width() > 40 && balloon.height() > 20;
        },
        5000, 100);
    return appeared ? balloon : QRect();
}

TEST_F(ComposeEndToEnd, TheBalloonShowsWhenThePointerJumpsOntoANodeFromOutsideTheWindow) {
    const Node a = kNodes[0], c = kNodes[2];
    for (const Node& node : {a, c}) PlaceNode(node, false);
    const QImage without = ShotOnceMarked(c, "balloon-jump-without.png");
    const QPoint outside(window.x + window.width + 200, window.y + 150);
    // Coming back onto the node shown last is a try of its own.
    const Node* const tries[] = {&a, &a, &c, &a, &c, &c};
    int shown = 0;
    for (const Node* node : tries) {
        MoveMouse(display, outside.x(), outside.y());
        const QPoint on = Screen(node->x, node->y);
        const QRect around = BalloonSearchArea(on, without);
        ASSERT_TRUE(WaitUntil(
            [&] {
                const QImage shot = Screenshot(display, OutputPath("balloon-jump-away.png"));
                return !shot.isNull() && DifferingArea(shot, without, around).isEmpty();
            },
            20000, 100))
            << "the balloon stays after the pointer has left the window";
        MoveMouse(display, on.x(), on.y());
        QImage shot;
        const bool appeared =
            !WaitForBalloon(display, on, without, "balloon-jump.png", shot).isEmpty();
        EXPECT_TRUE(appeared) << "no balloon after a jump onto the node at " << node->x << ", "
                              << node->y;
        shown += appeared;
    }
    EXPECT_EQ(shown, static_cast<int>(std::size(tries)));
}

// The dialog opens on the node under the pointer; once it closes, the main
// window comes back under the resting pointer, which moves no more.
TEST_F(ComposeEndToEnd, TheBalloonShowsWhenTheValueDialogClosesUnderThePointer) {
    const Node c = kNodes[2];
    const QImage without = Screenshot(display, OutputPath("balloon-dialog-without.png"));
    PlaceNode(c, false);
    QImage shot;
    EXPECT_FALSE(
        WaitForBalloon(display, Screen(c.x, c.y), without, "balloon-dialog.png", shot).isEmpty())
        << "no balloon over the new node";
}

TEST_F(ComposeEndToEnd, NothingOfTheBalloonShowsOutsideItsRoundedOutline) {
    const Node c = kNodes[2];
    PlaceNode(c, false);
    const QImage without = ShotOnceMarked(c, "balloon-outline-without.png");
    const QPoint on = Screen(c.x, c.y);
    MoveMouse(display, on.x() - 30, on.y() - 30);
    MoveMouse(display, on.x(), on.y());
    QImage shot;
    const QRect balloon = WaitForBalloon(display, on, without, "balloon-outline.png", shot);
    ASSERT_FALSE(balloon.isEmpty()) << "no balloon over the node";
    // The balloon's border runs along its box's edges, so the box's corners
    // lie outside the rounded outline: they show the picture beneath.
    int outsideShown = 0, outside = 0;
    for (const QPoint corner :
         {balloon.topLeft(), balloon.topRight(), balloon.bottomLeft(), balloon.bottomRight()}) {
        const int dx = corner.x() == balloon.left() ? 1 : -1;
        const int dy = corner.y() == balloon.top() ? 1 : -1;
        for (const QPoint step :
             {QPoint(0, 0), QPoint(1, 0), QPoint(0, 1), QPoint(2, 0), QPoint(1, 1), QPoint(0, 2)}) {
            const QPoint at(corner.x() + dx * step.x(), corner.y() + dy * step.y());
            ++outside;
            outsideShown += shot.pixel(at) == without.pixel(at);
        }
    }
    EXPECT_EQ(outsideShown, outside) << "balloon pixels outside its corners";
    // The border itself is there: the middle of each edge is drawn.
    const QPoint middles[] = {{balloon.center().x(), balloon.top()},
                              {balloon.center().x(), balloon.bottom()},
                              {balloon.left(), balloon.center().y()},
                              {balloon.right(), balloon.center().y()}};
    for (const QPoint middle : middles)
        EXPECT_NE(shot.pixel(middle), without.pixel(middle)) << "no border at " << middle.x();
}

TEST_F(ComposeEndToEnd, AClickOnANodeIsAnsweredByAWarningAndTheNodesStillCompose) {
    for (const Node& node : {kNodes[0], kNodes[1], kNodes[2]}) PlaceNode(node, false);
    const QPoint b = Screen(kNodes[1].x, kNodes[1].y);
    RightClick(display, b.x(), b.y());
    const std::optional<unsigned long> box = WaitForWindow(display, "Warning", 20000);
    ASSERT_TRUE(box) << "no box titled Warning";
    const std::optional<WindowGeometry> g = GetWindowGeometry(display, *box);
    ASSERT_TRUE(g);
    const QImage shot = Screenshot(display, OutputPath("compose-node-clicked-twice.png"));
    const QRect area(g->x, g->y, g->width, g->height);
    const QRgb face = shot.pixel(g->x + 2, g->y + 2);
    const QImage said = RenderedInk("Point # 2 is already at this position... ", face);
    const QImage other = RenderedInk("Point # 3 is already at this position... ", face);
    const int saidDifferences = FewestInkDifferences(shot, area, said);
    EXPECT_LE(saidDifferences, 3) << "the box's text";
    EXPECT_GT(FewestInkDifferences(shot, area, other), saidDifferences + 6)
        << "the comparison must tell the point numbers apart";
    EXPECT_FALSE(WindowShown(display, kValueDialogTitle));
    PressKey(display, "Return");
    ASSERT_TRUE(WaitUntil([&] { return !WindowShown(display, "Warning"); }, 20000));

    // Had the click added a node on node 2, no dialog would give its value
    // and the command would end in "Error in triangulation".
    ClickMenuCommand(display, window, clientTop);
    const QPoint inside = Screen(kNodes[2].x, kNodes[2].y - 40);
    ASSERT_TRUE(WaitUntil(
        [&] {
            const QImage composed = Screenshot(display, OutputPath("compose-after-warning.png"));
            return !composed.isNull() && !IsBlack(composed.pixel(inside));
        },
        20000, 100))
        << "the three nodes compose";
    EXPECT_FALSE(WindowShown(display, "Error"));
    EXPECT_FALSE(WindowShown(display, kValueDialogTitle));
}

TEST_F(ComposeEndToEnd, PlacesValuedNodesAndPaintsTheBandsWithTheOverlay) {
    PlaceNode(kNodes[0], true);
    PlaceNode(kNodes[1], false);
    // Two nodes: the command is grayed.
    const QImage grayed = ShotOnceMarked(kNodes[1], "compose-two-nodes.png");
    // Clicking it draws nothing: the click is handled before the right click
    // that places the third node, so the picture that shows the third marker
    // would show a compose too.
    ClickMenuCommand(display, window, clientTop);
    PlaceNode(kNodes[2], false);
    const QImage threeNodes = ShotOnceMarked(kNodes[2], "compose-three-nodes.png");
    QImage enabled;
    EXPECT_TRUE(WaitUntil(
        [&] {
            enabled = Screenshot(display, OutputPath("compose-enabled.png"));
            return !enabled.isNull() &&
                   CountInk(enabled, MenuBar()) > 2 * CountInk(grayed, MenuBar());
        },
        20000, 100))
        << "the command's text turns from gray to black at the third node";
    const QRect picture(clientLeft, clientTop, 400, 300);
    int other = 0, markers = 0;
    for (int y = picture.top(); y <= picture.bottom(); ++y) {
        for (int x = picture.left(); x <= picture.right(); ++x) {
            const QRgb p = threeNodes.pixel(x, y);
            markers += p == kMarkerPen || p == kMarkerFill;
            other += !IsBlack(p) && p != kMarkerPen && p != kMarkerFill;
        }
    }
    EXPECT_EQ(other, 0) << "nothing but black and the markers before a compose";
    EXPECT_EQ(markers, 3 * 24) << "three markers of 12 pen and 12 brush pixels each";
    for (const Node& node : {kNodes[0], kNodes[1], kNodes[2]}) {
        const QPoint at = Screen(node.x, node.y);
        EXPECT_EQ(threeNodes.pixel(at), kMarkerFill) << "marker fill at " << node.x;
        EXPECT_EQ(threeNodes.pixel(at.x(), at.y() - 3), kMarkerPen) << "marker pen at " << node.x;
    }
    PlaceNode(kNodes[3], false);
    PlaceNode(kNodes[4], false);

    ClickMenuCommand(display, window, clientTop);
    QImage composed;
    const QPoint c = Screen(kNodes[2].x + 10, kNodes[2].y + 10);
    ASSERT_TRUE(WaitUntil(
        [&] {
            composed = Screenshot(display, OutputPath("compose-after.png"));
            return !composed.isNull() && !IsBlack(composed.pixel(c));
        },
        20000, 100))
        << "the picture appears after the command";

    for (const Node& node : kNodes) {
        const QPoint at = Screen(node.x, node.y);
        // The outline ends at every node and is drawn over its marker: what
        // shows of the marker is the rest of its 6 by 6 box.
        int pen = 0, fill = 0;
        for (int y = at.y() - 3; y < at.y() + 3; ++y) {
            for (int x = at.x() - 3; x < at.x() + 3; ++x) {
                pen += composed.pixel(x, y) == kMarkerPen;
                fill += composed.pixel(x, y) == kMarkerFill;
            }
        }
        EXPECT_GE(pen, 6) << "marker pen around " << node.x << "," << node.y;
        EXPECT_GE(fill, 4) << "marker fill around " << node.x << "," << node.y;
        for (const QPoint arm : {QPoint(-4, 0), QPoint(3, 0), QPoint(0, -4), QPoint(0, 3)})
            EXPECT_EQ(composed.pixel(at + arm), kMarkColour) << "cross arm at " << node.x;
        // Just outside the marks the field is close to the node's own level:
        // every coloured pixel of a ring around it is nearest to that level's colour.
        int samples = 0;
        for (int dy = -7; dy <= 7; ++dy) {
            for (int dx = -7; dx <= 7; ++dx) {
                if (std::max(std::abs(dx), std::abs(dy)) != 7) continue;
                const QRgb p = composed.pixel(at.x() + dx, at.y() + dy);
                if (IsBlack(p) || p == kMarkColour) continue;
                ++samples;
                EXPECT_EQ(NearestLevelColour(p), node.levelColour)
                    << "near node " << node.x << "," << node.y << " offset " << dx << "," << dy
                    << ": " << QColor(p).name().toStdString();
            }
        }
        EXPECT_GE(samples, 8) << "coloured pixels around node " << node.x;
    }
    // The outline: an edge of the hull (A-B) and a spoke to the inner node (A-C),
    // both at their exact midpoints.
    EXPECT_EQ(composed.pixel(Screen(195, 65)), kMarkColour);
    EXPECT_EQ(composed.pixel(Screen(130, 120)), kMarkColour);

    // Resting on node C shows its balloon: new pixels with text in them near the node.
    const QPoint rest = Screen(kNodes[2].x + 1, kNodes[2].y + 1);
    MoveMouse(display, rest.x() - 30, rest.y() - 30);
    MoveMouse(display, rest.x(), rest.y());
    const QRect around = QRect(rest.x() - 250, rest.y() - 150, 500, 300) & composed.rect();
    QImage tip;
    ASSERT_TRUE(WaitUntil(
        [&] {
            tip = Screenshot(display, OutputPath("compose-tooltip.png"));
            return !tip.isNull() && CountDifferences(tip, composed, around) > 500;
        },
        20000, 100))
        << "no balloon over node 3";
    int newInk = 0;
    for (int y = around.top(); y <= around.bottom(); ++y) {
        for (int x = around.left(); x <= around.right(); ++x)
            newInk += qGray(tip.pixel(x, y)) < 60 && !IsBlack(composed.pixel(x, y)) &&
                      tip.pixel(x, y) != composed.pixel(x, y);
    }
    EXPECT_GT(newInk, 20) << "the balloon holds dark text";
}

} // namespace
