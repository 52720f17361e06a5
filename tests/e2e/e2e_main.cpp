// Main of the end-to-end tests: one Xvfb for the run (and on it the window
// manager that the executable names, if any), a Qt client of it so that
// tests can render text exactly as the program does on that server, and the
// executable's own output folder.
#include "tests/e2e/e2e_harness.h"

#include <gtest/gtest.h>

#include <QGuiApplication>

#include <cstdio>
#include <cstdlib>
#include <filesystem>

namespace {

XServer server;

} // namespace

const XServer& TestXServer() {
    return server;
}

std::string OutputPath(const std::string& name) {
    std::filesystem::create_directories(DALVENOR_E2E_OUTPUT_DIR);
    return std::string(DALVENOR_E2E_OUTPUT_DIR) + "/" + name;
}

int main(int argc, char** argv) {
    testing::InitGoogleTest(&argc, argv);
    std::optional<XServer> started = StartXvfb();
    if (!started) {
        std::fprintf(stderr, "e2e: Xvfb did not start\n");
        return 1;
    }
    server = *started;
#ifdef DALVENOR_E2E_WINDOW_MANAGER
    pid_t manager = StartWindowManager(DALVENOR_E2E_WINDOW_MANAGER, server.display,
                                       OutputPath("window-manager.log"));
    if (manager <= 0) {
        std::fprintf(stderr, "e2e: %s did not take the screen\n", DALVENOR_E2E_WINDOW_MANAGER);
        StopXvfb(server);
        return 1;
    }
#endif
    setenv("DISPLAY", server.display.c_str(), 1);
    setenv("QT_QPA_PLATFORM", "xcb", 1);
    int result;
    {
        QGuiApplication application(argc, argv);
        result = RUN_ALL_TESTS();
    }
#ifdef DALVENOR_E2E_WINDOW_MANAGER
    StopWindowManager(manager);
#endif
    StopXvfb(server);
    return result;
}
