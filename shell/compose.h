// The one menu command: triangulate, list, spread the levels, render, mark.
#pragma once

#include "platform/win32.h"

void ComposeAndDrawMesh(HWND hwnd);
