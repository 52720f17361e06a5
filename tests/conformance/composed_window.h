// The main window's client picture for given nodes, drawn the way the program
// draws it: the compose command into the back buffer, then the paint's node
// markers and mesh outline over it.
#pragma once

#include "platform/win32.h"

#include <span>

struct PlacedNode {
    int x;
    int y;
    float value;
};

// Sets appState up as the window's creation does for a client area of width
// by height, places the nodes, composes into dc and draws the overlay there.
void DrawComposedClient(HDC dc, std::span<const PlacedNode> nodes, int width, int height);
