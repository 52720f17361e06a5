// The end-to-end harness: processes with posix_spawn, tools read through
// pipes, the close request through Xlib, texts on screen told by their ink.
#include "tests/e2e/e2e_harness.h"

#include <QFontMetrics>
#include <QGuiApplication>
#include <QPainter>

// After Qt: Xlib defines Bool and Status as macros.
#include <X11/XKBlib.h>
#include <X11/Xlib.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <fcntl.h>
#include <initializer_list>
#include <signal.h>
#include <spawn.h>
#include <sstream>
#include <sys/wait.h>
#include <thread>
#include <tuple>
#include <unistd.h>

// Lets a test start programs on a private X display, drive them with real input and judge the
// result from screenshots. Child processes go through one spawn helper that builds their
// environment. Waiting is done by polling a predicate against a deadline, around fresh tool runs
// or Xlib queries. The usual path is to start the server, start the program, wait for its window
// and first paint, send clicks and keys, then compare pixels. Failure comes back as an empty
// value, false or a pid of -1, so callers must test each result before the next step.
extern char** environ;

namespace {

// The test's environment with each named variable set, or removed when its
// value is nullopt.
std::vector<std::string> EnvironmentWith(const EnvironmentChanges& changes) {
    std::vector<std::string> env;
    for (char** e = environ; *e != nullptr; ++e) {
        const std::string entry = *e;
        // An entry without "=" is compared whole, since find then gives npos and substr takes
        // everything.
        const std::string name = entry.substr(0, entry.find('='));
        bool changed = false;
        for (const auto& change : changes) changed = changed || change.first == name;
        if (!changed) env.push_back(entry);
    }
    // The old entries of these names were left out above, so a variable that is set here occurs
    // once in the result.
    for (const auto& [name, value] : changes) {
        if (value) env.push_back(name + "=" + *value);
    }
    return env;
}

// The pointers lead into the strings themselves, so strings must outlive the result and stay
// unchanged while it is used. The closing null pointer is what ends argv and envp for the spawn
// call.
std::vector<char*> Pointers(std::vector<std::string>& strings) {
    std::vector<char*> p;
    for (std::string& s : strings) p.push_back(s.data());
    p.push_back(nullptr);
    return p;
}

// argv comes by value because the spawn call wants mutable character pointers. The program is
// looked up on PATH when its name has no slash. With null actions the child simply inherits the
// descriptors that are not close-on-exec. A failed start gives -1, which the stop and kill
// functions ignore.
pid_t Spawn(std::vector<std::string> argv, const EnvironmentChanges& changes,
            posix_spawn_file_actions_t* actions) {
    std::vector<std::string> env = EnvironmentWith(changes);
    std::vector<char*> args = Pointers(argv);
    std::vector<char*> envp = Pointers(env);
    pid_t pid = -1;
    if (posix_spawnp(&pid, args[0], actions, nullptr, args.data(), envp.data()) != 0) return -1;
    return pid;
}

} // namespace

std::optional<XServer> StartXvfb(int width, int height) {
    int fds[2];
    if (pipe(fds) != 0) return std::nullopt;
    // Only the read end is closed in the child; the write end must survive the exec, because its
    // number is handed to Xvfb as -displayfd.
    fcntl(fds[0], F_SETFD, FD_CLOEXEC);
    std::string screen = std::to_string(width) + "x" + std::to_string(height) + "x24";
    XServer server;
    // With -displayfd the server picks a free display number itself and writes it to the pipe, so
    // parallel runs do not collide. -noreset keeps its state when the last client leaves, which
    // happens often here as helpers open and close their own connections.
    server.pid = Spawn({"Xvfb", "-displayfd", std::to_string(fds[1]), "-noreset", "-nolisten",
                        "tcp", "-screen", "0", screen},
                       {{"DISPLAY", ""}}, nullptr);
    // Without this close the parent would hold a write end itself, and the read below would hang
    // instead of ending if Xvfb died before writing its number.
    close(fds[1]);
    std::string number;
    char c;
    while (read(fds[0], &c, 1) == 1 && c != '\n') number += c;
    close(fds[0]);
    // A server that started but gave no number still has to be ended and reaped; StopXvfb does
    // nothing when the start itself failed.
    if (server.pid < 0 || number.empty()) {
        StopXvfb(server);
        return std::nullopt;
    }
    server.display = ":" + number;
    return server;
}

