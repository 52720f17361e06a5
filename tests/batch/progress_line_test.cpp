// dalvenor-render's progress line, with standard error on a terminal: it
// shows the stage once the work has taken a second (here the reading of
// input that is still coming), and is cleared at the end.
#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <fcntl.h>
#include <filesystem>
#include <poll.h>
#include <pty.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

// Reads what the terminal shows until it holds wanted or the program has
// closed it; false when the deadline passes first.
bool ReadUntil(int terminal, std::string& shown, const std::string& wanted,
               std::chrono::steady_clock::time_point deadline) {
    while (shown.find(wanted) == std::string::npos) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) return false;
        pollfd ready{terminal, POLLIN, 0};
        if (poll(&ready, 1, static_cast<int>(left.count())) <= 0) continue;
        char buffer[256];
        const ssize_t got = read(terminal, buffer, sizeof buffer);
        if (got <= 0) return shown.find(wanted) != std::string::npos; // EIO: closed
        shown.append(buffer, static_cast<std::size_t>(got));
    }
    return true;
}

TEST(ProgressLine, ShowsTheStageOnATerminalAndClearsItAtTheEnd) {
    const fs::path png =
        fs::temp_directory_path() / ("dalvenor-progress-" + std::to_string(getpid()) + ".png");
    int terminal = -1, side = -1;
    ASSERT_EQ(openpty(&terminal, &side, nullptr, nullptr, nullptr), 0);
    int input[2];
    ASSERT_EQ(pipe(input), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        dup2(input[0], STDIN_FILENO);
        dup2(side, STDERR_FILENO);
        close(input[1]);
        close(terminal);
        execl(DALVENOR_RENDER_PATH, DALVENOR_RENDER_PATH, "--data", "-o", png.c_str(),
              static_cast<char*>(nullptr));
        _exit(127);
    }
    close(input[0]);
    close(side);
    const std::string first = "x,y,value\n0,0,1\n1,0,2\n";
    ASSERT_EQ(write(input[1], first.data(), first.size()), static_cast<ssize_t>(first.size()));

    // The input stays open until the line shows: the reading lasts past the second.
    std::string shown;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    EXPECT_TRUE(ReadUntil(terminal, shown, "dalvenor-render: reading...", deadline)) << shown;
    const std::string rest = "0,1,3\n";
    ASSERT_EQ(write(input[1], rest.data(), rest.size()), static_cast<ssize_t>(rest.size()));
    close(input[1]);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ReadUntil(terminal, shown, "\r\033[K\r\033[K", deadline); // everything left
    close(terminal);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << shown;
    EXPECT_TRUE(shown.ends_with("\r\033[K")) << "the line is cleared: " << shown;
    EXPECT_TRUE(fs::exists(png));
    fs::remove(png);
}

// A run that ends within the quiet second leaves the terminal as it was, in
// either mode.
TEST(ProgressLine, ARunWithinTheQuietSecondWritesNothing) {
    const fs::path dir = fs::temp_directory_path() / ("dalvenor-quiet-" + std::to_string(getpid()));
    fs::create_directories(dir);
    const fs::path nodes = dir / "nodes.txt", png = dir / "out.png";
    {
        const std::string text = "10 10 1\n100 10 2\n50 90 3\n";
        std::FILE* file = std::fopen(nodes.c_str(), "w");
        ASSERT_NE(file, nullptr);
        std::fputs(text.c_str(), file);
        std::fclose(file);
    }
    for (const char* mode : {"--data", "--triangles"}) {
        int terminal = -1, side = -1;
        ASSERT_EQ(openpty(&terminal, &side, nullptr, nullptr, nullptr), 0);
        const auto start = std::chrono::steady_clock::now();
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            dup2(side, STDERR_FILENO);
            dup2(open("/dev/null", O_WRONLY), STDOUT_FILENO); // the triangle table
            close(terminal);
            execl(DALVENOR_RENDER_PATH, DALVENOR_RENDER_PATH, mode, "-o", png.c_str(),
                  nodes.c_str(), static_cast<char*>(nullptr));
            _exit(127);
        }
        close(side);
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        const auto took = std::chrono::steady_clock::now() - start;
        std::string shown;
        // All it wrote, up to the terminal's closing.
        ReadUntil(terminal, shown, "\x04", start + std::chrono::seconds(60));
        close(terminal);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << mode << shown;
        if (took >= std::chrono::seconds(1)) {
            fs::remove_all(dir);
            GTEST_SKIP() << "the run itself took a second";
        }
        EXPECT_EQ(shown, "") << mode;
        EXPECT_TRUE(fs::exists(png));
        fs::remove(png);
    }
    fs::remove_all(dir);
}

} // namespace
