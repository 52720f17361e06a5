// The back buffer, the drawing set-up and the client area's picture.
#include "shell/client_area.h"

#include "common/words.h"
#include "shell/node_marks.h"
#include "state/app_state.h"

// Keeps the picture in a memory DC held by appState, so a repaint copies pixels instead of
// composing again. SetUpDrawing blackens the buffer and resets the counts, DrawClientArea copies
// it out under the node overlay, and DeleteBackBuffer releases it. Another set-up overwrites the
// handle, so the old buffer must be deleted first.
bool SetUpDrawing(HDC reference, int clientWidth, int clientHeight) {
    AppState& s = appState;
    s.clientRect = {0, 0, clientWidth, clientHeight};
    s.backBuffer = CreateCompatibleDC(reference);
    const HBITMAP bitmap = CreateCompatibleBitmap(reference, clientWidth, clientHeight);
    if (bitmap == nullptr) {
        DeleteDC(s.backBuffer);
        s.backBuffer = nullptr;
        return false;
    }
    SelectObject(s.backBuffer, bitmap);
    HBRUSH black = CreateSolidBrush(MakeColour(0, 0, 0));
    FillRect(s.backBuffer, &s.clientRect, black);
    DeleteObject(black);

    // World coordinates are client pixels: the renderer's mapping is the identity.
    s.worldLeft = 0.0f;
    s.worldRight = static_cast<float>(clientWidth);
    s.worldBottom = static_cast<float>(clientHeight);
    s.worldTop = 0.0f;
    s.viewRect = {0, 0, clientWidth, clientHeight};
    s.levelCount = kLevelCapacity;
    // The state's array is one-based, the table zero-based: level 1 takes entry 0, level 7 entry
    // 6.
    for (int k = 1; k <= kLevelCapacity; ++k) s.levelColours[k] = kLevelColours[k - 1];
    s.nodeCount = 0;
    s.triangleCount = 0;
    return true;
}

void DrawClientArea(HDC dc) {
    const AppState& s = appState;
    BitBlt(dc, 0, 0, s.clientRect.right, s.clientRect.bottom, s.backBuffer, 0, 0, SRCCOPY);
    DrawPaintOverlay(dc);
}

void DeleteBackBuffer() {
    AppState& s = appState;
    if (s.backBuffer == nullptr) return;
    // The bitmap's handle is stored nowhere else, so it is read before the DC goes; a bitmap still
    // selected into a DC cannot be deleted.
    const HGDIOBJ bitmap = GetCurrentObject(s.backBuffer, OBJ_BITMAP);
    DeleteDC(s.backBuffer);
    DeleteObject(bitmap);
    s.backBuffer = nullptr;
}