// Waits for the process after the signal so that no zombie stays, then clears pid, which makes a
// second call harmless.
void StopXvfb(XServer& server) {
    if (server.pid <= 0) return;
    kill(server.pid, SIGTERM);
    waitpid(server.pid, nullptr, 0);
    server.pid = -1;
}

namespace {

// Asks for two signs: an owner of the selection WM_S0, which a window manager takes for screen 0,
// and the root window's _NET_SUPPORTING_WM_CHECK property. The second shows that the manager has
// also published its hints, so tests that rely on them do not start too early.
bool WindowManagerOwnsScreen(const std::string& display) {
    Display* x = XOpenDisplay(display.c_str());
    if (x == nullptr) return false;
    const bool owned = XGetSelectionOwner(x, XInternAtom(x, "WM_S0", False)) != None;
    XCloseDisplay(x);
    return owned && !WindowProperty(display, 0, "_NET_SUPPORTING_WM_CHECK").empty();
}

} // namespace

// Returns once the manager is ready, not merely started. If it is not ready within 20 seconds,
// StopWindowManager sets manager to -1 through its reference, and that is what the caller gets.
pid_t StartWindowManager(const std::string& path, const std::string& display,
                         const std::string& logPath) {
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, logPath.c_str(),
                                     O_WRONLY | O_CREAT | O_TRUNC, 0644);
    // Must follow the open above: actions run in the order added, and this one copies the
    // descriptor that already leads to the log.
    posix_spawn_file_actions_adddup2(&actions, STDOUT_FILENO, STDERR_FILENO);
    pid_t manager = Spawn({path}, {{"DISPLAY", display}}, &actions);
    posix_spawn_file_actions_destroy(&actions);
    if (manager > 0 && !WaitUntil([&] { return WindowManagerOwnsScreen(display); }, 20000))
        StopWindowManager(manager);
    return manager;
}

void StopWindowManager(pid_t& manager) {
    if (manager <= 0) return;
    kill(manager, SIGTERM);
    waitpid(manager, nullptr, 0);
    manager = -1;
}

Program StartProgram(const std::string& path, const std::string& display) {
    return {Spawn({path}, {{"DISPLAY", display}}, nullptr)};
}

// Only standard error goes to the file, which is emptied first. DISPLAY is not set here, so
// changes must carry it unless the test's own value is meant.
Program StartProgramLogged(const std::string& path, const EnvironmentChanges& changes,
                           const std::string& errorPath) {
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, errorPath.c_str(),
                                     O_WRONLY | O_CREAT | O_TRUNC, 0644);
    const pid_t pid = Spawn({path}, changes, &actions);
    posix_spawn_file_actions_destroy(&actions);
    return {pid};
}

// Polls without blocking, as waitpid with WNOHANG gives 0 while the child runs. An empty result
// means a timeout or an end by a signal; program.pid tells them apart, being -1 once the child is
// reaped. The pid must be that of a started child, since waitpid takes -1 as any child.
std::optional<int> WaitForExit(Program& program, int timeoutMs) {
    std::optional<int> code;
    WaitUntil(
        [&] {
            int status = 0;
            if (waitpid(program.pid, &status, WNOHANG) != program.pid) return false;
            // The number may be reused by the system after the reaping, so a later KillProgram
            // must not signal it.
            program.pid = -1;
            if (WIFEXITED(status)) code = WEXITSTATUS(status);
            return true;
        },
        timeoutMs, 20);
    return code;
}

void KillProgram(Program& program) {
    if (program.pid <= 0) return;
    kill(program.pid, SIGKILL);
    waitpid(program.pid, nullptr, 0);
    program.pid = -1;
}

// Returns the tool's standard output; its exit status is dropped, so a failure shows only as empty
// or short output. The call blocks until the tool closes its output and ends, with no time limit.
std::string RunTool(const std::vector<std::string>& argv, const std::string& display) {
    int fds[2];
    if (pipe(fds) != 0) return {};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, fds[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, fds[0]);
    pid_t pid = Spawn(argv, {{"DISPLAY", display}}, &actions);
    posix_spawn_file_actions_destroy(&actions);
    // The read loop ends only when no write end is open any more, so the parent's copy has to go
    // first.
    close(fds[1]);
    std::string out;
    char buffer[4096];
    // Reads to the end before waiting for the exit: a tool with more output than the pipe holds
    // would otherwise block on writing while the test waits for it.
    for (ssize_t n; (n = read(fds[0], buffer, sizeof buffer)) > 0;) out.append(buffer, n);
    close(fds[0]);
    if (pid > 0) waitpid(pid, nullptr, 0);
    return out;
}

