// What the tests of dalvenor-render as a process share: a folder of its own
// for each test, and commands run through the shell with their standard
// output, standard error and exit code caught.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

// The bytes of the file at path; empty when there is none.
inline std::string Slurp(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

struct ProcessResult {
    int exitCode; // -1 when the shell did not exit
    std::string out;
    std::string err;
};

// Each test runs in a folder of its own, made before it and removed after.
class RenderRunTest : public ::testing::Test {
  protected:
    std::filesystem::path dir =
        std::filesystem::temp_directory_path() /
        ("dalvenor-" + std::to_string(getpid()) + "-" +
         ::testing::UnitTest::GetInstance()->current_test_info()->test_suite_name() + "-" +
         ::testing::UnitTest::GetInstance()->current_test_info()->name());

    void SetUp() override { std::filesystem::create_directories(dir); }
    void TearDown() override { std::filesystem::remove_all(dir); }

    // Runs command through the shell, its standard output and error into
    // files of dir.
    ProcessResult Shell(const std::string& command) const {
        const std::filesystem::path out = dir / "out.txt", err = dir / "err.txt";
        const int status =
            std::system((command + " > " + out.string() + " 2> " + err.string()).c_str());
        return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, Slurp(out), Slurp(err)};
    }
};
