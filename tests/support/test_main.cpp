// GoogleTest main for tests that use the window layer: one QApplication on
// Qt's offscreen platform for the whole run.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCursor>
#include <QScreen>

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("QT_ENABLE_HIGHDPI_SCALING", "0");
    QApplication application(argc, argv);
    QApplication::setQuitOnLastWindowClosed(false);
    // The pointer rests off the test windows, which open at the screen's
    // top-left: a window shown under it would be told of the pointer coming in.
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    QCursor::setPos(screen.bottomRight());
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