// The predicate runs at least once, even with a timeout of 0, and a success on the last try counts
// although the deadline has passed. The time spent inside the predicate is not cut off, so the
// whole wait can exceed timeoutMs.
bool WaitUntil(const std::function<bool()>& predicate, int timeoutMs, int pollMs) {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (!predicate()) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(pollMs));
    }
    return true;
}

std::string WindowName(const std::string& display, unsigned long window) {
    std::string name = RunTool({"xdotool", "getwindowname", std::to_string(window)}, display);
    if (!name.empty() && name.back() == '\n') name.pop_back();
    return name;
}

// Looks once, without waiting. The pattern "." lists the visible windows with a non-empty name,
// and the exact comparison is done here, because xdotool's --name is a regular expression that
// would accept a title merely containing the text.
bool WindowShown(const std::string& display, const std::string& title) {
    std::istringstream ids(RunTool({"xdotool", "search", "--onlyvisible", "--name", "."}, display));
    for (unsigned long id; ids >> id;) {
        if (WindowName(display, id) == title) return true;
    }
    return false;
}

std::optional<unsigned long> WaitForWindow(const std::string& display, const std::string& title,
                                           int timeoutMs) {
    std::optional<unsigned long> found;
    WaitUntil(
        [&] {
            std::istringstream ids(
                RunTool({"xdotool", "search", "--onlyvisible", "--name", "."}, display));
            for (unsigned long id; ids >> id;) {
                // The loop does not stop at a match, so of several windows with this title the
                // last one listed is returned.
                if (WindowName(display, id) == title) found = id;
            }
            return found.has_value();
        },
        timeoutMs, 100);
    return found;
}

std::optional<WindowGeometry> GetWindowGeometry(const std::string& display, unsigned long window) {
    std::istringstream info(RunTool({"xwininfo", "-id", std::to_string(window)}, display));
    // -1 marks a value not yet read. Only width and height decide below whether the window was
    // found, as a position may rightly be negative.
    WindowGeometry g{-1, -1, -1, -1};
    for (std::string line; std::getline(info, line);) {
        // Reads the number behind key: "Width: 150" gives 150, as stoi skips the spaces. The match
        // is case-sensitive, so "Border width:" does not overwrite the width.
        auto value = [&](const char* key, int& into) {
            auto at = line.find(key);
            if (at != std::string::npos) into = std::stoi(line.substr(at + std::strlen(key)));
        };
        value("Absolute upper-left X:", g.x);
        value("Absolute upper-left Y:", g.y);
        value("Width:", g.width);
        value("Height:", g.height);
    }
    if (g.width < 0 || g.height < 0) return std::nullopt;
    return g;
}

// Goes down one column near the window's right edge and takes the first black row as the client's
// top; the left edge is the window's own. For a window at x 100 with width 400 the column is 498.
// The screenshot must not be null, and a client that is not yet painted black gives nullopt.
std::optional<std::pair<int, int>> FindClientOrigin(const QImage& screen,
                                                    const WindowGeometry& window) {
    // The right end of the menu bar holds no item text: the bar's face only.
    int x = window.x + window.width - 2;
    for (int y = window.y; y < window.y + window.height; ++y) {
        if ((screen.pixel(x, y) & 0xFFFFFF) == 0) return std::pair{window.x, y};
    }
    return std::nullopt;
}

// The geometry is read once, before the wait for the paint, so the window must not move meanwhile.
// On success firstPaint is the very screenshot in which the origin was found.
std::optional<MainWindow> WaitForMainWindow(const std::string& display,
                                            const std::string& shotName) {
    const std::optional<unsigned long> id = WaitForWindow(display, kMainWindowTitle, 20000);
    const std::optional<WindowGeometry> g =
        id ? GetWindowGeometry(display, *id) : std::optional<WindowGeometry>();
    if (!g) return std::nullopt;
    MainWindow window{*id, *g, 0, 0, {}};
    // The first paint has come once the client's top row is black.
    const bool painted = WaitUntil(
        [&] {
            window.firstPaint = Screenshot(display, OutputPath(shotName));
            const std::optional<std::pair<int, int>> origin =
                window.firstPaint.isNull() ? std::nullopt : FindClientOrigin(window.firstPaint, *g);
            if (origin) std::tie(window.clientLeft, window.clientTop) = *origin;
            return origin.has_value();
        },
        20000, 100);
    return painted ? std::optional<MainWindow>(window) : std::nullopt;
}

