// The Win32 subset that Dalvenor calls: types, constants and operations with
// their Win32 names and layouts. Our own implementation lives in gdi/, user/
// and kernel/; the native Windows build takes the system headers instead.
#pragma once

#ifdef _WIN32

#ifndef NOMINMAX
#define NOMINMAX
#endif
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>

#include <commctrl.h>

#else

#include <cstdint>

#define WINAPI
#define CALLBACK

// ---- Scalar types -------------------------------------------------------------------------------

using BYTE = std::uint8_t;
using WORD = std::uint16_t;
using DWORD = std::uint32_t;
using UINT = unsigned int;
using INT = int;
using LONG = std::int32_t;
using ULONG = std::uint32_t;
using USHORT = std::uint16_t;
using BOOL = int;
using ATOM = WORD;
using COLORREF = DWORD;
using COLOR16 = USHORT;
using UINT_PTR = std::uintptr_t;
using INT_PTR = std::intptr_t;
using LONG_PTR = std::intptr_t;
using WPARAM = UINT_PTR;
using LPARAM = LONG_PTR;
using LRESULT = LONG_PTR;
using WCHAR = char16_t;
using CHAR = char;
using LPSTR = char*;
using LPCSTR = const char*;
using LPCCH = const char*;
using LPWSTR = WCHAR*;
using LPVOID = void*;

// BOOL is a plain int and any nonzero value counts as true, so test against FALSE, as EnableWindow
// does, rather than comparing with TRUE.
constexpr BOOL TRUE = 1;
constexpr BOOL FALSE = 0;

// ---- Handles: distinct opaque types, as with STRICT -------------------------------------------

struct HDC__;
// Bitmaps, pens, brushes and regions convert to HGDIOBJ (void*) by themselves; the way back, as
// with SelectObject's result, needs a cast.
struct HBITMAP__;
struct HPEN__;
struct HBRUSH__;
struct HRGN__;
struct HWND__;
struct HMENU__;
struct HINSTANCE__;
struct HICON__;
// The system headers make HCURSOR another name for HICON. Here they are separate types, so mixing
// them compiles on Windows but not in this build.
struct HCURSOR__;
using HDC = HDC__*;
using HBITMAP = HBITMAP__*;
using HPEN = HPEN__*;
using HBRUSH = HBRUSH__*;
using HRGN = HRGN__*;
using HWND = HWND__*;
using HMENU = HMENU__*;
using HINSTANCE = HINSTANCE__*;
using HICON = HICON__*;
using HCURSOR = HCURSOR__*;
using HGDIOBJ = void*;

// ---- Records ------------------------------------------------------------------------------------

struct POINT {
    LONG x;
    LONG y;
};

// By Win32 convention right and bottom lie just outside: a RECT from 10 to 30 is 20 wide.
struct RECT {
    LONG left;
    LONG top;
    LONG right;
    LONG bottom;
};

// Colour channels have 16 bits with the 8-bit value in the high byte, so full red is 0xFF00, not
// 0x00FF.
struct TRIVERTEX {
    LONG x;
    LONG y;
    COLOR16 Red;
    COLOR16 Green;
    COLOR16 Blue;
    COLOR16 Alpha;
};

// Three indexes into the vertex array given to GradientFill, not coordinates.
struct GRADIENT_TRIANGLE {
    ULONG Vertex1;
    ULONG Vertex2;
    ULONG Vertex3;
};

struct MSG {
    HWND hwnd;
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
    DWORD time;
    POINT pt;
};

struct PAINTSTRUCT {
    HDC hdc;
    BOOL fErase;
    RECT rcPaint;
    BOOL fRestore;
    BOOL fIncUpdate;
    BYTE rgbReserved[32];
};

using WNDPROC = LRESULT(CALLBACK*)(HWND, UINT, WPARAM, LPARAM);
using DLGPROC = INT_PTR(CALLBACK*)(HWND, UINT, WPARAM, LPARAM);

