// A child process in which starting a thread is fatal or fails: a seccomp
// filter kills it at its first clone or clone3, the calls behind every new
// thread, so that a test can show that some work starts no thread of its
// own; or makes them fail with EAGAIN, as when a process reaches its limit
// of threads or memory, so that a test can show that the work goes on
// without them.
#pragma once

#include <linux/filter.h>
#include <linux/seccomp.h>
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstddef>

// The exit code of a child that could not set the filter up.
constexpr int kNoThreadsUnavailable = 125;

enum class ThreadStart {
    kFatal,   // the child is killed by SIGSYS
    kRefused, // the call fails with EAGAIN: std::thread throws std::system_error
};

// Runs body() (which returns an exit code, or does not return, as exec does)
// in a forked child under the filter, and returns the child's wait status:
// with kFatal, killed by SIGSYS when it started a thread. The filter holds across exec;
// sanitizers' leak checks, which stop the world on a thread, must be off in
// a program run so.
template <typename Body>
int RunWithoutThreads(Body body, ThreadStart start = ThreadStart::kFatal) {
    const pid_t child = fork();
    if (child == 0) {
        sock_filter filter[] = {
            BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, nr)),
            BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, __NR_clone, 2, 0),
            BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, __NR_clone3, 1, 0),
            BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
            BPF_STMT(BPF_RET | BPF_K, start == ThreadStart::kFatal
                                          ? SECCOMP_RET_KILL_PROCESS
                                          : SECCOMP_RET_ERRNO | (EAGAIN & SECCOMP_RET_DATA)),
        };
        const sock_fprog program{sizeof filter / sizeof filter[0], filter};
        if (prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) != 0 ||
            prctl(PR_SET_SECCOMP, SECCOMP_MODE_FILTER, &program) != 0)
            _exit(kNoThreadsUnavailable);
        // _exit: no exit handlers of the parent's, no leak check.
        _exit(body());
    }
    int status = -1;
    if (child > 0) waitpid(child, &status, 0);
    return status;
}
