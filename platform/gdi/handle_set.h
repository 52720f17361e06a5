// A set of handle addresses with constant-time look-up and no allocation per
// entry: open addressing with linear probing in a power-of-two table.
#pragma once

#include <cstddef>
#include <vector>

// At most half the slots are used; an erase moves the later entries of its
// probe chain back, so no slot is ever marked deleted and a look-up stops at
// the first empty slot.
struct HandleSet {
    std::vector<const void*> slots;
    std::size_t count;
};

bool ContainsHandle(const HandleSet& set, const void* handle);

// handle is not null and not in the set yet.
void InsertHandle(HandleSet& set, const void* handle);

void EraseHandle(HandleSet& set, const void* handle);
