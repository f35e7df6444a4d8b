// Whether a question text has an operand that is "0".
#include <string_view>
#include <vector>

#include "generation/three_operand_pools.h"
#include "platform/commands/platform_commands.h"

namespace {

struct operator_occurrence {
  size_t position;  // byte offset of the operator
  size_t length;    // 1 for "+" and "-", 2 for "×" and "÷"
  bool additive;    // "+" or "-"
};

// Byte length of the operator character at i, or 0 when none starts there.
size_t operator_length_at(std::string_view text, size_t i) {
  if (text[i] == '+' || text[i] == '-') return 1;
  if (text.substr(i, 2) == "×" || text.substr(i, 2) == "÷") return 2;
  return 0;
}

size_t character_length(unsigned char lead) {
  if (lead < 0x80) return 1;
  if (lead >= 0xF0) return 4;
  if (lead >= 0xE0) return 3;
  return 2;
}

// The operator occurrences, left to right. A "-" at the start or right after an
// operator character is the sign of the operand that follows, not an operator.
std::vector<operator_occurrence> operator_occurrences(std::string_view text) {
  std::vector<operator_occurrence> found;
  bool after_operator_character = true;
  for (size_t i = 0; i < text.size();) {
    const size_t length = operator_length_at(text, i);
    if (length != 0) {
      const bool sign = text[i] == '-' && after_operator_character;
      if (!sign) found.push_back({i, length, text[i] == '+' || text[i] == '-'});
      after_operator_character = true;
      i += length;
    } else {
      after_operator_character = false;
      i += character_length(static_cast<unsigned char>(text[i]));
    }
  }
  return found;
}

void normalise(std::string& text) {
  text = cmd_replace_text(cmd_replace_text(text, "="), " ");
}

}  // namespace

int32_t two_operand_text_has_zero(std::string& text) {
  normalise(text);
  const std::vector<operator_occurrence> found = operator_occurrences(text);
  if (found.empty()) return 0;
  const operator_occurrence& op = found.front();
  const std::string_view left = std::string_view(text).substr(0, op.position);
  const std::string_view right = std::string_view(text).substr(op.position + op.length);
  return left == "0" || right == "0" ? 1 : 0;
}

int32_t three_operand_text_has_zero(std::string& text) {
  normalise(text);
  const std::vector<operator_occurrence> found = operator_occurrences(text);
  if (found.size() < 2) return two_operand_text_has_zero(text);
  const operator_occurrence& first = found[0];
  const operator_occurrence& second = found[1];
  // Cut at the operator applied last: the later of equal rank, else the "+" or "-".
  const bool cut_at_second = first.additive == second.additive || second.additive;
  std::string part;
  std::string single;
  if (cut_at_second) {
    part = text.substr(0, second.position);
    single = text.substr(second.position + second.length);
  } else {
    single = text.substr(0, first.position);
    part = text.substr(first.position + first.length);
  }
  return two_operand_text_has_zero(part) == 1 || single == "0" ? 1 : 0;
}
