// The one line on standard error per kind of refused call.
#include "platform/kernel/refused_call.h"

#include <cstdio>
#include <mutex>
#include <set>
#include <string>
#include <tuple>

void ReportRefusedCall(const char* call, const char* argument, std::int64_t value) {
    static std::mutex mutex;
    static std::set<std::tuple<std::string, std::string, std::int64_t>> reported;
    // Held until the line is written, so that threads neither change the set at once nor both
    // report the same refusal.
    std::lock_guard lock(mutex);
    if (!reported.emplace(call, argument, value).second) return;
    // The mask keeps the low 32 bits: -1 prints as -1 (0xffffffff).
    std::fprintf(stderr, "%s refused: %s %lld (0x%x) is not implemented\n", call, argument,
                 static_cast<long long>(value), static_cast<unsigned>(value & 0xFFFFFFFF));
}
