// splitmix64, a seeded generator that gives the same numbers on every
// platform and standard library, for tests whose recorded results depend on
// the cases they draw.
#pragma once

#include <cstdint>

struct SplitMix {
    std::uint64_t state;
    std::uint64_t Next() {
        std::uint64_t z = (state += 0x9E3779B97F4A7C15u);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9u;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBu;
        return z ^ (z >> 31);
    }
    // In [low, high].
    template <typename Integer>
    Integer Between(Integer low, Integer high) {
        return low + static_cast<Integer>(Next() % static_cast<std::uint64_t>(high - low + 1));
    }
};
