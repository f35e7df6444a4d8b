// The operator occurrences of a question text, signs excluded.
#pragma once

#include <cstddef>
#include <string_view>
#include <vector>

#include "generation/text_scan.h"

struct operator_occurrence {
  size_t position;        // byte offset of the operator
  std::string_view text;  // "+", "-", "×" or "÷"
  bool additive;          // "+" or "-"
};

// Left to right. A "-" at the start or right after an operator character is the sign of
// the operand that follows, not an operator.
inline std::vector<operator_occurrence> operator_occurrences(std::string_view text) {
  std::vector<operator_occurrence> found;
  bool after_operator_character = true;
  for (size_t i = 0; i < text.size();) {
    std::string_view op;
    if (text[i] == '+' || text[i] == '-') {
      op = text.substr(i, 1);
    } else if (text.substr(i, 2) == "×" || text.substr(i, 2) == "÷") {
      op = text.substr(i, 2);
    }
    if (op.empty()) {
      after_operator_character = false;
      i += utf8_character_length(text, i);
      continue;
    }
    if (!(op == "-" && after_operator_character)) found.push_back({i, op, op.size() == 1});
    after_operator_character = true;
    i += op.size();
  }
  return found;
}