namespace {

std::optional<std::pair<int, int>> PointerPosition(const std::string& display) {
    Display* x = XOpenDisplay(display.c_str());
    if (x == nullptr) return std::nullopt;
    Window root = None, child = None;
    int rootX = 0, rootY = 0, windowX = 0, windowY = 0;
    unsigned int buttons = 0;
    // XQueryPointer gives False when the pointer is on another screen, and the coordinates then
    // mean nothing for this root.
    const bool on = XQueryPointer(x, DefaultRootWindow(x), &root, &child, &rootX, &rootY, &windowX,
                                  &windowY, &buttons) != 0;
    XCloseDisplay(x);
    return on ? std::optional<std::pair<int, int>>({rootX, rootY}) : std::nullopt;
}

} // namespace

// An unknown position compares unequal to any pair, so the move is then tried.
void MoveMouse(const std::string& display, int x, int y) {
    // xdotool's --sync waits for the pointer to move, which a pointer already
    // there never does.
    if (PointerPosition(display) == std::pair(x, y)) return;
    RunTool({"xdotool", "mousemove", "--sync", std::to_string(x), std::to_string(y)}, display);
}

void Click(const std::string& display, int x, int y, int button) {
    MoveMouse(display, x, y);
    RunTool({"xdotool", "click", std::to_string(button)}, display);
}

void RightClick(const std::string& display, int x, int y) {
    Click(display, x, y, 3);
}

void TypeText(const std::string& display, const std::string& text) {
    // "--" ends the options, so that a text starting with "-" is typed too.
    RunTool({"xdotool", "type", "--delay", "30", "--", text}, display);
}

void PressKey(const std::string& display, const std::string& key) {
    RunTool({"xdotool", "key", key}, display);
}

// Keys go to the window with the focus, so tests wait here before typing. The focus may sit on a
// child of the window, hence the climb: with the focus on a field inside the dialog, the next step
// up reaches the dialog and the wait ends.
bool WaitForInputFocus(const std::string& display, unsigned long window, int timeoutMs) {
    Display* x = XOpenDisplay(display.c_str());
    if (x == nullptr) return false;
    const bool focused = WaitUntil(
        [&] {
            Window focus = None;
            int revert = 0;
            XGetInputFocus(x, &focus, &revert);
            // Up from the focus window to the root: the window or one inside it.
            while (focus != None && focus != PointerRoot && focus != window) {
                Window root = None, parent = None, *children = nullptr;
                unsigned int count = 0;
                if (XQueryTree(x, focus, &root, &parent, &children, &count) == 0) return false;
                if (children != nullptr) XFree(children);
                // Stopping below the root makes a focus in some other top-level window end as
                // None, which does not equal window.
                focus = parent == root ? None : parent;
            }
            return focus == window;
        },
        timeoutMs);
    XCloseDisplay(x);
    return focused;
}

// True means that the dialog has closed. A value that the dialog refuses keeps it open and gives
// false after the full wait. No key clears the field before the typing.
bool AnswerValueDialog(const std::string& display, const std::string& value) {
    // Keys typed before the focus comes are another window's.
    const std::optional<unsigned long> dialog = WaitForWindow(display, kValueDialogTitle, 20000);
    if (!dialog || !WaitForInputFocus(display, *dialog, 20000)) return false;
    TypeText(display, value);
    PressKey(display, "Return");
    return WaitUntil([&] { return !WindowShown(display, kValueDialogTitle); }, 20000);
}

// Aims 40 pixels in from the left and halfway down the menu bar: with window.y 100 and clientTop
// 124 the click lands at y 112.
void ClickMenuCommand(const std::string& display, const WindowGeometry& window, int clientTop) {
    Click(display, window.x + 40, (window.y + clientTop) / 2, 1);
}

// A window of 0 stands for the root. The result is empty when the display does not open, the
// property is absent or its items are not 32 bits wide. At most 1024 items are read, and a longer
// property is cut there.
std::vector<unsigned long> WindowProperty(const std::string& display, unsigned long window,
                                          const std::string& name) {
    std::vector<unsigned long> items;
    Display* x = XOpenDisplay(display.c_str());
    if (x == nullptr) return items;
    Atom type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    const Window target = window != 0 ? window : DefaultRootWindow(x);
    if (XGetWindowProperty(x, target, XInternAtom(x, name.c_str(), False), 0, 1024, False,
                           AnyPropertyType, &type, &format, &count, &after, &data) == Success &&
        format == 32) {
        // Xlib hands 32-bit items over as longs.
        const auto* longs = reinterpret_cast<const unsigned long*>(data);
        items.assign(longs, longs + count);
    }
    if (data != nullptr) XFree(data);
    XCloseDisplay(x);
    return items;
}

