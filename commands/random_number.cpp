#include <chrono>
#include <cstdint>
#include <utility>

#include "commands/platform_commands.h"
#include "commands/random_range.h"

namespace {

constexpr int64_t one_value_span = int64_t{1} << 15;

}  // namespace

// Up to 32,768 values one 15-bit value decides, as it always has: seeded sequences of such
// spans stay the same. A wider span joins two 15-bit values (30 bits) or three (45 bits); a
// joined value at or past the last whole multiple of the span is drawn again, so that no
// part of the span is favoured.
random_range::random_range(int32_t lo, int32_t hi) {
  if (lo < 0) lo = 0;
  if (hi < 0) hi = 0;
  if (lo > hi) std::swap(lo, hi);
  lo_ = lo;
  span_ = static_cast<uint64_t>(int64_t{hi} - lo + 1);  // up to 2^31, beyond 32 bits
  reciprocal_ = ~uint64_t{0} / span_ + 1;
  if (static_cast<int64_t>(span_) <= one_value_span) return;
  values_ = span_ <= (uint64_t{1} << 30) ? 2 : 3;
  const uint64_t joined_span = uint64_t{1} << (15 * values_);
  limit_ = joined_span - joined_span % span_;
}

int32_t random_range::wide_draw(uint32_t& state) const {
  for (;;) {
    uint64_t joined = 0;
    for (int k = 0; k < values_; ++k) {
      joined = (joined << 15) | static_cast<uint64_t>(next_random_value(state));
    }
    if (joined >= limit_) continue;
    // Two values stay below 2^30, where the remainder by multiplication holds.
    return values_ == 2 ? remainder(joined) : static_cast<int32_t>(joined % span_);
  }
}

int32_t random_number_on(uint32_t& state, int32_t lo, int32_t hi) {
  if (lo < 0) lo = 0;
  if (hi < 0) hi = 0;
  if (lo > hi) std::swap(lo, hi);
  if (lo == hi) return lo;
  const auto span = static_cast<uint32_t>(int64_t{hi} - lo + 1);  // up to 2^31
  if (span <= one_value_span) {
    return lo + static_cast<int32_t>(static_cast<uint32_t>(next_random_value(state)) % span);
  }
  if (span <= (uint32_t{1} << 30)) {
    // Two joined values, as random_range draws them, with the remainders in 32 bits.
    constexpr uint32_t joined_span = uint32_t{1} << 30;
    const uint32_t limit = joined_span - joined_span % span;
    for (;;) {
      const auto high = static_cast<uint32_t>(next_random_value(state));
      const uint32_t joined = high << 15 | static_cast<uint32_t>(next_random_value(state));
      if (joined < limit) return lo + static_cast<int32_t>(joined % span);
    }
  }
  return random_range(lo, hi).draw(state);
}

int32_t cmd_random_number(int32_t lo, int32_t hi) {
  return random_number_on(random_generator_state(), lo, hi);
}

void cmd_set_random_seed() {
  const auto ticks = std::chrono::duration_cast<std::chrono::milliseconds>(
      std::chrono::steady_clock::now().time_since_epoch());
  cmd_set_random_seed(static_cast<uint32_t>(ticks.count()));
}

void cmd_set_random_seed(uint32_t seed) {
  random_generator_state() = seed;
}
