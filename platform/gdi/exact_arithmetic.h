// Exact integer stepping that the rasterizers share: 128-bit integers, floor
// division, and walks of floor(n / d) as n grows by a fixed step.
#pragma once

#include <cstdint>

using Int128 = __int128;

// Floor division for a positive divisor.
template <typename Int>
constexpr Int FloorDivide(Int numerator, Int divisor) {
    Int quotient = numerator / divisor;
    return quotient - (numerator % divisor < 0 ? 1 : 0);
}

// floor((high 2^64 + low) / divisor) for high < divisor, where the quotient
// fits 64 bits: one divq on x86-64 instead of the library's 128-bit division.
inline std::uint64_t DivideNarrow(std::uint64_t high, std::uint64_t low, std::uint64_t divisor) {
#if defined(__x86_64__)
    std::uint64_t quotient, remainder;
    asm("divq %4" : "=a"(quotient), "=d"(remainder) : "a"(low), "d"(high), "rm"(divisor));
    return quotient;
#else
    return static_cast<std::uint64_t>(((static_cast<unsigned __int128>(high) << 64) | low) /
                                      divisor);
#endif
}

// Walks floor(n / d) as n grows by a fixed step, with the remainder kept in [0, d).
template <typename Int>
struct RationalWalk {
    Int quotient;
    Int remainder;
    Int stepQuotient;
    Int stepRemainder;
    Int divisor;
};

template <typename Int>
RationalWalk<Int> StartRationalWalk(Int128 numerator, Int128 step, Int128 divisor) {
    // 64-bit division where it suffices: the 128-bit one is a library call.
    constexpr Int128 kLimit = Int128{1} << 62;
    if (numerator > -kLimit && numerator < kLimit && step > -kLimit && step < kLimit &&
        divisor < kLimit) {
        auto n = static_cast<std::int64_t>(numerator), s = static_cast<std::int64_t>(step),
             d = static_cast<std::int64_t>(divisor);
        // A walk mostly starts at its first row, where n is 0.
        std::int64_t quotient = n == 0 ? 0 : FloorDivide(n, d), stepQuotient = FloorDivide(s, d);
        return {static_cast<Int>(quotient), static_cast<Int>(n - quotient * d),
                static_cast<Int>(stepQuotient), static_cast<Int>(s - stepQuotient * d),
                static_cast<Int>(d)};
    }
    Int128 quotient = FloorDivide(numerator, divisor);
    Int128 stepQuotient = FloorDivide(step, divisor);
    return {static_cast<Int>(quotient), static_cast<Int>(numerator - quotient * divisor),
            static_cast<Int>(stepQuotient), static_cast<Int>(step - stepQuotient * divisor),
            static_cast<Int>(divisor)};
}

// Branch-free: the carry is taken from the sign of the remainder less the divisor.
template <typename Int>
inline void StepRationalWalk(RationalWalk<Int>& walk) {
    walk.remainder += walk.stepRemainder - walk.divisor;
    Int below = walk.remainder >> (sizeof(Int) * 8 - 1);
    walk.remainder += walk.divisor & below;
    walk.quotient += walk.stepQuotient + 1 + below;
}

template <typename Int>
constexpr Int CeilOfWalk(const RationalWalk<Int>& walk) {
    return walk.quotient + (walk.remainder != 0 ? 1 : 0);
}

// Walks ceil(n / d) as n grows by a fixed step q d + r with r in [0, d), with
// the slack ceil(n / d) d - n kept in [0, d): a step adds q, or q + 1 where
// the slack falls below r.
template <typename Int>
struct CeilingWalk {
    Int ceiling;
    Int slack;
    Int stepQuotient;
    Int stepRemainder;
    Int divisor;
};

template <typename Int>
constexpr CeilingWalk<Int> CeilingWalkOf(const RationalWalk<Int>& walk) {
    const bool exact = walk.remainder == 0;
    return {walk.quotient + (exact ? 0 : 1), exact ? 0 : walk.divisor - walk.remainder,
            walk.stepQuotient, walk.stepRemainder, walk.divisor};
}

// Branch-free like StepRationalWalk; returns -1 where the ceiling gained the extra 1, else 0.
template <typename Int>
inline Int StepCeilingWalk(CeilingWalk<Int>& walk) {
    walk.slack -= walk.stepRemainder;
    const Int below = walk.slack >> (sizeof(Int) * 8 - 1);
    walk.slack += walk.divisor & below;
    walk.ceiling += walk.stepQuotient - below;
    return below;
}
