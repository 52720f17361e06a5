// OrderMeshSpatially: the nodes' places on a Hilbert curve, a stable radix
// sort of the nodes by place and a counting sort of the triangles by corner.
#include "mesh/mesh_order.h"

#include <algorithm>
#include <bit>
#include <memory>
#include <utility>

namespace {

// The curve's cells: the grid's top 16 bits on each axis; the grid's far
// edge (kGridSpan itself) joins the last cell.
constexpr int kCellShift = std::countr_zero(static_cast<std::uint32_t>(kGridSpan)) - 16;
constexpr std::uint32_t kLastCell = (1u << 16) - 1;

// One level of the curve in a cell seen through its orientation s (bit 0: x
// and y swapped, bit 1: both mirrored; the two commute, so they compose by
// xor): the quadrant's place 0..3 along (0, 0) -> (0, 1) -> (1, 1) -> (1, 0),
// and s turned to the quadrant's own orientation (the first quadrant
// swapped, the last swapped and mirrored).
constexpr std::uint32_t HilbertLevel(std::uint32_t& s, std::uint32_t bx, std::uint32_t by) {
    if (s & 1) std::swap(bx, by);
    if (s & 2) bx ^= 1, by ^= 1;
    const std::uint32_t place = bx ? 3 - by : by;
    s ^= place == 0 ? 1 : place == 3 ? 3 : 0;
    return place;
}

// Four levels at once: entry (s << 8 | x nibble << 4 | y nibble) holds the
// eight bits of place and, above them, the orientation after them.
constexpr std::array<std::uint16_t, 1024> kFourLevels = [] {
    std::array<std::uint16_t, 1024> table{};
    for (std::uint32_t entry = 0; entry < 1024; ++entry) {
        std::uint32_t s = entry >> 8, place = 0;
        for (int bit = 3; bit >= 0; --bit)
            place = place << 2 | HilbertLevel(s, entry >> (4 + bit) & 1, entry >> bit & 1);
        table[entry] = static_cast<std::uint16_t>(s << 8 | place);
    }
    return table;
}();

// The place of cell (x, y) (below 2^16 each) on the curve through 2^16 by
// 2^16 cells.
constexpr std::uint32_t HilbertPlace(std::uint32_t x, std::uint32_t y) {
    std::uint32_t s = 0, place = 0;
    for (int shift = 12; shift >= 0; shift -= 4) {
        const std::uint32_t step = kFourLevels[s << 8 | (x >> shift & 15) << 4 | (y >> shift & 15)];
        place = place << 8 | (step & 255);
        s = step >> 8;
    }
    return place;
}

// The first 1024 places fill the lower-left 32 by 32 cells, consecutive
// ones neighbours, across a nibble's border too.
static_assert([] {
    std::array<std::uint32_t, 1024> cellAt{};
    for (std::uint32_t x = 0; x < 32; ++x) {
        for (std::uint32_t y = 0; y < 32; ++y) {
            const std::uint32_t place = HilbertPlace(x, y);
            if (place >= 1024) return false;
            cellAt[place] = x << 5 | y;
        }
    }
    for (std::uint32_t k = 1; k < 1024; ++k) {
        const std::uint32_t a = cellAt[k - 1], b = cellAt[k];
        const std::uint32_t dx = (a >> 5) > (b >> 5) ? (a >> 5) - (b >> 5) : (b >> 5) - (a >> 5);
        const std::uint32_t dy = (a & 31) > (b & 31) ? (a & 31) - (b & 31) : (b & 31) - (a & 31);
        if (dx + dy != 1) return false;
    }
    return true;
}());

// The place << 32 | index of each node (indices below 2^32), sorted: four
// passes of a stable radix sort over the place, a byte each from the lowest,
// between the keys and spare, so that they end in keys. Digits of a byte
// scatter to few enough places at once to stay in the caches; 11 bits in
// three passes took longer at a million nodes.
void SortByPlace(std::uint64_t* keys, std::uint64_t* spare, std::size_t count) {
    constexpr int kDigitBits = 8, kDigits = 4;
    constexpr std::uint64_t kMask = (1u << kDigitBits) - 1;
    std::array<std::array<std::uint32_t, kMask + 1>, kDigits> start{};
    for (std::size_t k = 0; k < count; ++k)
        for (int d = 0; d < kDigits; ++d) ++start[d][keys[k] >> (32 + kDigitBits * d) & kMask];
    for (int d = 0; d < kDigits; ++d) {
        std::uint32_t* bucket = start[d].data();
        for (std::uint32_t b = 0, sum = 0; b <= kMask; ++b) sum += std::exchange(bucket[b], sum);
        const int shift = 32 + kDigitBits * d;
        for (std::size_t k = 0; k < count; ++k) {
            const std::uint64_t key = keys[k];
            spare[bucket[key >> shift & kMask]++] = key;
        }
        std::swap(keys, spare);
    }
}

// Free of branches, which mispredict on every other triangle: the lesser
// of a and b is b + min(a - b, 0), and (a - b) >> 31 is all ones when a - b
// is negative (indices are below 2^31, so a - b fits).
std::int32_t Lesser(std::int32_t a, std::int32_t b) {
    const std::int32_t d = a - b;
    return b + (d & d >> 31);
}
std::int32_t SmallestCorner(const std::array<std::int32_t, 3>& t) {
    return Lesser(t[0], Lesser(t[1], t[2]));
}

} // namespace

