// The one instance of the process-wide record.
#include "shell/app_state.h"

AppState appState;
