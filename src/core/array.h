#pragma once
// Arrays of the simulation: rank 1 to 3, a lower bound per dimension, first index
// varying fastest (the order of the restart files, which dump the storage as it is).
// Indices are checked when KOLV_BOUNDS_CHECK is defined (the checked build).
#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <new>
#include <string>
#include <vector>

#include "core/errors.h"

namespace kolv {

// Storage that starts on a cache line and fills its last one: the threads of a parallel
// time step write arrays of their own (sub-cell indices, collision counts), and two such
// arrays sharing a line would hand it from core to core at every write.
template <class T>
struct CacheLineAllocator {
  using value_type = T;
  static constexpr size_t LINE = 64;
  CacheLineAllocator() = default;
  template <class U>
  CacheLineAllocator(const CacheLineAllocator<U>&) {}  // NOLINT: rebinding, as the standard allocators
  T* allocate(size_t n) {
    const size_t bytes = (n * sizeof(T) + LINE - 1) / LINE * LINE;
    return static_cast<T*>(::operator new(bytes, std::align_val_t(LINE)));
  }
  void deallocate(T* p, size_t) { ::operator delete(p, std::align_val_t(LINE)); }
  template <class U>
  bool operator==(const CacheLineAllocator<U>&) const { return true; }
  template <class U>
  bool operator!=(const CacheLineAllocator<U>&) const { return false; }
};

template <class T, int Rank>
class Array {
  static_assert(Rank >= 1 && Rank <= 3, "arrays have rank 1 to 3");

 public:
  using Extent = std::array<int32_t, Rank>;

  Array() {
    lo_.fill(1);
    n_.fill(0);
    set_strides();
  }

  // Extents are the counts of each dimension; the lower bounds default to 1.
  explicit Array(Extent extents) { allocate(extents); }
  Array(Extent extents, Extent lower) { allocate(extents, lower); }

  void allocate(Extent extents) {
    Extent lower;
    lower.fill(1);
    allocate(extents, lower);
  }
  void allocate(Extent extents, Extent lower, T fill = T()) {
    size_t total = 1;
    for (int d = 0; d < Rank; ++d) total *= static_cast<size_t>(extents[d] > 0 ? extents[d] : 0);
    n_ = extents;
    lo_ = lower;
    set_strides();
    data_.assign(total, fill);
  }
  // Grows (or shrinks) the last dimension keeping the contents already stored.
  void resize_last(int32_t extent) {
    size_t plane = 1;
    for (int d = 0; d < Rank - 1; ++d) plane *= static_cast<size_t>(n_[d]);
    n_[Rank - 1] = extent;
    set_strides();
    data_.resize(plane * static_cast<size_t>(extent > 0 ? extent : 0));
  }
  void release() {
    data_.clear();
    data_.shrink_to_fit();
    n_.fill(0);
    set_strides();
  }

  T& operator()(int32_t i) { return data_[offset(i)]; }
  const T& operator()(int32_t i) const { return data_[offset(i)]; }
  T& operator()(int32_t i, int32_t j) { return data_[offset(i, j)]; }
  const T& operator()(int32_t i, int32_t j) const { return data_[offset(i, j)]; }
  T& operator()(int32_t i, int32_t j, int32_t k) { return data_[offset(i, j, k)]; }
  const T& operator()(int32_t i, int32_t j, int32_t k) const { return data_[offset(i, j, k)]; }

  int32_t extent(int d = 0) const { return n_[d]; }
  int32_t lower(int d = 0) const { return lo_[d]; }
  int32_t upper(int d = 0) const { return lo_[d] + n_[d] - 1; }
  size_t size() const { return data_.size(); }
  bool empty() const { return data_.empty(); }
  T* data() { return data_.data(); }
  const T* data() const { return data_.data(); }
  void fill(const T& v) { std::fill(data_.begin(), data_.end(), v); }

 private:
  void check(int d, int32_t i) const {
#ifdef KOLV_BOUNDS_CHECK
    if (i < lo_[d] || i >= lo_[d] + n_[d])
      throw FatalError("ARRAY INDEX OUT OF BOUNDS: dimension " + std::to_string(d + 1) + " index " +
                       std::to_string(i) + " outside " + std::to_string(lo_[d]) + ".." +
                       std::to_string(lo_[d] + n_[d] - 1));
#else
    (void)d;
    (void)i;
#endif
  }
  // The strides and the offset of the lower bounds are kept as 64-bit integers, which a
  // store through an `int32_t` or `float` element cannot change: the compiler keeps them
  // in registers across the stores of an inner loop instead of reloading them.
  void set_strides() {
    std::ptrdiff_t stride = 1;
    bias_ = 0;
    for (int d = 0; d < Rank; ++d) {
      stride_[d] = stride;
      bias_ += stride * lo_[d];
      stride *= n_[d];
    }
  }
  size_t offset(int32_t i) const {
    check(0, i);
    return static_cast<size_t>(i - bias_);
  }
  size_t offset(int32_t i, int32_t j) const {
    check(0, i);
    check(1, j);
    return static_cast<size_t>(i + stride_[1] * j - bias_);
  }
  size_t offset(int32_t i, int32_t j, int32_t k) const {
    check(0, i);
    check(1, j);
    check(2, k);
    return static_cast<size_t>(i + stride_[1] * j + stride_[2] * k - bias_);
  }

  std::vector<T, CacheLineAllocator<T>> data_;
  Extent lo_;
  Extent n_;
  std::array<std::ptrdiff_t, Rank> stride_{};
  std::ptrdiff_t bias_ = 0;
};

template <class T> using Array1 = Array<T, 1>;
template <class T> using Array2 = Array<T, 2>;
template <class T> using Array3 = Array<T, 3>;

}  // namespace kolv
