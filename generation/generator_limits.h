// What every generator's questions keep to: the ranges of the operands and the answers,
// and the zero rule of each operator, named and ordered as the generators' parameters.
#pragma once

#include <cstdint>

struct generator_limits {
  int32_t operand_min;
  int32_t operand_max;
  int32_t answer_min;
  int32_t answer_max;
  // 1: the operator may take a zero; 0: its zero rule applies.
  int32_t zero_allowed_add = 1;
  int32_t zero_allowed_sub = 1;
  int32_t zero_allowed_mul = 1;
  int32_t zero_allowed_div = 1;
};
