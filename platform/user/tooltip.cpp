// The tooltip control: tools are rectangles of a window's client area, each
// with its own copy of its text. Relayed mouse moves that rest in a tool for
// the initial delay show a QToolTip with the tool's text; leaving hides it,
// also when the pointer leaves the window, which no relayed move reports.
#include "platform/user/tooltip.h"

#include "common/words.h"
#include "platform/kernel/refused_call.h"
#include "platform/user/ansi_text.h"

#include <QApplication>
#include <QBitmap>
#include <QEvent>
#include <QImage>
#include <QTimer>
#include <QToolTip>
#include <QWidget>

#include <algorithm>
#include <cstddef>
#include <memory>
#include <string>
#include <vector>

namespace {

// Win32's default initial delay: the double-click time.
constexpr int kInitialDelayMs = 500;
// The style sheet rounds the balloon's face and border; the window around
// them is cut to that outline by ShapeToOutline.
const char* const kBalloonStyle =
    "QToolTip { color: black; background-color: #ffffe1; border: 1px solid #5a5a5a; "
    "border-radius: 7px; padding: 4px 6px; }";

struct Tool {
    HWND window;
    UINT_PTR id;
    RECT rect;
    std::string text;
};

struct TooltipState {
    bool balloon = false;
    std::vector<Tool> tools;
    int maxWidth = -1;
    int current = -1; // the tool under the last relayed mouse position
    POINT cursor{};   // screen position of that move
    std::unique_ptr<QTimer> delay;
    std::vector<HWND> watched; // the tools' windows, watched for the pointer leaving
};

QWidget* CreateTooltip(WindowRecord& w, QWidget*, const CREATESTRUCTA& create);

std::shared_ptr<TooltipState> StateOf(HWND window) {
    return FindControlState<TooltipState>(window, CreateTooltip);
}

bool Contains(const RECT& r, int x, int y) {
    return x >= r.left && x < r.right && y >= r.top && y < r.bottom;
}

// Null is no text; callback and resource texts are not implemented: the
// program has none.
std::string CopyText(LPCSTR text) {
    const auto value = reinterpret_cast<UINT_PTR>(text);
    if (value == 0) return {};
    if (value <= 0xFFFF || value == static_cast<UINT_PTR>(-1)) {
        ReportRefusedCall("TTM_ADDTOOLA", "lpszText", reinterpret_cast<INT_PTR>(text));
        return {};
    }
    return text;
}

// The window of the tip on show: Qt's tip is the one tooltip window.
QWidget* ShownTip() {
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (widget->windowType() == Qt::ToolTip && widget->isVisible()) return widget;
    }
    return nullptr;
}

// Cuts the tip's window to the pixels that its painting covers at least
// half, so that what lies outside its rounded outline shows through.
void ShapeToOutline(QWidget* tip) {
    QImage painted(tip->size(), QImage::Format_ARGB32_Premultiplied);
    painted.fill(Qt::transparent);
    tip->render(&painted, QPoint(), QRegion(), QWidget::DrawChildren);
    tip->setMask(QBitmap::fromImage(painted.createAlphaMask()));
}

QString TipText(const TooltipState& state, const Tool& tool) {
    QString text = MultiLineTextFromAnsi(tool.text.c_str());
    // Only a control with a maximum width breaks lines.
    if (state.maxWidth < 0) text.replace(QChar(u'\n'), QChar(u' '));
    return text;
}

void ShowCurrentTip(HWND control) {
    const std::shared_ptr<TooltipState> state = StateOf(control);
    if (state == nullptr || state->current < 0) return;
    const Tool& tool = state->tools[static_cast<std::size_t>(state->current)];
    QWidget* client = FindClientWidget(tool.window);
    if (client == nullptr) return;
    // Tips take their style from the widget they are shown for.
    if (state->balloon && client->styleSheet() != kBalloonStyle)
        client->setStyleSheet(kBalloonStyle);
    QRect area(tool.rect.left, tool.rect.top, tool.rect.right - tool.rect.left,
               tool.rect.bottom - tool.rect.top);
    QToolTip::showText(QPoint(state->cursor.x, state->cursor.y), TipText(*state, tool), client,
                       area);
    if (QWidget* tip = ShownTip(); state->balloon && tip != nullptr) ShapeToOutline(tip);
}

