// Creating, showing and destroying windows, and the default window procedure.
#include "platform/user/ansi_text.h"
#include "platform/user/cursors_and_icons.h"
#include "platform/user/frame_hints.h"
#include "platform/user/window_registry.h"
#include "platform/user/window_widgets.h"

#include <QApplication>
#include <QStyle>

namespace {

// Ties each window handle to a record, a Qt widget and a window procedure, and takes them down
// together. CreateWindowExA adds the record first, then makes the widget through the class's own
// factory, CreateChild or CreateFrame, and then sends WM_CREATE, which can refuse the window.
// DestroyWindow gathers the window's whole family, notifies it and frees it in reverse order.
// DefWindowProcA supplies the closing, erasing and painting that a procedure leaves to it. The
// default size here applies to top-level frames; a plain child defaults to 0 by 0.
constexpr int kDefaultWidth = 640;
constexpr int kDefaultHeight = 480;

struct Placement {
    QPoint position;
    QSize size;
};

// The position and size asked for, by Win32's rule: x == CW_USEDEFAULT asks
// for the default position (the top-left corner) and y is then ignored;
// cx == CW_USEDEFAULT asks for the default size and cy is then ignored.
Placement RequestedPlacement(const CREATESTRUCTA& create, QSize defaultSize) {
    const bool defaultPosition = create.x == CW_USEDEFAULT;
    const bool sizeByDefault = create.cx == CW_USEDEFAULT;
    return {defaultPosition ? QPoint(0, 0) : QPoint(create.x, create.y),
            sizeByDefault ? defaultSize : QSize(create.cx, create.cy)};
}

// WS_CAPTION is more than one bit, so the whole mask is compared: WS_BORDER alone does not make a
// caption. With a caption, CustomizeWindowHint turns off Qt's default decorations, so only the
// buttons that the style names are requested.
Qt::WindowFlags FrameFlags(DWORD style) {
    if ((style & WS_CAPTION) != WS_CAPTION) {
        return Qt::Window | ((style & WS_POPUP) ? Qt::FramelessWindowHint : Qt::Widget);
    }
    Qt::WindowFlags flags = Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint;
    if (style & WS_SYSMENU) flags |= Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
    if (style & WS_MINIMIZEBOX) flags |= Qt::WindowMinimizeButtonHint;
    if (style & WS_MAXIMIZEBOX) flags |= Qt::WindowMaximizeButtonHint;
    return flags;
}

QWidget* CreateFrame(WindowRecord& w, QWidget* owner, const CREATESTRUCTA& create) {
    auto* frame = new FrameWidget(w.handle, owner);
    frame->setWindowFlags(FrameFlags(create.style));
    frame->setWindowTitle(TextFromAnsi(create.lpszName));
    SetFrameHints(frame, create.style);
    if (w.windowClass->icon != nullptr) {
        frame->setWindowIcon(QApplication::style()->standardIcon(w.windowClass->icon->pixmap));
    }
    const Placement placement = RequestedPlacement(create, QSize(kDefaultWidth, kDefaultHeight));
    // Win32 sizes are of the whole window; without a sizing border it keeps them.
    if (create.style & WS_THICKFRAME) {
        frame->resize(placement.size);
    } else {
        // Equal minimum and maximum sizes also mark the window as fixed for MoveWindow, which then
        // sets a new fixed size instead of resizing.
        frame->setFixedSize(placement.size);
    }
    frame->move(placement.position);
    frame->Arrange();
    // Set here because CreateWindowExA would otherwise take the outer frame as the client.
    w.client = frame->Client();
    return frame;
}

QWidget* CreateChild(WindowRecord& w, QWidget* parent, const CREATESTRUCTA& create) {
    auto* child = new ClientWidget(w.handle, parent);
    const Placement placement = RequestedPlacement(create, QSize(0, 0));
    child->move(placement.position);
    child->resize(placement.size);
    w.client = child;
    return child;
}

// The window and every window it parents or owns, each before its own.
void CollectFamily(HWND window, std::vector<HWND>& family) {
    // The parent field holds the parent of a child and the owner of a top-level window alike, so
    // one search finds both. If A has B and C, listed in that order, and B has D, the result is A,
    // B, D, C.
    family.push_back(window);
    for (WindowRecord* w : ListWindowRecords()) {
        if (w->parent == window) CollectFamily(w->handle, family);
    }
}

} // namespace

