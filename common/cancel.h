// Stopping long work from outside: the thread that runs the work installs a
// flag (CancelScope); another thread raises it (on Ctrl-C, say); the work
// polls CancelRequested at safe points (between stages, every few thousand
// steps of a long loop) and stops there. Work that stops early returns
// normally, releases what it made, and leaves its results unspecified: the
// one who raised the flag throws them away. A thread the work starts sees
// the flag only through a scope of its own (CancelScope(CurrentCancelFlag())).
#pragma once

#include <atomic>

using CancelFlag = std::atomic<bool>;

namespace cancel_detail {
inline thread_local const CancelFlag* installed = nullptr;
} // namespace cancel_detail

// The calling thread's flag, or null when none is installed.
inline const CancelFlag* CurrentCancelFlag() {
    return cancel_detail::installed;
}

// Whether the calling thread's flag is raised; false without one.
inline bool CancelRequested() {
    const CancelFlag* flag = cancel_detail::installed;
    return flag != nullptr && flag->load(std::memory_order_relaxed);
}

// Installs flag (may be null) for the calling thread while it lives, and
// restores the one before.
class CancelScope {
  public:
    explicit CancelScope(const CancelFlag* flag) : before_(cancel_detail::installed) {
        cancel_detail::installed = flag;
    }
    ~CancelScope() { cancel_detail::installed = before_; }
    CancelScope(const CancelScope&) = delete;
    CancelScope& operator=(const CancelScope&) = delete;

  private:
    const CancelFlag* before_;
};
