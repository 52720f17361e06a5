// Invalidation and painting. An application window's client area is a
// bitmap (its surface); paint and window DCs draw into it, and the client
// widget shows it. The surface follows the client size and is made on first use.
#include "platform/gdi/bitmap_pixels.h"
#include "platform/gdi/device_context.h"
#include "platform/user/window_registry.h"

#include <QWidget>

#include <algorithm>

namespace {

// Invalidation only records an update rectangle and an erase flag in the window's record; drawing
// comes later, when WM_PAINT leads to BeginPaint, which takes and clears both. BeginPaint and
// GetDC hand out DCs on the surface, and EndPaint and ReleaseDC delete them and ask Qt to show the
// result. Windows whose class makes its own widget have no surface: they get no DC and are
// repainted by Qt alone.
bool HasSurface(const WindowRecord& w) {
    return w.windowClass->createWidget == nullptr && w.client != nullptr;
}

HBITMAP EnsureSurface(WindowRecord& w) {
    // At least one pixel each way, so a client of zero width matches its 1-pixel bitmap on the
    // next call instead of replacing it.
    int width = std::max(1, w.client->width());
    int height = std::max(1, w.client->height());
    if (w.surface != nullptr) {
        BitmapPixels p = GetBitmapPixels(w.surface);
        if (p.width == width && p.height == height) return w.surface;
        DeleteObject(w.surface);
    }
    w.surface = CreateCompatibleBitmap(nullptr, width, height);
    return w.surface;
}

// The update area is one bounding box: (0,0,10,10) joined with (50,50,60,60) gives (0,0,60,60).
// updateRect counts only while invalid is set.
void AddToUpdate(WindowRecord& w, const RECT& r) {
    if (r.left >= r.right || r.top >= r.bottom) return;
    if (!w.invalid) {
        w.updateRect = r;
    } else {
        w.updateRect = {std::min(w.updateRect.left, r.left), std::min(w.updateRect.top, r.top),
                        std::max(w.updateRect.right, r.right),
                        std::max(w.updateRect.bottom, r.bottom)};
    }
    w.invalid = true;
}

void Invalidate(WindowRecord& w, const RECT* rect, BOOL erase) {
    if (!HasSurface(w)) {
        if (w.widget != nullptr) w.widget->update();
        return;
    }
    RECT client{0, 0, w.client->width(), w.client->height()};
    RECT r = rect == nullptr ? client
                             : RECT{std::max<LONG>(rect->left, 0), std::max<LONG>(rect->top, 0),
                                    std::min<LONG>(rect->right, client.right),
                                    std::min<LONG>(rect->bottom, client.bottom)};
    AddToUpdate(w, r);
    // An erase request stays until BeginPaint; a later call without erase does not cancel it.
    if (w.invalid && erase) w.erase = true;
}

} // namespace

BOOL WINAPI InvalidateRect(HWND window, const RECT* rect, BOOL erase) {
    if (window == nullptr) {
        for (WindowRecord* w : ListWindowRecords()) Invalidate(*w, nullptr, erase);
        return TRUE;
    }
    WindowRecord* w = FindWindowRecord(window);
    if (w == nullptr) return FALSE;
    Invalidate(*w, rect, erase);
    return TRUE;
}

BOOL WINAPI UpdateWindow(HWND window) {
    WindowRecord* w = FindWindowRecord(window);
    if (w == nullptr) return FALSE;
    if (w->invalid) SendMessageA(window, WM_PAINT, 0, 0);
    return TRUE;
}

HDC WINAPI BeginPaint(HWND window, PAINTSTRUCT* paint) {
    WindowRecord* w = FindWindowRecord(window);
    if (w == nullptr || paint == nullptr || !HasSurface(*w)) return nullptr;
    *paint = {};
    HDC dc = CreateSurfaceDC(EnsureSurface(*w));
    RECT update = w->invalid ? w->updateRect : RECT{0, 0, 0, 0};
    // Drawing is limited to the update area, as on Win32.
    HRGN clip = CreateRectRgn(update.left, update.top, update.right, update.bottom);
    SelectClipRgn(dc, clip);
    DeleteObject(clip);
    // The request is taken and cleared before WM_ERASEBKGND is sent, so an invalidation made by
    // that handler survives for the next paint.
    bool erase = w->erase;
    w->invalid = false;
    w->erase = false;
    w->updateRect = {0, 0, 0, 0};
    paint->hdc = dc;
    paint->rcPaint = update;
    // fErase tells the caller to erase by itself: an erase was asked for and the window procedure
    // answered 0.
    paint->fErase =
        erase && SendMessageA(window, WM_ERASEBKGND, reinterpret_cast<WPARAM>(dc), 0) == 0;
    return dc;
}

BOOL WINAPI EndPaint(HWND window, const PAINTSTRUCT* paint) {
    if (paint == nullptr) return FALSE;
    DeleteDC(paint->hdc);
    if (QWidget* client = FindClientWidget(window)) client->update();
    return TRUE;
}

HDC WINAPI GetDC(HWND window) {
    WindowRecord* w = FindWindowRecord(window);
    if (w == nullptr || !HasSurface(*w)) return nullptr;
    // Unlike BeginPaint, this sets no clip and leaves the update area pending.
    return CreateSurfaceDC(EnsureSurface(*w));
}

int WINAPI ReleaseDC(HWND window, HDC dc) {
    if (dc == nullptr || !DeleteDC(dc)) return 0;
    if (QWidget* client = FindClientWidget(window)) client->update();
    return 1;
}
