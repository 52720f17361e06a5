// The value dialog of a new node: reads one real number, stores it as the
// node's value and registers the node's tooltip.
#pragma once

#include "platform/win32.h"

// Works on the node appState.nodeCount; run through RunInMemoryDialog.
INT_PTR CALLBACK ValueDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
