// The status bar class that InitCommonControlsEx registers.
#pragma once

#include "platform/user/window_registry.h"

WindowClass StatusBarClass();
