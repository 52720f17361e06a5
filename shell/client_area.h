// The drawing core of the main window's client area: the back buffer and the
// drawing set-up behind it, and the picture drawn from them. It needs the
// drawing layer only, so the batch renderer draws without windows.
#pragma once

#include "platform/win32.h"
#include "render/render_types.h"
#include "state/app_state.h"

// The levels' colours, level 1 (the lowest value) first; 8-bit colours in the high byte.
inline constexpr LevelColour kLevelColours[kLevelCapacity] = {
    {0xFF00, 0x0000, 0x0000, 0}, {0xFF00, 0x6000, 0x6000, 0}, {0x0000, 0x0000, 0xFF00, 0},
    {0x6000, 0x6000, 0xFF00, 0}, {0xFF00, 0x0000, 0xFF00, 0}, {0xFF00, 0xFF00, 0x0000, 0},
    {0x0000, 0xFF00, 0xFF00, 0},
};

// Makes appState.backBuffer a memory DC, compatible with reference (null:
// the screen), holding a black clientWidth by clientHeight bitmap; sets
// clientRect to that size, world coordinates to client pixels, the seven
// levels and their colours, and no nodes or triangles. Returns false, with
// no back buffer, when the bitmap cannot be made.
bool SetUpDrawing(HDC reference, int clientWidth, int clientHeight);

// The window's paint on dc: the whole back buffer, then the overlay.
void DrawClientArea(HDC dc);

// Deletes the back buffer and its bitmap; the window keeps them to the end of
// the process, a caller that draws more than once releases them.
void DeleteBackBuffer();
