#pragma once
// The program's one source of uniform random fractions: a 40-bit multiplicative
// congruential generator, k = 13967501 k mod 2^40, returning k 2^-40 rounded to single
// precision (above 0, at most 1). It starts at k = 13967501 and is never reseeded, so
// every execution draws the same sequence.
#include <cstdint>

namespace kolv {

class RandomFraction {
 public:
  static constexpr uint64_t MULTIPLIER = 13967501u;
  static constexpr uint64_t MASK = (uint64_t(1) << 40) - 1;

  float operator()() {
    k_ = (MULTIPLIER * k_) & MASK;  // the product fits in 64 bits: 2^24 * 2^40
    return static_cast<float>(static_cast<double>(k_) * (1.0 / 1099511627776.0));
  }
  uint64_t state() const { return k_; }
  void set_state(uint64_t k) { k_ = k & MASK; }
  // A whole number 1..n drawn uniformly (a slot of a list of n).
  int32_t slot(int32_t n) { return static_cast<int32_t>((static_cast<float>(n) - 0.0001f) * (*this)()) + 1; }

 private:
  uint64_t k_ = MULTIPLIER;
};

}  // namespace kolv
