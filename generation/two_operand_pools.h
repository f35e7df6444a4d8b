// Two-operand pools: every qualifying pair, or random pairs up to a quota.
#pragma once

#include <cstdint>

#include "generation/generation_progress.h"
#include "generation/generator_limits.h"
#include "generation/question_types.h"

void enumerate_two_operand_questions(question_pool& pool, const text_array& operators,
                                     const generator_limits& limits);

// Returns whether every operator's share was filled. A progress callback that asks to
// stop ends the sampling at once: the pool keeps what was made, and the result is false.
bool sample_two_operand_questions(question_pool& pool, const text_array& operators,
                                  const generator_limits& limits, int32_t count_per_operator,
                                  const generation_progress& progress = {});
