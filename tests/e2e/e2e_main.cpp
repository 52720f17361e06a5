// Main of the end-to-end tests: one Xvfb for the run, and a Qt client of it
// so that tests can render text exactly as the program does on that server.
#include "tests/e2e/e2e_harness.h"

#include <gtest/gtest.h>

#include <QGuiApplication>

#include <cstdio>
#include <cstdlib>

namespace {

XServer server;

} // namespace

const XServer& TestXServer() {
    return server;
}

int main(int argc, char** argv) {
    testing::InitGoogleTest(&argc, argv);
    std::optional<XServer> started = StartXvfb();
    if (!started) {
        std::fprintf(stderr, "e2e: Xvfb did not start\n");
        return 1;
    }
    server = *started;
    setenv("DISPLAY", server.display.c_str(), 1);
    setenv("QT_QPA_PLATFORM", "xcb", 1);
    int result;
    {
        QGuiApplication application(argc, argv);
        result = RUN_ALL_TESTS();
    }
    StopXvfb(server);
    return result;
}
