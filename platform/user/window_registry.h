// The window layer's own records: window classes and windows. Shared by the
// files of platform/user, including the dialog and child-control code.
#pragma once

#include "platform/win32.h"

#include <memory>
#include <string>
#include <vector>

class QWidget;

struct WindowRecord;

// Builds the Qt side of a window of a predefined class, placed and sized as
// the class wants. parentWidget is the client widget of the parent (WS_CHILD),
// the top-level widget of the owner, or null. Null for a window without one.
using CreateClassWidget = QWidget* (*)(WindowRecord& window, QWidget* parentWidget,
                                       const CREATESTRUCTA& create);

struct WindowClass {
    std::string name;
    UINT style;
    WNDPROC procedure;
    HINSTANCE instance; // null for the predefined classes, which every module sees
    HICON icon;
    HCURSOR cursor;
    HBRUSH background;
    // Null for application classes: their windows get a frame (top-level) or a
    // plain widget (child) and a client surface that WM_PAINT draws into.
    CreateClassWidget createWidget;
};

struct WindowRecord {
    HWND handle;
    const WindowClass* windowClass;
    WNDPROC procedure;
    HINSTANCE instance;
    DWORD style;
    DWORD exStyle;
    HWND parent; // the parent of a WS_CHILD window, the owner of any other
    UINT_PTR id; // a child's control identifier
    HMENU menu;  // a top-level window's menu bar
    bool enabled;
    QWidget* widget; // outermost widget, deleted with the window
    QWidget* client; // the client area: children live here, the surface shows here
    HBITMAP surface; // client pixels of an application window, made on first use
    bool invalid;
    bool erase;
    RECT updateRect;
    bool destroying;
    std::shared_ptr<void> control; // state of a predefined class, freed with the window
};

// Null for handles that name no live window.
WindowRecord* FindWindowRecord(HWND window);

// Live windows in creation order.
std::vector<WindowRecord*> ListWindowRecords();

// Takes a filled record (handle unset) and returns its new handle.
HWND AddWindowRecord(std::unique_ptr<WindowRecord> record);
void RemoveWindowRecord(HWND window);

// An application class of the instance, else a predefined class; names match
// without regard to case.
const WindowClass* FindWindowClass(LPCSTR name, HINSTANCE instance);

// Predefined classes; registering a name again replaces nothing and fails.
bool RegisterPredefinedClass(const WindowClass& windowClass);

// Whether input may reach the window: it names a live window, and it and
// every ancestor are enabled.
bool AcceptsInput(HWND window);

// The state a predefined class keeps for one of its windows (the record's
// control), or null for no window or a window of another class; the class is
// known by the routine that builds its widgets.
template <typename State>
std::shared_ptr<State> FindControlState(HWND window, CreateClassWidget createWidget) {
    const WindowRecord* w = FindWindowRecord(window);
    if (w == nullptr || w->windowClass->createWidget != createWidget) return nullptr;
    return std::static_pointer_cast<State>(w->control);
}

// The client widget of the window, or null.
QWidget* FindClientWidget(HWND window);