// Keeps the order of atoms and gives one name for each, an empty one where the server returns
// none, so indexes match. Only a display that does not open gives an empty list.
std::vector<std::string> AtomNames(const std::string& display,
                                   const std::vector<unsigned long>& atoms) {
    std::vector<std::string> names;
    Display* x = XOpenDisplay(display.c_str());
    if (x == nullptr) return names;
    for (unsigned long atom : atoms) {
        char* name = XGetAtomName(x, atom);
        names.emplace_back(name != nullptr ? name : "");
        if (name != nullptr) XFree(name);
    }
    XCloseDisplay(x);
    return names;
}

namespace {

// Sends window a 32-bit client message of type with data; to the root window
// with the window manager's masks when throughManager, else to window itself.
bool SendClientMessage(const std::string& display, unsigned long window, const char* type,
                       std::initializer_list<long> data, bool throughManager) {
    Display* x = XOpenDisplay(display.c_str());
    if (x == nullptr) return false;
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = XInternAtom(x, type, False);
    event.xclient.format = 32;
    // The message has room for five longs, so data must not hold more; slots it leaves out stay
    // zero from the initialisation.
    std::copy(data.begin(), data.end(), event.xclient.data.l);
    const Status sent = throughManager
                            ? XSendEvent(x, DefaultRootWindow(x), False,
                                         SubstructureRedirectMask | SubstructureNotifyMask, &event)
                            : XSendEvent(x, window, False, NoEventMask, &event);
    // Makes the server process the event before the connection closes. The result says that the
    // event was sent, not that anyone obeyed it.
    XSync(x, False);
    XCloseDisplay(x);
    return sent != 0;
}

} // namespace

// Asks the program directly, as a window manager does for its close button. The atom can be used
// after this connection closes, because atoms belong to the server and not to a connection.
bool RequestClose(const std::string& display, unsigned long window) {
    Display* x = XOpenDisplay(display.c_str());
    if (x == nullptr) return false;
    const long deleteWindow = static_cast<long>(XInternAtom(x, "WM_DELETE_WINDOW", False));
    XCloseDisplay(x);
    return SendClientMessage(display, window, "WM_PROTOCOLS", {deleteWindow, CurrentTime}, false);
}

bool RequestCloseThroughManager(const std::string& display, unsigned long window) {
    // Source 2: from a pager or taskbar, as wmctrl says.
    return SendClientMessage(display, window, "_NET_CLOSE_WINDOW", {CurrentTime, 2}, true);
}

// Runs the program from start to exit with request as the one step that varies. An empty result
// covers a failed start, no painted window, a request that could not be sent, a program still
// running after the wait and one ended by a signal.
std::optional<int>
ExitCodeAfterCloseRequest(const std::string& programPath, const std::string& display,
                          const std::function<bool(const std::string&, unsigned long)>& request) {
    RunningProgram program{StartProgram(programPath, display)};
    if (program.process.pid <= 0) return std::nullopt;
    const std::optional<MainWindow> main = WaitForMainWindow(display, "before-close.png");
    if (!main || !request(display, main->id)) return std::nullopt;
    // A generous bound: an obeyed request ends the program within a second.
    return WaitForExit(program.process, 20000);
}

QImage Screenshot(const std::string& display, const std::string& path) {
    // Debian's own import: another `convert` or `import` on PATH may be a
    // stand-in. Silent: import rings the bell at each grab otherwise.
    RunTool({"/usr/bin/import", "-silent", "-window", "root", path}, display);
    // A file that cannot be read gives a null image, which callers test for. RGB32 makes the
    // pixels opaque, so they compare equal to qRgb values directly.
    return QImage(QString::fromStdString(path)).convertToFormat(QImage::Format_RGB32);
}

bool IsBlack(QRgb pixel) {
    return (pixel & 0xFFFFFF) == 0;
}

// The limit lies between dark text and the gray of a disabled item: gray 100 counts as ink, gray
// 192 does not. Saturated colours can count too, as pure red has a qGray of 87.
bool IsInk(QRgb pixel) {
    return qGray(pixel) < 110;
}

