// The process's one random generator, and ranges of cmd_random_number worked out once.
#pragma once

#include <cstdint>

#include "commands/platform_commands.h"

// The generator's state: a linear congruential generator with 15-bit outputs. One state
// for the whole process; cmd_set_random_seed sets it, and a state read here and given to
// cmd_set_random_seed later resumes the sequence exactly there.
inline uint32_t& random_generator_state() {
  static uint32_t state = start_up_random_seed;
  return state;
}

inline constexpr uint32_t random_multiplier = 214013u;
inline constexpr uint32_t random_increment = 2531011u;

// The 15-bit value that a state gives.
inline int32_t random_value_of(uint32_t state) {
  return static_cast<int32_t>((state >> 16) & 0x7FFFu);
}

// The next 15-bit value after state, which moves on.
inline int32_t next_random_value(uint32_t& state) {
  state = state * random_multiplier + random_increment;
  return random_value_of(state);
}

// One draw of cmd_random_number(lo, hi) on a given state, which moves on as the process's
// generator would: for bounds drawn once, 32-bit remainders cost less than preparing them.
int32_t random_number_on(uint32_t& state, int32_t lo, int32_t hi);

// The bounds of one cmd_random_number call, prepared so that a draw costs a
// multiplication where the remainder would cost a division: draws give exactly the values
// of cmd_random_number(lo, hi), and move the generator by as many steps. A loop that
// draws from the same range many times prepares it once.
class random_range {
 public:
  random_range(int32_t lo, int32_t hi);

  // Draws on the process's generator, as cmd_random_number(lo, hi) does.
  int32_t draw() const { return draw(random_generator_state()); }

  // Draws on a given state, which moves on as the process's generator would: a copy of
  // its state can run ahead of it.
  int32_t draw(uint32_t& state) const {
    if (span_ == 1) return lo_;
    if (values_ == 1) return lo_ + remainder(static_cast<uint32_t>(next_random_value(state)));
    return lo_ + wide_draw(state);
  }

  // Two draws in a row, first then second, on the process's generator. Where each takes
  // one step, the state after two steps follows from the state before them by a step of
  // its own, so the second draw need not wait for the first.
  void draw_two(int32_t& first, int32_t& second) const {
    uint32_t& state = random_generator_state();
    if (values_ != 1 || span_ == 1) {
      first = draw(state);
      second = draw(state);
      return;
    }
    constexpr uint32_t two_steps_multiplier = random_multiplier * random_multiplier;
    constexpr uint32_t two_steps_increment =
        random_multiplier * random_increment + random_increment;
    const uint32_t one_step = state * random_multiplier + random_increment;
    const uint32_t two_steps = state * two_steps_multiplier + two_steps_increment;
    state = two_steps;
    first = lo_ + remainder(static_cast<uint32_t>(random_value_of(one_step)));
    second = lo_ + remainder(static_cast<uint32_t>(random_value_of(two_steps)));
  }

 private:
  // value mod span_ for a value below 2^32 (Lemire's remainder by multiplication).
  int32_t remainder(uint64_t value) const {
    const uint64_t low_bits = reciprocal_ * value;
    return static_cast<int32_t>(wide_product_high(low_bits, span_));
  }
  static uint64_t wide_product_high(uint64_t x, uint64_t y);
  int32_t wide_draw(uint32_t& state) const;

  int32_t lo_ = 0;
  uint64_t span_ = 1;        // hi - lo + 1, up to 2^31
  uint64_t reciprocal_ = 0;  // 2^64 / span_, rounded up
  int32_t values_ = 1;       // 15-bit values a draw joins: 1, 2 or 3
  uint64_t limit_ = 0;       // joined values from here on are drawn again
};

inline uint64_t random_range::wide_product_high(uint64_t x, uint64_t y) {
  __extension__ using wide = unsigned __int128;
  return static_cast<uint64_t>((static_cast<wide>(x) * y) >> 64);
}
