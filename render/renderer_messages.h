// Where the renderer's error messages go. The renderer asks with the
// arguments of MessageBoxA; the program's window installs MessageBoxA itself,
// a process without windows keeps the initial routine.
#pragma once

#include "platform/win32.h"

using MessageBoxRoutine = int(WINAPI*)(HWND owner, LPCSTR text, LPCSTR caption, UINT type);

// Routes every later message to routine, for the whole process; null
// restores the initial routine, which writes the text and a newline to
// standard error and returns IDOK.
void SetRendererMessageBox(MessageBoxRoutine routine);

// Hands the message to the routine in place and returns its result.
int ShowRendererMessage(HWND owner, LPCSTR text, LPCSTR caption, UINT type);
