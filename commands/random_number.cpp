#include <chrono>
#include <cstdint>
#include <utility>

#include "commands/platform_commands.h"

namespace {

// The process's one generator: a linear congruential generator with 15-bit outputs.
uint32_t generator_state = start_up_random_seed;

int32_t next_random_value() {
  generator_state = generator_state * 214013u + 2531011u;
  return static_cast<int32_t>((generator_state >> 16) & 0x7FFFu);
}

constexpr int64_t one_value_span = int64_t{1} << 15;

// A span wider than one 15-bit value joins two of them (30 bits) or three (45 bits). A
// joined value at or past the last whole multiple of the span is drawn again, so that
// no part of the span is favoured.
int64_t wide_random_value(int64_t span) {
  const int values = span <= (int64_t{1} << 30) ? 2 : 3;
  const int64_t joined_span = int64_t{1} << (15 * values);
  const int64_t limit = joined_span - joined_span % span;
  for (;;) {
    int64_t joined = 0;
    for (int k = 0; k < values; ++k) joined = (joined << 15) | next_random_value();
    if (joined < limit) return joined % span;
  }
}

}  // namespace

int32_t cmd_random_number(int32_t lo, int32_t hi) {
  if (lo < 0) lo = 0;
  if (hi < 0) hi = 0;
  if (lo > hi) std::swap(lo, hi);
  if (lo == hi) return lo;
  const int64_t span = int64_t{hi} - lo + 1;  // up to 2^31, beyond 32 bits
  // Up to 32,768 values one 15-bit value decides, as it always has: seeded sequences of
  // such spans stay the same.
  if (span <= one_value_span) return static_cast<int32_t>(lo + next_random_value() % span);
  return static_cast<int32_t>(lo + wide_random_value(span));
}

void cmd_set_random_seed() {
  const auto ticks = std::chrono::duration_cast<std::chrono::milliseconds>(
      std::chrono::steady_clock::now().time_since_epoch());
  cmd_set_random_seed(static_cast<uint32_t>(ticks.count()));
}

void cmd_set_random_seed(uint32_t seed) {
  generator_state = seed;
}
