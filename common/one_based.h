// One-based arrays: element k of an array of capacity c is valid for k = 1..c.
// FixedArray owns its elements (a plain aggregate, zero when zero-filled);
// ArrayView names caller storage. The bounds check is compiled in when
// DALVENOR_BOUNDS_CHECKS is defined (the sanitizer configuration).
#pragma once

#include <cstdio>
#include <cstdlib>

#ifdef DALVENOR_BOUNDS_CHECKS
#define DALVENOR_CHECK_INDEX(k, capacity)                                                          \
    do {                                                                                           \
        if ((k) < 1 || (k) > (capacity)) {                                                         \
            std::fprintf(stderr, "%s:%d: index %d outside 1..%d\n", __FILE__, __LINE__, (int)(k),  \
                         (int)(capacity));                                                         \
            std::abort();                                                                          \
        }                                                                                          \
    } while (0)
#else
#define DALVENOR_CHECK_INDEX(k, capacity) ((void)0)
#endif

template <typename T>
class ArrayView {
  public:
    constexpr ArrayView() = default;
    constexpr ArrayView(T* first, int capacity) : first_(first), capacity_(capacity) {}

    constexpr T& operator[](int k) const {
        DALVENOR_CHECK_INDEX(k, capacity_);
        return first_[k - 1];
    }
    constexpr int Capacity() const { return capacity_; }
    constexpr T* Data() const { return first_; }

    constexpr operator ArrayView<const T>() const { return {first_, capacity_}; }

  private:
    T* first_ = nullptr;
    int capacity_ = 0;
};

template <typename T, int N>
struct FixedArray {
    static constexpr int kCapacity = N;
    T elements[N];

    constexpr T& operator[](int k) {
        DALVENOR_CHECK_INDEX(k, N);
        return elements[k - 1];
    }
    constexpr const T& operator[](int k) const {
        DALVENOR_CHECK_INDEX(k, N);
        return elements[k - 1];
    }
    constexpr T* Data() { return elements; }
    constexpr const T* Data() const { return elements; }

    constexpr operator ArrayView<T>() { return {elements, N}; }
    constexpr operator ArrayView<const T>() const { return {elements, N}; }
};