// lpszClassName and hInstance together identify the class. RegisterClassA refuses a null
// procedure, a null or empty name and negative extra sizes.
struct WNDCLASSA {
    UINT style;
    WNDPROC lpfnWndProc;
    int cbClsExtra;
    int cbWndExtra;
    HINSTANCE hInstance;
    HICON hIcon;
    HCURSOR hCursor;
    HBRUSH hbrBackground;
    LPCSTR lpszMenuName;
    LPCSTR lpszClassName;
};

// The ANSI tool record; its size is 44 bytes on a 32-bit build and larger where
// pointers are wider, so callers set cbSize from sizeof.
struct TOOLINFOA {
    UINT cbSize;
    UINT uFlags;
    HWND hwnd;
    UINT_PTR uId;
    RECT rect;
    HINSTANCE hinst;
    LPSTR lpszText;
    LPARAM lParam;
};

// What WM_CREATE's lParam points at.
struct CREATESTRUCTA {
    LPVOID lpCreateParams;
    HINSTANCE hInstance;
    HMENU hMenu;
    HWND hwndParent;
    // Height comes before width and y before x, the reverse of CreateWindowExA's parameters; take
    // care when filling this by position.
    int cy;
    int cx;
    int y;
    int x;
    // Signed here but a DWORD in CreateWindowExA: a WS_POPUP style reads as negative, so convert
    // it to DWORD before comparing.
    LONG style;
    LPCSTR lpszName;
    LPCSTR lpszClass;
    DWORD dwExStyle;
};

// The caller sets dwSize to the size of this record before the call.
struct INITCOMMONCONTROLSEX {
    DWORD dwSize;
    DWORD dwICC;
};

#pragma pack(push, 2)
// The packing keeps the size at 18 bytes (4 + 4 + 5 * 2); natural alignment would round it up to
// 20. The template's variable-length data follows directly, so the size matters.
struct DLGTEMPLATE {
    DWORD style;
    DWORD dwExtendedStyle;
    WORD cdit;
    // Position and size are in dialog units, which scale with the dialog's font, not in pixels.
    short x;
    short y;
    short cx;
    short cy;
};
#pragma pack(pop)

// ---- Constants ----------------------------------------------------------------------------------

// Messages.
constexpr UINT WM_CREATE = 0x0001;
constexpr UINT WM_DESTROY = 0x0002;
constexpr UINT WM_SIZE = 0x0005;
constexpr UINT WM_PAINT = 0x000F;
constexpr UINT WM_CLOSE = 0x0010;
// Ends the message loop: GetMessageA returns 0 for it, so it is not dispatched to a window
// procedure.
constexpr UINT WM_QUIT = 0x0012;
constexpr UINT WM_ERASEBKGND = 0x0014;
constexpr UINT WM_INITDIALOG = 0x0110;
constexpr UINT WM_COMMAND = 0x0111;
constexpr UINT WM_MOUSEMOVE = 0x0200;
constexpr UINT WM_LBUTTONDOWN = 0x0201;
constexpr UINT WM_LBUTTONUP = 0x0202;
constexpr UINT WM_RBUTTONDOWN = 0x0204;
constexpr UINT WM_RBUTTONUP = 0x0205;
// From here on numbers belong to each window class, so the same value can mean different things to
// different controls.
constexpr UINT WM_USER = 0x0400;

