// dalvenor-render's input under a memory limit far below what an endless or
// huge input would take: the window mode reads no more than its bound, the
// data mode reads block by block and names the memory it runs out of; both
// end with a message and exit code 1, and write no file.
#include <gtest/gtest.h>

#include "tests/batch/render_run.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

namespace fs = std::filesystem;

// The sanitizers reserve terabytes of address space at the start.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
constexpr bool kSanitized = true;
#else
constexpr bool kSanitized = false;
#endif

// A limit that a small run keeps within and the inputs below overrun many times.
constexpr long kAddressSpace = 128l << 20; // [bytes]

class RenderInput : public RenderRunTest {
  protected:
    fs::path png = dir / "out.png";

    void SetUp() override {
        if (kSanitized) GTEST_SKIP() << "a sanitized program does not start under a memory limit";
        RenderRunTest::SetUp();
    }

    // Runs the program on input (a shell redirection or pipe around it) with
    // the address space limited; its exit code, and its standard error in err.
    int RenderLimited(const std::string& input, const std::string& options, std::string& err) {
        const ProcessResult run =
            Shell(input + " prlimit --as=" + std::to_string(kAddressSpace) + " " +
                  DALVENOR_RENDER_PATH + " " + options + " -o " + png.string());
        err = run.err;
        return run.exitCode;
    }
};

TEST_F(RenderInput, ASmallRunKeepsWithinTheLimit) {
    const fs::path nodes = dir / "nodes.txt";
    std::ofstream(nodes) << "10 10 1\n100 10 2\n50 90 3\n";
    for (const char* mode : {"", "--data --threads 1"}) {
        std::string err;
        EXPECT_EQ(RenderLimited("", std::string(mode) + " " + nodes.string(), err), 0) << err;
        EXPECT_TRUE(fs::exists(png)) << mode;
        fs::remove(png);
    }
}

TEST_F(RenderInput, AnEndlessInputEndsWithTheBoundsMessage) {
    const struct {
        const char* options;
        const char* message;
    } cases[] = {
        {"/dev/zero", "dalvenor-render: /dev/zero, line 1: the input goes on past 1 MiB, far more "
                      "than 30 nodes need (--data reads any number)\n"},
        {"--data /dev/zero", "dalvenor-render: /dev/zero, line 1: longer than 1 MiB, more than any "
                             "node's line needs\n"},
    };
    for (const auto& c : cases) {
        std::string err;
        EXPECT_EQ(RenderLimited("", c.options, err), 1) << c.options;
        EXPECT_EQ(err, c.message);
        EXPECT_FALSE(fs::exists(png));
    }
}

// 240 MB of input, held as text, would overrun the limit; read block by
// block it keeps within it.
TEST_F(RenderInput, TheDataModeHoldsNoMoreThanABlockOfText) {
    std::string err;
    EXPECT_EQ(RenderLimited("(echo \"0 0 1\"; yes \"# a comment\" | head -n 20000000; echo \"1 0 "
                            "2\"; echo \"0 1 3\") |",
                            "--data --threads 1 -", err),
              0)
        << err;
    EXPECT_TRUE(fs::exists(png));
}

// Ten million nodes take 280 MB as they are read, before any mesh.
TEST_F(RenderInput, RunningOutOfMemoryInTheDataModeIsAMessage) {
    std::string err;
    EXPECT_EQ(RenderLimited("yes \"1 2 3\" | head -n 10000000 |", "--data -", err), 1);
    const std::string start = "dalvenor-render: standard input: not enough memory for ";
    EXPECT_TRUE(err.starts_with(start) && err.ends_with(" nodes\n")) << err;
    // As many nodes as were read before.
    EXPECT_GT(std::atol(err.c_str() + std::min(start.size(), err.size())), 0) << err;
    EXPECT_FALSE(fs::exists(png));
}

} // namespace