void OrderMeshSpatially(std::span<GridPoint> nodes,
                        std::span<std::array<std::int32_t, 3>> triangles,
                        std::vector<std::int32_t>& newIndexOfNode) {
    const std::size_t n = nodes.size();
    newIndexOfNode.resize(n);
    {
        const auto keys = std::make_unique_for_overwrite<std::uint64_t[]>(n);
        const auto spare = std::make_unique_for_overwrite<std::uint64_t[]>(n);
        for (std::size_t k = 0; k < n; ++k) {
            const auto cell = [](std::int32_t v) {
                return std::min(static_cast<std::uint32_t>(v) >> kCellShift, kLastCell);
            };
            keys[k] = std::uint64_t{HilbertPlace(cell(nodes[k].x), cell(nodes[k].y))} << 32 | k;
        }
        SortByPlace(keys.get(), spare.get(), n);
        // The former nodes in the sort's spare, a node (8 bytes) an entry.
        for (std::size_t k = 0; k < n; ++k) spare[k] = std::bit_cast<std::uint64_t>(nodes[k]);
        for (std::size_t place = 0; place < n; ++place) {
            const auto k = static_cast<std::uint32_t>(keys[place]);
            newIndexOfNode[k] = static_cast<std::int32_t>(place);
            nodes[place] = std::bit_cast<GridPoint>(spare[k]);
        }
    }
    // A counting sort by smallest corner, through spare. Counts fit 32
    // bits: fewer than 2^32 triangles. Renaming, counting and moving run as
    // loops of their own: fused, each waited on the others' memory (three
    // times as long at a million nodes).
    for (std::array<std::int32_t, 3>& t : triangles)
        t = {newIndexOfNode[t[0]], newIndexOfNode[t[1]], newIndexOfNode[t[2]]};
    std::vector<std::uint32_t> start(n + 1);
    for (const std::array<std::int32_t, 3>& t : triangles) ++start[SmallestCorner(t) + 1];
    for (std::size_t v = 1; v <= n; ++v) start[v] += start[v - 1];
    const auto spare =
        std::make_unique_for_overwrite<std::array<std::int32_t, 3>[]>(triangles.size());
    for (const std::array<std::int32_t, 3>& t : triangles) spare[start[SmallestCorner(t)]++] = t;
    std::copy(spare.get(), spare.get() + triangles.size(), triangles.begin());
}
