// Window and class registries; handles are never reused, so a stale handle
// names no window rather than a later one.
#include "platform/user/window_registry.h"

#include <deque>
#include <map>
#include <strings.h>

namespace {

// Keys are handle values, which only rise, so walking the map gives creation order. Each record is
// held by pointer and keeps its address while other windows come and go.
std::map<UINT_PTR, std::unique_ptr<WindowRecord>> windows;
// Raised by 4 before use, so the first window gets 0x10004 and zero never names one.
UINT_PTR nextHandle = 0x10000;
// A deque keeps the classes where windows point at them.
std::deque<WindowClass> classes;

UINT_PTR HandleKey(HWND window) {
    return reinterpret_cast<UINT_PTR>(window);
}

// A null instance matches the predefined classes alone. The pointer returned stays good after
// later registrations, because push_back on a deque moves no element.
const WindowClass* FindClass(LPCSTR name, HINSTANCE instance) {
    for (const WindowClass& c : classes) {
        if (c.instance == instance && strcasecmp(c.name.c_str(), name) == 0) return &c;
    }
    return nullptr;
}

} // namespace

// A null handle becomes key 0, which no window has, so callers may pass a missing parent and get
// null back.
WindowRecord* FindWindowRecord(HWND window) {
    auto found = windows.find(HandleKey(window));
    return found == windows.end() ? nullptr : found->second.get();
}

std::vector<WindowRecord*> ListWindowRecords() {
    std::vector<WindowRecord*> list;
    for (auto& [key, record] : windows) list.push_back(record.get());
    return list;
}

HWND AddWindowRecord(std::unique_ptr<WindowRecord> record) {
    nextHandle += 4;
    record->handle = reinterpret_cast<HWND>(nextHandle);
    // Read before the move below, which leaves record empty.
    HWND handle = record->handle;
    windows.emplace(nextHandle, std::move(record));
    return handle;
}

// Erasing frees the record, so pointers from FindWindowRecord or ListWindowRecords must not be
// used afterwards. An unknown handle changes nothing.
void RemoveWindowRecord(HWND window) {
    windows.erase(HandleKey(window));
}

const WindowClass* FindWindowClass(LPCSTR name, HINSTANCE instance) {
    if (name == nullptr) return nullptr;
    // The module's own class comes first and so hides a predefined one of the same name.
    const WindowClass* own = FindClass(name, instance);
    return own != nullptr ? own : FindClass(name, nullptr);
}

bool RegisterPredefinedClass(const WindowClass& windowClass) {
    if (FindClass(windowClass.name.c_str(), nullptr) != nullptr) return false;
    classes.push_back(windowClass);
    // Whatever instance the caller filled in, null is what marks the class as visible to every
    // module.
    classes.back().instance = nullptr;
    return true;
}

bool AcceptsInput(HWND window) {
    const WindowRecord* record = FindWindowRecord(window);
    if (record == nullptr) return false;
    for (const WindowRecord* w = record; w != nullptr; w = FindWindowRecord(w->parent)) {
        if (!w->enabled) return false;
        // Beyond a WS_CHILD chain, parent means owner. A button in a disabled dialog is refused,
        // but an enabled popup owned by a disabled window still accepts input.
        if ((w->style & WS_CHILD) == 0) break;
    }
    return true;
}

QWidget* FindClientWidget(HWND window) {
    WindowRecord* record = FindWindowRecord(window);
    return record == nullptr ? nullptr : record->client;
}

ATOM WINAPI RegisterClassA(const WNDCLASSA* windowClass) {
    if (windowClass == nullptr || windowClass->lpfnWndProc == nullptr ||
        windowClass->lpszClassName == nullptr || windowClass->lpszClassName[0] == '\0' ||
        windowClass->cbClsExtra < 0 || windowClass->cbWndExtra < 0) {
        return 0;
    }
    // A class is (name, instance): another module may register the same name.
    if (FindClass(windowClass->lpszClassName, windowClass->hInstance) != nullptr) return 0;
    // The name is copied into a std::string, so the caller's buffer need not outlive the call. The
    // null createWidget marks an application class.
    classes.push_back({windowClass->lpszClassName, windowClass->style, windowClass->lpfnWndProc,
                       windowClass->hInstance, windowClass->hIcon, windowClass->hCursor,
                       windowClass->hbrBackground, nullptr});
    // Atoms of local classes live in 0xC000..0xFFFF.
    return static_cast<ATOM>(0xC000 + classes.size());
}
