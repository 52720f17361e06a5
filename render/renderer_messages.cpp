// The routine that shows the renderer's error messages.
#include "render/renderer_messages.h"

#include <cstdio>

namespace {

// Messages go through one replaceable routine, at first a fallback that prints the text to
// standard error and answers IDOK.
int WINAPI WriteToStandardError(HWND, LPCSTR text, LPCSTR, UINT) {
    std::fprintf(stderr, "%s\n", text);
    return IDOK;
}

MessageBoxRoutine messageBox = WriteToStandardError;

} // namespace

void SetRendererMessageBox(MessageBoxRoutine routine) {
    // Null restores the fallback, so messageBox can always be called.
    messageBox = routine != nullptr ? routine : WriteToStandardError;
}

int ShowRendererMessage(HWND owner, LPCSTR text, LPCSTR caption, UINT type) {
    return messageBox(owner, text, caption, type);
}
