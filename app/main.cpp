// The process entry: start the platform and run WinMain. On x86-64 double
// arithmetic is SSE2 with a 53-bit significand already, so the floating-point
// unit needs no setting here.
#include "platform/user/platform_main.h"
#include "shell/win_main.h"

int main(int argc, char** argv) {
    return RunWinMain(argc, argv, WinMain);
}
