// Three-operand pools: exhaustive enumeration and random sampling.
#pragma once

#include <cstdint>
#include <string>

#include "generation/generation_progress.h"
#include "generation/generator_limits.h"
#include "generation/question_types.h"

void enumerate_three_operand_questions(question_pool& pool, const text_array& operators,
                                       const generator_limits& limits);

// Returns whether every operator's share got its count_per_operator questions. A share
// that cannot fill (too many rejections in a row, or nothing to draw from) keeps what it
// accepted, and the later shares still add their full count. A progress callback that
// asks to stop ends the sampling at once: the pool keeps what was made, the result is false.
bool sample_three_operand_questions(question_pool& pool, const text_array& operators,
                                    const generator_limits& limits, int32_t count_per_operator,
                                    const generation_progress& progress = {});

// "a×b" (with or without "=") becomes "p÷a" or "p÷b".
std::string multiplication_to_division(std::string product);
