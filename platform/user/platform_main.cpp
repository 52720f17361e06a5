// Process start: Qt first, then the program's WinMain.
#include "platform/user/platform_main.h"

#include <QApplication>

#include <string>

namespace {

char moduleImage;

} // namespace

HINSTANCE GetModuleInstance() {
    return reinterpret_cast<HINSTANCE>(&moduleImage);
}

int RunWinMain(int argc, char** argv, WinMainRoutine winMain) {
    // Client pixels are device pixels: a scale factor would stretch the surface.
    if (qEnvironmentVariableIsEmpty("QT_ENABLE_HIGHDPI_SCALING")) {
        qputenv("QT_ENABLE_HIGHDPI_SCALING", "0");
    }
    QApplication application(argc, argv);
    // Windows close through their window procedure, never by Qt's own choice.
    QApplication::setQuitOnLastWindowClosed(false);
    std::string commandLine;
    for (int k = 1; k < argc; ++k) {
        if (k > 1) commandLine += ' ';
        commandLine += argv[k];
    }
    return winMain(GetModuleInstance(), nullptr, commandLine.data(), SW_SHOWNORMAL);
}
