// The operator occurrences of a question text, signs excluded.
#pragma once

#include <cstddef>
#include <string_view>
#include <vector>

#include "commands/text_chars.h"

// The operator character that starts at pos: "+", "-", "×", "÷", or empty for any other.
inline std::string_view operator_character_at(std::string_view text, size_t pos) {
  if (text[pos] == '+' || text[pos] == '-') return text.substr(pos, 1);
  const std::string_view two = text.substr(pos, 2);
  if (two == "×" || two == "÷") return two;
  return {};
}

// Calls found(position, operator) for every operator occurrence, left to right; position
// is a byte offset into text. A "-" at the start or right after an operator character is
// the sign of the operand that follows, not an operator.
template <typename Found>
void for_each_operator_occurrence(std::string_view text, Found&& found) {
  bool after_operator_character = true;
  for (size_t i = 0; i < text.size();) {
    const std::string_view op = operator_character_at(text, i);
    if (op.empty()) {
      after_operator_character = false;
      i += character_length(text, i);
      continue;
    }
    if (!(op == "-" && after_operator_character)) found(i, op);
    after_operator_character = true;
    i += op.size();
  }
}

struct operator_occurrence {
  size_t position;        // byte offset of the operator
  std::string_view text;  // "+", "-", "×" or "÷"
  bool additive;          // "+" or "-"
};

inline std::vector<operator_occurrence> operator_occurrences(std::string_view text) {
  std::vector<operator_occurrence> found;
  for_each_operator_occurrence(text, [&found](size_t position, std::string_view op) {
    found.push_back({position, op, op.size() == 1});
  });
  return found;
}
