// The common-control classes that InitCommonControlsEx registers.
#pragma once

#include "platform/user/window_registry.h"

WindowClass StatusBarClass();
WindowClass TooltipClass();
