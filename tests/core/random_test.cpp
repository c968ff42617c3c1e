#include <gtest/gtest.h>

#include <cmath>

#include "core/random.h"

namespace kolv {
namespace {

TEST(RandomFraction, FirstDrawsFollowTheRecurrence) {
  RandomFraction rf;
  // Independent 40-bit arithmetic in long double-free integer form.
  unsigned long long k = 13967501ull;
  const unsigned long long mod = 1ull << 40;
  for (int i = 0; i < 5; ++i) {
    k = static_cast<unsigned long long>((static_cast<unsigned __int128>(k) * 13967501ull) % mod);
    float expected = static_cast<float>(std::ldexp(static_cast<double>(k), -40));
    EXPECT_EQ(rf(), expected) << "draw " << i + 1;
  }
  // The first draw worked out by hand: 13967501^2 mod 2^40 = 477526068649.
  RandomFraction again;
  EXPECT_EQ(again(), static_cast<float>(477526068649.0 / 1099511627776.0));
}

TEST(RandomFraction, StaysInUnitIntervalAndRoundsToOneNearTheTop) {
  RandomFraction rf;
  for (int i = 0; i < 100000; ++i) {
    float f = rf();
    ASSERT_GT(f, 0.0f);
    ASSERT_LE(f, 1.0f);
  }
  // A state within 2^-25 of 2^40 gives exactly 1.0 after rounding to single precision.
  RandomFraction top;
  const unsigned long long mod = 1ull << 40;
  // Find k with k * 13967501 mod 2^40 == 2^40 - 1: the multiplier is odd, so it has an
  // inverse mod 2^40 (computed by Newton iteration).
  unsigned long long inv = 13967501ull;
  for (int i = 0; i < 6; ++i) inv = (inv * (2 - 13967501ull * inv)) % mod;
  top.set_state(((mod - 1) * inv) % mod);
  EXPECT_EQ(top(), 1.0f);
  EXPECT_EQ(top.state(), mod - 1);
}

}  // namespace
}  // namespace kolv