// Window styles.
constexpr DWORD WS_OVERLAPPED = 0x00000000;
constexpr DWORD WS_POPUP = 0x80000000;
constexpr DWORD WS_CHILD = 0x40000000;
constexpr DWORD WS_MINIMIZE = 0x20000000;
constexpr DWORD WS_VISIBLE = 0x10000000;
// Two bits, one of which is WS_BORDER. Test (style & WS_CAPTION) == WS_CAPTION, since a merely
// bordered window also gives a nonzero result.
constexpr DWORD WS_CAPTION = 0x00C00000;
constexpr DWORD WS_BORDER = 0x00800000;
constexpr DWORD WS_SYSMENU = 0x00080000;
constexpr DWORD WS_THICKFRAME = 0x00040000;
constexpr DWORD WS_MINIMIZEBOX = 0x00020000;
constexpr DWORD WS_MAXIMIZEBOX = 0x00010000;
// The same bit as WS_MAXIMIZEBOX: it is a tab stop on a control and a maximize box on a captioned
// window.
constexpr DWORD WS_TABSTOP = 0x00010000;
// The WS_EX_ values go in the separate extended style. WS_EX_STATICEDGE has the same bit as
// WS_MINIMIZEBOX, so the two words must not be mixed.
constexpr DWORD WS_EX_DLGMODALFRAME = 0x00000001;
constexpr DWORD WS_EX_STATICEDGE = 0x00020000;
constexpr DWORD DS_SETFONT = 0x00000040;
constexpr DWORD ES_AUTOHSCROLL = 0x00000080;
constexpr UINT CS_VREDRAW = 0x0001;
constexpr UINT CS_HREDRAW = 0x0002;
// The lowest int, -2147483648; a marker to test for before doing arithmetic with a position or
// size.
constexpr int CW_USEDEFAULT = static_cast<int>(0x80000000);

// ShowWindow commands.
constexpr int SW_HIDE = 0;
constexpr int SW_SHOWNORMAL = 1;
constexpr int SW_SHOWMINIMIZED = 2;
constexpr int SW_MINIMIZE = 6;
constexpr int SW_RESTORE = 9;

// Resources of the system.
inline LPCSTR MAKEINTRESOURCEA(WORD id) {
    // The number itself becomes the pointer value. It points at no text and must not be read as a
    // string.
    return reinterpret_cast<LPCSTR>(static_cast<UINT_PTR>(id));
}
#define IDI_APPLICATION MAKEINTRESOURCEA(32512)
// The same number as IDI_APPLICATION; whether it means an icon or a cursor depends on whether
// LoadIconA or LoadCursorA gets it.
#define IDC_ARROW MAKEINTRESOURCEA(32512)
#define IDC_CROSS MAKEINTRESOURCEA(32515)

// Menus.
constexpr UINT MF_STRING = 0x0000;
// Zero, like MF_STRING and MF_BYCOMMAND, so it can't be tested with &. An item is enabled when
// neither MF_GRAYED nor MF_DISABLED is set.
constexpr UINT MF_ENABLED = 0x0000;
constexpr UINT MF_BYCOMMAND = 0x0000;
constexpr UINT MF_GRAYED = 0x0001;
constexpr UINT MF_DISABLED = 0x0002;
constexpr UINT MF_BYPOSITION = 0x0400;

// Message boxes and dialogs.
constexpr UINT MB_OK = 0x0000;
constexpr UINT MB_OKCANCEL = 0x0001;
constexpr UINT MB_ICONERROR = 0x0010;
// The icon is a number in bits 4 to 7, not a set of flags: 0x0030 contains the bit of
// MB_ICONERROR. Mask with 0x00F0 and compare.
constexpr UINT MB_ICONWARNING = 0x0030;
constexpr UINT MB_ICONINFORMATION = 0x0040;
constexpr UINT MB_TASKMODAL = 0x2000;
constexpr int IDOK = 1;
constexpr int IDCANCEL = 2;
// Negative indexes name the system's own window values. This is the one that GetWindowLongPtrA in
// window_state.cpp answers.
constexpr int GWLP_HINSTANCE = -6;

