// The tolerant checks that the three-operand generators make on a candidate's value,
// which is held in single precision; the differences are taken in double precision.
#pragma once

#include <cmath>
#include <cstdint>

#include "commands/platform_commands.h"

inline bool in_answer_range(double v, int32_t answer_min, int32_t answer_max) {
  return v - answer_max <= 1e-7 && v - answer_min >= -1e-7;
}

inline bool is_zero(double v) {
  return std::fabs(v) <= 1e-7;
}

inline bool is_whole(double v) {
  return std::fabs(v - std::trunc(v)) <= 1e-7;
}

// Whether truncating v toward zero gives a 32-bit integer without wrapping around.
inline bool truncates_within_32_bits(double v) {
  return v >= -2147483648.0 && v < 2147483648.0;
}

// cmd_to_integer of a real: the short way where the truncation fits 32 bits.
inline int32_t truncated(double v) {
  return truncates_within_32_bits(v) ? static_cast<int32_t>(v) : cmd_to_integer(v);
}
