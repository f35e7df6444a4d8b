// The question text and its evaluation.
#pragma once

#include <cstdint>
#include <string>

#include "generation/question_types.h"

// Removes every "=" and then every " " from the text.
void normalise_question_text(std::string& question);
// Removes every "=" and " " from the text and returns its operand count.
int32_t normalise_and_count_operands(std::string& question);
// Removes every "=" and " " from the text and returns its value, or -1.0.
float evaluate_question(std::string& question, int32_t operand_count);
