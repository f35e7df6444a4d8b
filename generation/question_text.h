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

// Non-overlapping occurrences of sought; 0 when either text is empty.
int32_t count_occurrences(const std::string& text, const std::string& sought, bool case_sensitive);
// What follows the last occurrence of the separator; empty when absent.
std::string text_after_separator(const std::string& text, const std::string& separator);
// What precedes the first occurrence of the separator; empty when absent.
std::string text_before_separator(const std::string& text, const std::string& separator);
