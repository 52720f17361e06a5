// The progress line, drawn by a thread of its own from the stage and step
// counts that the work publishes.
#include "batch/progress_line.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <mutex>
#include <system_error>
#include <thread>
#include <unistd.h>

namespace {

using Clock = std::chrono::steady_clock;

// Work that ends within this time leaves the terminal untouched, as RunDrawer then returns before
// its first DrawLine.
constexpr auto kQuietTime = std::chrono::seconds(1);
constexpr auto kRedrawTime = std::chrono::milliseconds(100);

struct ProgressState {
    std::atomic<const char*> stage{""};
    std::atomic<std::int64_t> total{0};
    std::atomic<std::int64_t> done{0};
    std::mutex mutex;
    std::condition_variable wake;
    bool ending = false;
    // Set by the drawer thread and read by EndProgressLine only after the join, so the read needs
    // no lock.
    bool drawn = false;
    std::thread drawer;
    void (*watch)(const char*) = nullptr;
};

ProgressState progress;

void DrawLine() {
    // The total is read before the count, the reverse of the order in which SetProgressStage
    // stores them. The percentage rounds down: 2 of 3 steps give 200 / 3 = 66.
    const std::int64_t total = progress.total, done = progress.done;
    if (total > 0)
        std::fprintf(stderr, "\rdalvenor-render: %s %lld%%\033[K", progress.stage.load(),
                     static_cast<long long>(done * 100 / total));
    else
        std::fprintf(stderr, "\rdalvenor-render: %s...\033[K", progress.stage.load());
    std::fflush(stderr);
    progress.drawn = true;
}

void RunDrawer(Clock::time_point start) {
    // The lock is held while drawing and released only inside the waits, so once EndProgressLine
    // has set ending no further line is drawn.
    std::unique_lock lock(progress.mutex);
    if (progress.wake.wait_until(lock, start + kQuietTime, [] { return progress.ending; })) return;
    while (true) {
        DrawLine();
        if (progress.wake.wait_for(lock, kRedrawTime, [] { return progress.ending; })) return;
    }
}

} // namespace

void StartProgressLine() {
    if (isatty(STDERR_FILENO) == 0) return;
    try {
        progress.drawer = std::thread(RunDrawer, Clock::now());
    } catch (const std::system_error&) {}
}

void SetProgressStage(const char* stage, std::int64_t total) {
    // The count drops to 0 before the new total appears, so DrawLine cannot divide an old count by
    // a newer total: 500 steps left over against a total of 10 would show 5000%.
    progress.done = 0;
    progress.total = total;
    // Only the pointer is kept, so the text must outlive its display, as a string literal does.
    progress.stage = stage;
    if (progress.watch != nullptr) progress.watch(stage);
}

void WatchProgressStages(void (*watch)(const char* stage)) {
    progress.watch = watch;
}

void AdvanceProgress() {
    progress.done.fetch_add(1, std::memory_order_relaxed);
}

void EndProgressLine() {
    // Nothing to stop when no thread was started, or when an earlier call has already joined it.
    if (!progress.drawer.joinable()) return;
    {
        const std::lock_guard lock(progress.mutex);
        progress.ending = true;
    }
    progress.wake.notify_one();
    progress.drawer.join();
    if (progress.drawn) std::fputs("\r\033[K", stderr);
}