void LeaveCurrentTool(TooltipState& state) {
    state.current = -1;
    state.delay->stop();
    QToolTip::hideText();
}

// The pointer leaving a tool's window ends the current tool: without this a
// pointer that left over a tool and came back onto it would find that tool
// still current, and no tip would show. Made a child of the window's client
// widget, it ends with it.
class LeaveWatch : public QObject {
  public:
    LeaveWatch(HWND control, QWidget* client) : QObject(client), control_(control) {
        client->installEventFilter(this);
    }

  protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Leave) {
            if (const std::shared_ptr<TooltipState> state = StateOf(control_)) {
                if (state->current >= 0) LeaveCurrentTool(*state);
            }
        }
        return false;
    }

  private:
    HWND control_;
};

void WatchForLeaving(HWND control, TooltipState& state, HWND window) {
    if (std::find(state.watched.begin(), state.watched.end(), window) != state.watched.end())
        return;
    QWidget* client = FindClientWidget(window);
    if (client == nullptr) return;
    new LeaveWatch(control, client);
    state.watched.push_back(window);
}

QWidget* CreateTooltip(WindowRecord& w, QWidget*, const CREATESTRUCTA& create) {
    auto state = std::make_shared<TooltipState>();
    state->balloon = (create.style & TTS_BALLOON) != 0;
    state->delay = std::make_unique<QTimer>();
    state->delay->setSingleShot(true);
    state->delay->setInterval(kInitialDelayMs);
    HWND control = w.handle;
    QObject::connect(state->delay.get(), &QTimer::timeout, [control] { ShowCurrentTip(control); });
    w.control = state;
    return nullptr;
}

void Relay(TooltipState& state, const MSG& m) {
    if (m.message != WM_MOUSEMOVE) {
        // A click hides the tip until the mouse moves on to another tool.
        if (m.message == WM_LBUTTONDOWN || m.message == WM_RBUTTONDOWN) QToolTip::hideText();
        state.delay->stop();
        return;
    }
    const auto parameter = static_cast<std::uint32_t>(m.lParam);
    const int x = static_cast<std::int16_t>(LowWord(parameter));
    const int y = static_cast<std::int16_t>(HighWord(parameter));
    int found = -1;
    for (std::size_t k = 0; k < state.tools.size() && found < 0; ++k) {
        if (state.tools[k].window == m.hwnd && Contains(state.tools[k].rect, x, y)) {
            found = static_cast<int>(k);
        }
    }
    state.cursor = m.pt;
    if (found == state.current) return;
    LeaveCurrentTool(state);
    if (found >= 0) {
        state.current = found;
        state.delay->start();
    }
}

LRESULT CALLBACK TooltipProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    const std::shared_ptr<TooltipState> state = StateOf(window);
    if (state == nullptr) return DefWindowProcA(window, message, wParam, lParam);
    switch (message) {
    case TTM_ADDTOOLA: {
        const auto* info = reinterpret_cast<const TOOLINFOA*>(lParam);
        // Records from before lParam was added are accepted, as Win32 does.
        if (info == nullptr || info->cbSize < offsetof(TOOLINFOA, lParam)) return FALSE;
        state->tools.push_back({info->hwnd, info->uId, info->rect, CopyText(info->lpszText)});
        WatchForLeaving(window, *state, info->hwnd);
        return TRUE;
    }
    case TTM_RELAYEVENT:
        if (lParam != 0) Relay(*state, *reinterpret_cast<const MSG*>(lParam));
        return 0;
    case TTM_GETTOOLCOUNT:
        return static_cast<LRESULT>(state->tools.size());
    case TTM_SETMAXTIPWIDTH: {
        int previous = state->maxWidth;
        state->maxWidth = static_cast<int>(lParam);
        return previous;
    }
    case WM_DESTROY:
        if (state->current >= 0) QToolTip::hideText();
        return 0;
    default:
        return DefWindowProcA(window, message, wParam, lParam);
    }
}

} // namespace

WindowClass TooltipClass() {
    return {TOOLTIPS_CLASSA, 0, TooltipProc, nullptr, nullptr, nullptr, nullptr, CreateTooltip};
}
