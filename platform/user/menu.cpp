// Menu bars of command items, shown as a real QMenuBar. Choosing an item
// posts WM_COMMAND with its identifier in the low word.
#include "platform/kernel/refused_call.h"
#include "platform/user/ansi_text.h"
#include "platform/user/message_queue.h"
#include "platform/user/window_registry.h"
#include "platform/user/window_widgets.h"

#include <QAction>
#include <QMenuBar>
#include <QPointer>

#include <map>
#include <string>
#include <vector>

namespace {

// Keeps each menu as a record of items, apart from the bar that shows it. SetMenu builds a new bar
// from the record and leaves in each item a pointer to its action; AppendMenuA and EnableMenuItem
// change the record first and then the shown bar, if there is one. A chosen action reaches the
// window through the message queue, not by a direct call of its procedure.
constexpr UINT kStateFlags = MF_GRAYED | MF_DISABLED;

struct MenuItem {
    UINT_PTR id;
    std::string text;
    UINT state;
    QPointer<QAction> action; // while the menu is on a window; cleared with its bar
};

struct MenuRecord {
    std::vector<MenuItem> items;
    // Set by SetMenu, and null before that or once SetMenu has replaced the menu; AppendMenuA
    // looks here for a bar to extend.
    HWND window;
};

std::map<UINT_PTR, MenuRecord> menus;
// Raised before use, so the first handle is 0x20004.
UINT_PTR nextMenu = 0x20000;

MenuRecord* FindMenu(HMENU menu) {
    auto found = menus.find(reinterpret_cast<UINT_PTR>(menu));
    return found == menus.end() ? nullptr : &found->second;
}

FrameWidget* FrameOf(HWND window) {
    WindowRecord* w = FindWindowRecord(window);
    // The cast gives null for a widget that is no frame, such as a control, and SetMenu then
    // fails.
    return w == nullptr ? nullptr : dynamic_cast<FrameWidget*>(w->widget);
}

void AddAction(QMenuBar* bar, HWND window, MenuItem& item) {
    item.action = bar->addAction(TextFromAnsi(item.text.c_str()));
    item.action->setEnabled((item.state & kStateFlags) == 0);
    // The identifier is cut to 16 bits, so 0x12345 arrives as 0x2345. The high word stays 0, and
    // the zero lParam tells a menu command from a button's, which carries its handle.
    WPARAM command = item.id & 0xFFFF;
    // A disabled window's menu is as inert as the window.
    QObject::connect(item.action, &QAction::triggered, [window, command] {
        if (AcceptsInput(window)) PostToQueue(window, WM_COMMAND, command, 0);
    });
}

} // namespace

HMENU WINAPI CreateMenu() {
    nextMenu += 4;
    menus[nextMenu] = {};
    return reinterpret_cast<HMENU>(nextMenu);
}

BOOL WINAPI SetMenu(HWND window, HMENU menu) {
    FrameWidget* frame = FrameOf(window);
    MenuRecord* m = FindMenu(menu);
    // A null menu is valid and takes the bar away; an unknown handle is an error.
    if (frame == nullptr || (menu != nullptr && m == nullptr)) return FALSE;
    WindowRecord* w = FindWindowRecord(window);
    // Detaching comes before attaching: if the same menu is set again, old and m are one record,
    // and the reverse order would wipe the new window and actions.
    if (MenuRecord* old = FindMenu(w->menu)) {
        old->window = nullptr;
        for (MenuItem& item : old->items) item.action = nullptr;
    }
    w->menu = menu;
    if (m == nullptr) {
        frame->SetMenuBar(nullptr);
        return TRUE;
    }
    auto* bar = new QMenuBar;
    bar->setNativeMenuBar(false);
    m->window = window;
    for (MenuItem& item : m->items) AddAction(bar, window, item);
    frame->SetMenuBar(bar);
    return TRUE;
}

BOOL WINAPI AppendMenuA(HMENU menu, UINT flags, UINT_PTR id, LPCSTR text) {
    MenuRecord* m = FindMenu(menu);
    if (m == nullptr || text == nullptr) return FALSE;
    // Only command items with text: no pop-ups, separators or bitmaps.
    if ((flags & ~kStateFlags) != MF_STRING) {
        ReportRefusedCall("AppendMenuA", "flags", flags);
        return FALSE;
    }
    m->items.push_back({id, text, flags & kStateFlags, nullptr});
    if (FrameWidget* frame = FrameOf(m->window)) {
        // The click handler holds copies of the window and command, so it stays valid when the
        // vector grows and moves its items.
        AddAction(frame->MenuBar(), m->window, m->items.back());
        frame->Arrange();
    }
    return TRUE;
}

BOOL WINAPI EnableMenuItem(HMENU menu, UINT id, UINT enable) {
    MenuRecord* m = FindMenu(menu);
    if (m == nullptr) return -1;
    MenuItem* item = nullptr;
    // Positions count from zero. By identifier, the first match is taken and later duplicates stay
    // as they are.
    if (enable & MF_BYPOSITION) {
        if (id < m->items.size()) item = &m->items[id];
    } else {
        for (MenuItem& candidate : m->items) {
            if (candidate.id == id) {
                item = &candidate;
                break;
            }
        }
    }
    if (item == nullptr) return -1;
    // The caller gets the state before the change: enabling an item that was MF_GRAYED returns
    // MF_GRAYED and stores 0.
    UINT previous = item->state;
    item->state = enable & kStateFlags;
    if (item->action != nullptr) item->action->setEnabled(item->state == 0);
    return static_cast<BOOL>(previous);
}

BOOL WINAPI DrawMenuBar(HWND window) {
    // The Qt menu bar repaints itself when an item changes.
    WindowRecord* w = FindWindowRecord(window);
    return w != nullptr && w->menu != nullptr ? TRUE : FALSE;
}
