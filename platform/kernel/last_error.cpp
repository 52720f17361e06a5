// The calling thread's last error code, as KERNEL32 keeps it.
#include "platform/win32.h"

namespace {
thread_local DWORD lastError = 0;
}

DWORD WINAPI GetLastError() {
    return lastError;
}

void WINAPI SetLastError(DWORD error) {
    lastError = error;
}