// Common controls.
constexpr DWORD ICC_WIN95_CLASSES = 0x000000FF;
constexpr DWORD SBARS_SIZEGRIP = 0x0100;
constexpr UINT SB_SETTEXTA = WM_USER + 1;
constexpr UINT SB_SETPARTS = WM_USER + 4;
constexpr UINT SB_GETTEXTA = WM_USER + 2;
constexpr DWORD TTS_ALWAYSTIP = 0x01;
constexpr DWORD TTS_BALLOON = 0x40;
// The same number as SB_SETPARTS, 0x0404; the class of the receiving window decides which is
// meant.
constexpr UINT TTM_ADDTOOLA = WM_USER + 4;
constexpr UINT TTM_RELAYEVENT = WM_USER + 7;
constexpr UINT TTM_GETTOOLCOUNT = WM_USER + 13;
constexpr UINT TTM_SETMAXTIPWIDTH = WM_USER + 24;
#define TOOLTIPS_CLASSA "tooltips_class32"

// GDI.
constexpr int WHITE_BRUSH = 0;
constexpr int LTGRAY_BRUSH = 1;
constexpr int GRAY_BRUSH = 2;
constexpr int DKGRAY_BRUSH = 3;
constexpr int BLACK_BRUSH = 4;
constexpr int NULL_BRUSH = 5;
constexpr int PS_SOLID = 0;
constexpr int ALTERNATE = 1;
constexpr int WINDING = 2;
constexpr DWORD SRCCOPY = 0x00CC0020;
constexpr ULONG GRADIENT_FILL_TRIANGLE = 0x00000002;
constexpr UINT OBJ_PEN = 1;
constexpr UINT OBJ_BRUSH = 2;
constexpr UINT OBJ_BITMAP = 7;
// Region results are kinds, not truth values: NULLREGION is a success with an empty region, and
// only 0 is a failure.
constexpr int ERROR_REGION = 0;
constexpr int NULLREGION = 1;
constexpr int SIMPLEREGION = 2;
constexpr int COMPLEXREGION = 3;
// No real colour equals this, as a COLORREF made of red, green and blue has a zero top byte.
constexpr COLORREF CLR_INVALID = 0xFFFFFFFF;
// A constexpr can't hold the result of reinterpret_cast, hence an inline const. It is not null, so
// a null check alone doesn't catch it.
inline const HGDIOBJ HGDI_ERROR = reinterpret_cast<HGDIOBJ>(static_cast<LONG_PTR>(-1));

// Red is the lowest byte: 0x00332211 has red 0x11, green 0x22 and blue 0x33. Pixels in a 32-bit
// BI_RGB bitmap have red and blue the other way round.
constexpr BYTE GetRValue(COLORREF c) {
    return static_cast<BYTE>(c & 0xFF);
}
constexpr BYTE GetGValue(COLORREF c) {
    return static_cast<BYTE>((c >> 8) & 0xFF);
}
constexpr BYTE GetBValue(COLORREF c) {
    return static_cast<BYTE>((c >> 16) & 0xFF);
}

// Code pages.
constexpr UINT CP_ACP = 0;
// A flag for MultiByteToWideChar; despite the prefix it has nothing to do with message boxes.
constexpr DWORD MB_PRECOMPOSED = 0x00000001;
constexpr DWORD ERROR_INVALID_PARAMETER = 87;
constexpr DWORD ERROR_INSUFFICIENT_BUFFER = 122;
constexpr DWORD ERROR_INVALID_FLAGS = 1004;
constexpr DWORD ERROR_NO_UNICODE_TRANSLATION = 1113;

// ---- GDI32 and MSIMG32 (gdi/) -------------------------------------------------------------------
// gdi/device_context.cpp
HDC WINAPI CreateCompatibleDC(HDC dc);
// Returns the object it replaces, which callers keep so that they can select it back before
// deleting their own.
HGDIOBJ WINAPI SelectObject(HDC dc, HGDIOBJ object);
HGDIOBJ WINAPI GetCurrentObject(HDC dc, UINT type);
BOOL WINAPI DeleteDC(HDC dc);
int WINAPI SetPolyFillMode(HDC dc, int mode);
int WINAPI GetPolyFillMode(HDC dc);