HWND WINAPI CreateWindowExA(DWORD exStyle, LPCSTR className, LPCSTR windowName, DWORD style, int x,
                            int y, int width, int height, HWND parent, HMENU menu,
                            HINSTANCE instance, LPVOID param) {
    const WindowClass* windowClass = FindWindowClass(className, instance);
    WindowRecord* parentRecord = FindWindowRecord(parent);
    bool child = (style & WS_CHILD) != 0;
    // A parent that is given must exist, and a child cannot do without one; a top-level window may
    // have none.
    if (windowClass == nullptr || (parent != nullptr && parentRecord == nullptr) ||
        (child && parentRecord == nullptr)) {
        return nullptr;
    }
    auto record = std::make_unique<WindowRecord>();
    record->windowClass = windowClass;
    record->procedure = windowClass->procedure;
    record->instance = instance;
    record->style = style;
    record->exStyle = exStyle;
    record->parent = parent;
    // For a child the menu argument carries its control id; for other windows it is a menu,
    // attached further down.
    record->id = child ? reinterpret_cast<UINT_PTR>(menu) : 0;
    record->enabled = true;
    // The record goes in before any widget is made, since the widgets and the messages below refer
    // to the window by its handle.
    HWND handle = AddWindowRecord(std::move(record));
    WindowRecord& w = *FindWindowRecord(handle);

    CREATESTRUCTA create{param, instance, menu,        parent,     height,    width,
                         y,     x,        LONG(style), windowName, className, exStyle};
    // A child sits inside its parent's client area, while an owned window is attached to the
    // owner's outer widget.
    QWidget* parentWidget = parentRecord == nullptr ? nullptr
                            : child                 ? parentRecord->client
                                                    : parentRecord->widget;
    if (windowClass->createWidget != nullptr) {
        // A factory may set the client itself or return null, as the tooltip's does; the later
        // steps therefore check the widget and the client.
        w.widget = windowClass->createWidget(w, parentWidget, create);
        if (w.client == nullptr) w.client = w.widget;
    } else if (child) {
        w.widget = CreateChild(w, parentWidget, create);
    } else {
        w.widget = CreateFrame(w, parentWidget, create);
    }
    if (windowClass->cursor != nullptr && w.client != nullptr) {
        w.client->setCursor(windowClass->cursor->shape);
    }
    if (menu != nullptr && !child) SetMenu(handle, menu);

    // The structure lives on this stack frame, so a procedure must copy whatever it wants to keep
    // after WM_CREATE.
    if (w.procedure(handle, WM_CREATE, 0, reinterpret_cast<LPARAM>(&create)) == -1) {
        DestroyWindow(handle);
        return nullptr;
    }
    // Looked up again because the WM_CREATE handler may have destroyed the window, which would
    // leave the reference w dangling.
    WindowRecord* created = FindWindowRecord(handle);
    if (created == nullptr) return nullptr;
    if (created->widget != nullptr) {
        if (style & WS_VISIBLE) {
            ShowWindow(handle, SW_SHOWNORMAL);
        } else if (child) {
            // Qt shows children along with their parent unless they were hidden explicitly.
            created->widget->hide();
        }
    }
    return handle;
}

BOOL WINAPI DestroyWindow(HWND window) {
    WindowRecord* w = FindWindowRecord(window);
    if (w == nullptr || w->destroying) return FALSE;
    std::vector<HWND> family;
    CollectFamily(window, family);
    // The whole family is marked before the first message, so a WM_DESTROY handler that calls
    // DestroyWindow on one of its members gets FALSE and does not free it twice.
    for (HWND h : family) FindWindowRecord(h)->destroying = true;
    // Handlers run parents first, before this call deletes any of the family's widgets or records.
    for (HWND h : family) SendMessageA(h, WM_DESTROY, 0, 0);
    // Children first, so each widget is deleted before the widget that holds it.
    for (auto h = family.rbegin(); h != family.rend(); ++h) {
        WindowRecord* r = FindWindowRecord(*h);
        delete r->widget;
        if (r->surface != nullptr) DeleteObject(r->surface);
        RemoveWindowRecord(*h);
    }
    return TRUE;
}

BOOL WINAPI IsWindow(HWND window) {
    return FindWindowRecord(window) != nullptr ? TRUE : FALSE;
}

BOOL WINAPI ShowWindow(HWND window, int command) {
    WindowRecord* w = FindWindowRecord(window);
    if (w == nullptr || w->widget == nullptr) return FALSE;
    // The result reports the visibility before the call, not success: showing a hidden window
    // returns FALSE.
    bool wasVisible = w->widget->isVisible();
    bool topLevel = (w->style & WS_CHILD) == 0;
    switch (command) {
    case SW_HIDE:
        w->widget->hide();
        break;
    case SW_MINIMIZE:
    case SW_SHOWMINIMIZED:
        w->widget->showMinimized();
        break;
    default:
        if (topLevel) {
            w->widget->showNormal();
            w->widget->activateWindow();
        } else {
            w->widget->show();
        }
    }
    // Only a change from hidden to visible asks for a full repaint with erasing; showing a visible
    // window again adds none.
    if (!wasVisible && w->widget->isVisible()) InvalidateRect(window, nullptr, TRUE);
    return wasVisible ? TRUE : FALSE;
}

LRESULT WINAPI DefWindowProcA(HWND window, UINT message, WPARAM wParam, LPARAM) {
    WindowRecord* w = FindWindowRecord(window);
    if (w == nullptr) return 0;
    switch (message) {
    case WM_CLOSE:
        DestroyWindow(window);
        return 0;
    case WM_ERASEBKGND: {
        // Answering 0 makes BeginPaint set fErase, which leaves the erasing to the painter; 1 says
        // that the background is filled.
        if (w->windowClass->background == nullptr) return 0;
        RECT client;
        GetClientRect(window, &client);
        // The whole client is filled, but the clip that BeginPaint set on this DC keeps the fill
        // within the update area.
        FillRect(reinterpret_cast<HDC>(wParam), &client, w->windowClass->background);
        return 1;
    }
    case WM_PAINT: {
        PAINTSTRUCT paint;
        // The pair draws no content of its own, but BeginPaint erases if asked and clears the
        // update area, so the window no longer counts as invalid.
        BeginPaint(window, &paint);
        EndPaint(window, &paint);
        return 0;
    }
    default:
        return 0;
    }
}
