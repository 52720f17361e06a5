// Process start: Qt first, then the program's WinMain.
#include "platform/user/platform_main.h"

#include <QApplication>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

char moduleImage;

// A message that Qt gave while the application was being made, kept with
// copies of its context's texts.
struct HeldMessage {
    QtMsgType type;
    QByteArray file, function, category;
    int line;
    QString text;
};

std::vector<HeldMessage> heldMessages;
std::string programName;

// Qt ends a process whose platform cannot start (no display) with a fatal
// message and an abort. Until the application stands, its messages wait, so
// that such a start says one line of its own and exits with 1.
void HoldStartMessage(QtMsgType type, const QMessageLogContext& context, const QString& text) {
    if (type != QtFatalMsg) {
        heldMessages.push_back(
            {type, context.file, context.function, context.category, context.line, text});
        return;
    }
    const char* display = std::getenv("DISPLAY");
    if (display == nullptr || *display == '\0') {
        std::fprintf(stderr,
                     "%s: cannot open a display: DISPLAY is not set; the program needs an X or "
                     "Wayland session\n",
                     programName.c_str());
    } else {
        std::fprintf(stderr,
                     "%s: cannot open the display \"%s\" that DISPLAY names; the program needs "
                     "an X or Wayland session\n",
                     programName.c_str(), display);
    }
    // The half-made application cannot be taken down in order.
    std::_Exit(1);
}

void ReleaseStartMessages(QtMessageHandler previous) {
    qInstallMessageHandler(previous);
    for (const HeldMessage& m : heldMessages) {
        const QMessageLogContext context(m.file.constData(), m.line, m.function.constData(),
                                         m.category.constData());
        qt_message_output(m.type, context, m.text);
    }
    heldMessages.clear();
}

} // namespace

HINSTANCE GetModuleInstance() {
    return reinterpret_cast<HINSTANCE>(&moduleImage);
}

int RunWinMain(int argc, char** argv, WinMainRoutine winMain) {
    // Client pixels are device pixels: a scale factor would stretch the surface.
    if (qEnvironmentVariableIsEmpty("QT_ENABLE_HIGHDPI_SCALING")) {
        qputenv("QT_ENABLE_HIGHDPI_SCALING", "0");
    }
    // GetMessageA sleeps in Qt's dispatcher until an event comes. Qt's GLib
    // dispatcher for X can lose the wake-up of an X event (a close request
    // that comes alone): its X source counts as ready only by the flag that
    // the posted-event source sets, and when that source is ready for events
    // already posted it takes the reader thread's wake-up for its own, so the
    // loop sleeps again with the event queued. Qt's own dispatcher keeps
    // wake-ups in an eventfd and reads X events after each one.
    qputenv("QT_NO_GLIB", "1");
    const std::string path = argc > 0 ? argv[0] : "dalvenor";
    programName = path.substr(path.find_last_of('/') + 1);
    const QtMessageHandler previous = qInstallMessageHandler(HoldStartMessage);
    QApplication application(argc, argv);
    ReleaseStartMessages(previous);
    // Windows close through their window procedure, never by Qt's own choice.
    QApplication::setQuitOnLastWindowClosed(false);
    std::string commandLine;
    for (int k = 1; k < argc; ++k) {
        if (k > 1) commandLine += ' ';
        commandLine += argv[k];
    }
    return winMain(GetModuleInstance(), nullptr, commandLine.data(), SW_SHOWNORMAL);
}
