// The status bar: a QStatusBar across the bottom of its parent's client
// area, one QLabel per part. Labels keep their text; showMessage() would not.
#include "platform/user/status_bar.h"

#include "platform/user/ansi_text.h"

#include <QLabel>
#include <QStatusBar>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace {

// Runs a status bar whose state is three parallel lists: right edges, texts and labels, one entry
// per part. CreateStatusBar starts it with a single part that fills the bar, and StatusBarProc
// then changes it by message. New edges rebuild the labels through BuildParts, while a new text
// only updates its own label. The limit of 256 is what a part index in the low byte of wParam can
// reach, 0 to 255.
constexpr int kMaxParts = 256;

struct StatusBarState {
    std::vector<int> rightEdges; // -1: up to the bar's right end
    std::vector<std::string> texts;
    std::vector<QLabel*> labels;
};

// Edges are positions but labels need widths, so each width is the distance from the edge before:
// edges 100, 250, -1 give 100 pixels, 150 pixels and a stretching rest. texts must already hold an
// entry for each edge.
void BuildParts(QStatusBar* bar, StatusBarState& state) {
    for (QLabel* label : state.labels) {
        // removeWidget() only takes the label out of the layout, so it is deleted here as well.
        bar->removeWidget(label);
        delete label;
    }
    state.labels.clear();
    int left = 0;
    for (std::size_t k = 0; k < state.rightEdges.size(); ++k) {
        auto* label = new QLabel(TextFromAnsi(state.texts[k].c_str()));
        int right = state.rightEdges[k];
        if (right >= 0) {
            label->setFixedWidth(std::max(0, right - left));
            left = right;
            bar->addWidget(label);
        } else {
            bar->addWidget(label, 1);
        }
        state.labels.push_back(label);
    }
}

QWidget* CreateStatusBar(WindowRecord& w, QWidget* parent, const CREATESTRUCTA& create) {
    if (parent == nullptr) return nullptr;
    auto state = std::make_shared<StatusBarState>();
    state->rightEdges = {-1};
    state->texts = {create.lpszName != nullptr ? create.lpszName : ""};
    auto* bar = new QStatusBar(parent);
    bar->setSizeGripEnabled((create.style & SBARS_SIZEGRIP) != 0);
    // Clicks on the bar are the bar's; they must not reach the window below.
    bar->setAttribute(Qt::WA_NoMousePropagation);
    // The bar paints its own face over the parent's surface.
    bar->setAutoFillBackground(true);
    BuildParts(bar, *state);
    int height = bar->sizeHint().height();
    // Placed from the parent's present size: with a parent 400 high and a bar 22 high, the top is
    // at 378.
    bar->setGeometry(0, parent->height() - height, parent->width(), height);
    w.control = state;
    return bar;
}

LRESULT CALLBACK StatusBarProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    const std::shared_ptr<StatusBarState> state =
        FindControlState<StatusBarState>(window, CreateStatusBar);
    auto* bar = static_cast<QStatusBar*>(FindClientWidget(window));
    if (state == nullptr || bar == nullptr) return DefWindowProcA(window, message, wParam, lParam);
    std::size_t part = wParam & 0xFF;
    switch (message) {
    case SB_SETPARTS: {
        int count = static_cast<int>(wParam);
        const int* edges = reinterpret_cast<const int*>(lParam);
        if (count < 1 || count > kMaxParts || edges == nullptr) return FALSE;
        state->rightEdges.assign(edges, edges + count);
        // Parts that remain keep their texts and added ones start empty; this must come before
        // BuildParts, which reads a text for each edge.
        state->texts.resize(count);
        BuildParts(bar, *state);
        return TRUE;
    }
    case SB_SETTEXTA:
        if (part >= state->texts.size()) return FALSE;
        state->texts[part] = lParam != 0 ? reinterpret_cast<LPCSTR>(lParam) : "";
        state->labels[part]->setText(TextFromAnsi(state->texts[part].c_str()));
        return TRUE;
    case SB_GETTEXTA: {
        if (part >= state->texts.size()) return 0;
        const std::string& text = state->texts[part];
        // The copy includes the terminating zero, but the returned length does not; a null lParam
        // asks for the length alone.
        if (lParam != 0)
            std::memcpy(reinterpret_cast<char*>(lParam), text.c_str(), text.size() + 1);
        return static_cast<LRESULT>(text.size());
    }
    default:
        return DefWindowProcA(window, message, wParam, lParam);
    }
}

} // namespace

WindowClass StatusBarClass() {
    return {"msctls_statusbar32", 0, StatusBarProc, nullptr, nullptr, nullptr, nullptr,
            CreateStatusBar};
}