// gdi/object_creation.cpp
HBITMAP WINAPI CreateCompatibleBitmap(HDC dc, int width, int height);
HPEN WINAPI CreatePen(int style, int width, COLORREF colour);
HBRUSH WINAPI CreateSolidBrush(COLORREF colour);

// gdi/gdi_objects.cpp
BOOL WINAPI DeleteObject(HGDIOBJ object);
HGDIOBJ WINAPI GetStockObject(int index);

// gdi/fill_rect.cpp
int WINAPI FillRect(HDC dc, const RECT* rect, HBRUSH brush);

// gdi/polygon.cpp
BOOL WINAPI Polygon(HDC dc, const POINT* points, int count);

// gdi/ellipse.cpp
BOOL WINAPI Ellipse(HDC dc, int left, int top, int right, int bottom);

// gdi/lines.cpp
BOOL WINAPI MoveToEx(HDC dc, int x, int y, POINT* previous);
BOOL WINAPI LineTo(HDC dc, int x, int y);

// gdi/regions.cpp
HRGN WINAPI CreatePolygonRgn(const POINT* points, int count, int mode);
HRGN WINAPI CreateRectRgn(int left, int top, int right, int bottom);
int WINAPI SelectClipRgn(HDC dc, HRGN region);
// Not a BOOL: in Win32 1 means a region was copied, 0 that there is no clip region, and -1 an
// error.
int WINAPI GetClipRgn(HDC dc, HRGN region);
int WINAPI SetMetaRgn(HDC dc);

// gdi/gradient_fill.cpp
BOOL WINAPI GradientFill(HDC dc, TRIVERTEX* vertices, ULONG vertexCount, void* mesh,
                         ULONG meshCount, ULONG mode);

// gdi/pixel_transfer.cpp
BOOL WINAPI BitBlt(HDC dest, int x, int y, int width, int height, HDC source, int sourceX,
                   int sourceY, DWORD rop);
COLORREF WINAPI SetPixel(HDC dc, int x, int y, COLORREF colour);
COLORREF WINAPI GetPixel(HDC dc, int x, int y);

// ---- USER32 and COMCTL32 (user/) ----------------------------------------------------------------

// Window classes (window_registry.cpp).
ATOM WINAPI RegisterClassA(const WNDCLASSA* windowClass);

// Windows and the default window procedure (window.cpp).
HWND WINAPI CreateWindowExA(DWORD exStyle, LPCSTR className, LPCSTR windowName, DWORD style, int x,
                            int y, int width, int height, HWND parent, HMENU menu,
                            HINSTANCE instance, LPVOID param);
