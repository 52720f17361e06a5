// The one instance of the process-wide record.
#include "state/app_state.h"

AppState appState;
