// The handle set against std::set over a long random run of insertions and
// erasures, with addresses close together so that probe chains collide,
// wrap around the table's end and shrink by erasure.
#include "platform/gdi/handle_set.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <set>
#include <vector>

namespace {

TEST(HandleSet, AgreesWithAnOrderedSetThroughGrowthAndErasure) {
    std::vector<std::uint64_t> storage(4096);
    std::mt19937 random(14);
    std::uniform_int_distribution<std::size_t> pick(0, storage.size() - 1);
    HandleSet set{};
    std::set<const void*> reference;
    for (int step = 0; step < 200000; ++step) {
        const void* handle = &storage[pick(random)];
        const bool present = reference.count(handle) != 0;
        ASSERT_EQ(ContainsHandle(set, handle), present) << "step " << step;
        // Grow to 500 entries, just under half of 1,024 slots, then hover there.
        if (!present && reference.size() < 500) {
            InsertHandle(set, handle);
            reference.insert(handle);
        } else if (present) {
            EraseHandle(set, handle);
            reference.erase(handle);
        }
    }
    for (const std::uint64_t& slot : storage)
        EXPECT_EQ(ContainsHandle(set, &slot), reference.count(&slot) != 0);
    EXPECT_EQ(set.count, reference.size());
}

} // namespace