BOOL WINAPI ShowWindow(HWND window, int command);
BOOL WINAPI DestroyWindow(HWND window);
BOOL WINAPI IsWindow(HWND window);
LRESULT WINAPI DefWindowProcA(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

// Window geometry (window_geometry.cpp).
BOOL WINAPI GetClientRect(HWND window, RECT* rect);
BOOL WINAPI GetWindowRect(HWND window, RECT* rect);
BOOL WINAPI ClientToScreen(HWND window, POINT* point);
// The version in window_metrics.cpp moves only top, by the height of one menu line, and ignores
// exStyle. A child style gets no menu allowance.
BOOL WINAPI AdjustWindowRectEx(RECT* rect, DWORD style, BOOL menu, DWORD exStyle);
// For a top-level window, width and height include the frame; for a child they are the widget's
// own size. Negative sizes become 0.
BOOL WINAPI MoveWindow(HWND window, int x, int y, int width, int height, BOOL repaint);

// Enabling, activation and window data (window_state.cpp).
BOOL WINAPI EnableWindow(HWND window, BOOL enable);
BOOL WINAPI IsWindowEnabled(HWND window);
HWND WINAPI SetActiveWindow(HWND window);
HWND WINAPI GetActiveWindow();
// A 64-bit build keeps handles in LONG_PTR: GetWindowLongA could not return one.
LONG_PTR WINAPI GetWindowLongPtrA(HWND window, int index);

// Window texts (window_text.cpp).
int WINAPI GetWindowTextA(HWND window, LPSTR text, int capacity);
BOOL WINAPI SetWindowTextA(HWND window, LPCSTR text);

// Messages (message_queue.cpp).
BOOL WINAPI GetMessageA(MSG* message, HWND window, UINT first, UINT last);
BOOL WINAPI TranslateMessage(const MSG* message);
LRESULT WINAPI DispatchMessageA(const MSG* message);
void WINAPI PostQuitMessage(int exitCode);
// Runs the window procedure and returns its result, whereas PostMessageA only queues the message
// and returns at once.
LRESULT WINAPI SendMessageA(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
BOOL WINAPI PostMessageA(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
LONG WINAPI GetMessageTime();

// Invalidation and painting (painting.cpp).
BOOL WINAPI InvalidateRect(HWND window, const RECT* rect, BOOL erase);
BOOL WINAPI UpdateWindow(HWND window);
HDC WINAPI BeginPaint(HWND window, PAINTSTRUCT* paint);
// Pairs with BeginPaint, using the same PAINTSTRUCT; a DC from GetDC goes back through ReleaseDC
// instead.
BOOL WINAPI EndPaint(HWND window, const PAINTSTRUCT* paint);
HDC WINAPI GetDC(HWND window);
int WINAPI ReleaseDC(HWND window, HDC dc);

// Menus (menu.cpp).
HMENU WINAPI CreateMenu();
BOOL WINAPI SetMenu(HWND window, HMENU menu);
BOOL WINAPI AppendMenuA(HMENU menu, UINT flags, UINT_PTR id, LPCSTR text);
BOOL WINAPI EnableMenuItem(HMENU menu, UINT id, UINT enable);
BOOL WINAPI DrawMenuBar(HWND window);

// Cursors, icons and the cursor position (cursors_and_icons.cpp).
HICON WINAPI LoadIconA(HINSTANCE instance, LPCSTR name);
HCURSOR WINAPI LoadCursorA(HINSTANCE instance, LPCSTR name);
BOOL WINAPI GetCursorPos(POINT* point);

// Message boxes (message_box.cpp).
int WINAPI MessageBoxA(HWND owner, LPCSTR text, LPCSTR caption, UINT type);

// Modal dialogs from templates (dialog.cpp).
INT_PTR WINAPI DialogBoxIndirectParamA(HINSTANCE instance, const DLGTEMPLATE* dialogTemplate,
                                       HWND owner, DLGPROC dialogProc, LPARAM initParam);
// The result given here is what DialogBoxIndirectParamA returns to its caller.
BOOL WINAPI EndDialog(HWND dialog, INT_PTR result);

// Common controls: registration and the status bar (common_controls.cpp); the
// status bar and tooltip classes themselves are status_bar.cpp and tooltip.cpp.
BOOL WINAPI InitCommonControlsEx(const INITCOMMONCONTROLSEX* controls);
HWND WINAPI CreateStatusWindowA(LONG style, LPCSTR text, HWND parent, UINT id);

// ---- KERNEL32 (kernel/) -------------------------------------------------------------------------

// kernel/code_page.cpp
UINT WINAPI GetACP();
// In Win32 a length of -1 means NUL-terminated text, with the NUL counted in the result, and a
// capacity of 0 asks for the size needed.
int WINAPI MultiByteToWideChar(UINT codePage, DWORD flags, LPCCH text, int length, LPWSTR output,
                               int capacity);

// kernel/last_error.cpp
DWORD WINAPI GetLastError();
void WINAPI SetLastError(DWORD error);

#endif // _WIN32
