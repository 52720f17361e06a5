// Driving the real program under Xvfb: the X server, the program's process,
// real input through xdotool, window facts through xwininfo and Xlib,
// screenshots through ImageMagick's import. Without a window manager window
// and frame coincide; a window manager may be started on the server too.
// Screen coordinates are root coordinates.
#pragma once

#include <QImage>

#include <functional>
#include <optional>
#include <string>
#include <sys/types.h>
#include <utility>
#include <vector>

// The program's own window titles.
inline const std::string kMainWindowTitle = "Game \"Dalvenor\" (QRX 6.1)";
inline const std::string kValueDialogTitle = "Define value...";

struct XServer {
    pid_t pid = -1;
    std::string display; // ":N", chosen by the server itself
};

// -displayfd picks a free display; -noreset keeps it across client exits.
std::optional<XServer> StartXvfb(int width = 1024, int height = 768);
void StopXvfb(XServer& server);

// Starts the window manager on the display, its output written to the file
// at logPath, and waits until it owns the screen (the WM_S0 selection and
// the root window's _NET_SUPPORTING_WM_CHECK); -1 when it does not.
pid_t StartWindowManager(const std::string& path, const std::string& display,
                         const std::string& logPath);
void StopWindowManager(pid_t& manager);

struct Program {
    pid_t pid = -1;
};

Program StartProgram(const std::string& path, const std::string& display);

// Environment variables to set, each with its value, or to remove (nullopt).
using EnvironmentChanges = std::vector<std::pair<std::string, std::optional<std::string>>>;
// Starts the program in the test's environment with these changes, its
// standard error written to the file at errorPath.
Program StartProgramLogged(const std::string& path, const EnvironmentChanges& changes,
                           const std::string& errorPath);
// The exit code, or nullopt when the process has not ended within the time
// (or ended by a signal).
std::optional<int> WaitForExit(Program& program, int timeoutMs);
void KillProgram(Program& program);

// A started program that is killed when the test ends, however it ends.
struct RunningProgram {
    Program process;
    ~RunningProgram() { KillProgram(process); }
};

// The path of a file in the test executable's own output folder, which is
// made when missing (each executable names its folder at build time).
std::string OutputPath(const std::string& name);

// Runs a tool with DISPLAY set and returns its standard output.
std::string RunTool(const std::vector<std::string>& argv, const std::string& display);

// Polls predicate every pollMs until it holds; false on timeout.
bool WaitUntil(const std::function<bool()>& predicate, int timeoutMs, int pollMs = 50);

// The X window whose name is exactly title, once it is mapped.
std::optional<unsigned long> WaitForWindow(const std::string& display, const std::string& title,
                                           int timeoutMs);
std::string WindowName(const std::string& display, unsigned long window);
// Whether a window with exactly this title is mapped now.
bool WindowShown(const std::string& display, const std::string& title);

struct WindowGeometry {
    int x, y, width, height; // xwininfo's absolute upper-left corner and size
};
std::optional<WindowGeometry> GetWindowGeometry(const std::string& display, unsigned long window);

// Screen position of the client area's top-left pixel: the first black row
// below the menu bar. Valid while the client area's top row is still black,
// that is before anything is drawn there.
std::optional<std::pair<int, int>> FindClientOrigin(const QImage& screen,
                                                    const WindowGeometry& window);

// The program's main window once it has first painted.
struct MainWindow {
    unsigned long id;
    WindowGeometry geometry;
    int clientLeft, clientTop; // the client area's top-left pixel on the screen
    QImage firstPaint;         // the screen at that time
};
// Waits for the main window and its first paint; nullopt when either does
// not come in time. The screenshots are saved as shotName.
std::optional<MainWindow> WaitForMainWindow(const std::string& display,
                                            const std::string& shotName);

void MoveMouse(const std::string& display, int x, int y);
void Click(const std::string& display, int x, int y, int button);
void RightClick(const std::string& display, int x, int y);
void TypeText(const std::string& display, const std::string& text);
void PressKey(const std::string& display, const std::string& key);
// Whether the keyboard focus comes to the window (or a window inside it).
bool WaitForInputFocus(const std::string& display, unsigned long window, int timeoutMs);
// Types the value into the value dialog once it has the keyboard focus and
// presses Enter; whether the dialog then closes.
bool AnswerValueDialog(const std::string& display, const std::string& value);
// Clicks the one command on the menu bar, which starts at the window's left.
void ClickMenuCommand(const std::string& display, const WindowGeometry& window, int clientTop);

// A window property of 32-bit items (CARDINAL, ATOM, ...) as numbers; empty
// when the window has no such property.
std::vector<unsigned long> WindowProperty(const std::string& display, unsigned long window,
                                          const std::string& name);
// The names of atoms.
std::vector<std::string> AtomNames(const std::string& display,
                                   const std::vector<unsigned long>& atoms);

// A close request as a window manager sends it (WM_DELETE_WINDOW).
bool RequestClose(const std::string& display, unsigned long window);
// A close request as a taskbar, a window list or `wmctrl -c` sends it: to the
// window manager (_NET_CLOSE_WINDOW), which asks the window.
bool RequestCloseThroughManager(const std::string& display, unsigned long window);

// Starts the program, waits for its main window's first paint, sends the
// close request to that window and waits for the program to end: its exit
// code, or nullopt when it does not end in time (it is killed then).
std::optional<int>
ExitCodeAfterCloseRequest(const std::string& programPath, const std::string& display,
                          const std::function<bool(const std::string&, unsigned long)>& request);

bool IsBlack(QRgb pixel);
// Counts the bells rung on the display from its making on (XKB bell events).
class BellCounter {
  public:
    explicit BellCounter(const std::string& display);
    ~BellCounter();
    BellCounter(const BellCounter&) = delete;
    BellCounter& operator=(const BellCounter&) = delete;
    bool Listening() const { return connection_ != nullptr; }
    // The bells heard so far: a round trip first, so that every bell the
    // server rang before this call is counted.
    int Count();

  private:
    struct _XDisplay* connection_ = nullptr;
    int eventBase_ = 0;
    int count_ = 0;
};

// Text pixels: darker than the faces of bars and boxes.
bool IsInk(QRgb pixel);
// The ink of an area as a mono mask, cropped to its bounding box.
QImage InkMask(const QImage& image, QRect area);
// The ink of text as Qt draws it on this X server with the default font,
// black on face: the program's labels and boxes draw the same glyphs.
QImage RenderedInk(const QString& text, QRgb face);
// Mask pixels that differ; every pixel of both when the sizes differ.
int Differences(const QImage& a, const QImage& b);
// The fewest mask pixels that differ from the ink of the screen under ink,
// over every place of ink inside area: near 0 where area shows that text.
int FewestInkDifferences(const QImage& screen, QRect area, const QImage& ink);

// Saves the whole screen as PNG at path and returns it (null on failure).
QImage Screenshot(const std::string& display, const std::string& path);
