// The process start of a Win32-shaped program on Qt: owns the QApplication
// for the life of WinMain.
#pragma once

#include "platform/win32.h"

using WinMainRoutine = int (*)(HINSTANCE instance, HINSTANCE previousInstance, LPSTR commandLine,
                               int showCommand);

// Creates the QApplication, calls winMain with the module instance, the
// command line after the program name and SW_SHOWNORMAL, and returns its result.
int RunWinMain(int argc, char** argv, WinMainRoutine winMain);

// The instance handle of the program's one module.
HINSTANCE GetModuleInstance();