// Cuts the mask to the ink's bounding box, so that position and margins do not matter in a
// comparison. Ink in columns 10 to 14 and rows 20 to 22 gives a 5 by 3 mask with index 1 for ink.
// An area without ink gives a null image.
QImage InkMask(const QImage& image, QRect area) {
    QRect box;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            if (IsInk(image.pixel(x, y))) box |= QRect(x, y, 1, 1);
        }
    }
    QImage mask(box.size(), QImage::Format_Mono);
    mask.fill(0);
    for (int y = 0; y < box.height(); ++y) {
        for (int x = 0; x < box.width(); ++x)
            mask.setPixel(x, y, IsInk(image.pixel(box.x() + x, box.y() + y)));
    }
    return mask;
}

// Draws text as a label would show it, on the same background colour so that smoothed edges blend
// alike. It needs a running QGuiApplication for the font. The 4-pixel margin keeps overhanging
// glyphs whole, and InkMask trims it again.
QImage RenderedInk(const QString& text, QRgb face) {
    QFontMetrics metrics(QGuiApplication::font());
    QImage image(metrics.horizontalAdvance(text) + 8, metrics.height() + 8, QImage::Format_RGB32);
    image.fill(face);
    QPainter painter(&image);
    painter.setFont(QGuiApplication::font());
    painter.setPen(Qt::black);
    painter.drawText(4, 4 + metrics.ascent(), text);
    painter.end();
    return InkMask(image, image.rect());
}

int Differences(const QImage& a, const QImage& b) {
    // Masks of unequal size count as wholly different: 5 by 3 against 4 by 3 gives 15 + 12 = 27.
    if (a.size() != b.size()) return a.width() * a.height() + b.width() * b.height();
    int d = 0;
    for (int y = 0; y < a.height(); ++y) {
        for (int x = 0; x < a.width(); ++x) d += a.pixelIndex(x, y) != b.pixelIndex(x, y);
    }
    return d;
}

// Bells are counted from here on, so the counter must exist before the action under test. The
// closing XSync makes sure that the server has the selection before any later bell.
BellCounter::BellCounter(const std::string& display) {
    int error = 0, major = XkbMajorVersion, minor = XkbMinorVersion, reason = 0;
    connection_ = XkbOpenDisplay(display.c_str(), &eventBase_, &error, &major, &minor, &reason);
    if (connection_ == nullptr) return;
    XkbSelectEvents(connection_, XkbUseCoreKbd, XkbBellNotifyMask, XkbBellNotifyMask);
    XSync(connection_, False);
}

BellCounter::~BellCounter() {
    if (connection_ != nullptr) XCloseDisplay(connection_);
}

// Returns a running total, not the bells since the last call. It is 0 without a connection, so 0
// alone does not prove silence.
int BellCounter::Count() {
    if (connection_ == nullptr) return 0;
    // Fetches the events for bells the server has already handled; the XPending test then keeps
    // XNextEvent from blocking on an empty queue.
    XSync(connection_, False);
    while (XPending(connection_) > 0) {
        XEvent event;
        XNextEvent(connection_, &event);
        // All XKB events share one event code, so the inner type has to be checked as well.
        count_ += event.type == eventBase_ &&
                  reinterpret_cast<const XkbAnyEvent&>(event).xkb_type == XkbBellNotify;
    }
    return count_;
}

// Slides ink over every position in area and returns the lowest count of mismatched pixels, 0 for
// a perfect match. Ink larger than area fits nowhere, and the result stays at its full pixel
// count.
int FewestInkDifferences(const QImage& screen, QRect area, const QImage& ink) {
    int fewest = ink.width() * ink.height();
    // QRect's bottom is inclusive, hence the + 1: in an area of rows 0 to 9, ink 10 high fits
    // once, as 0 + 10 <= 9 + 1.
    for (int top = area.top(); top + ink.height() <= area.bottom() + 1; ++top) {
        for (int left = area.left(); left + ink.width() <= area.right() + 1; ++left) {
            int d = 0;
            // A position that has already reached the best count cannot improve it, so its
            // remaining rows are skipped without changing the result.
            for (int y = 0; y < ink.height() && d < fewest; ++y) {
                for (int x = 0; x < ink.width(); ++x)
                    d += (ink.pixelIndex(x, y) != 0) != IsInk(screen.pixel(left + x, top + y));
            }
            fewest = std::min(fewest, d);
        }
    }
    return fewest;
}
