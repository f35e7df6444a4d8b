// Whether a question text has an operand that is "0".
#include "generation/operand_zero_checks.h"

#include <string_view>
#include <vector>

#include "generation/operator_occurrences.h"
#include "generation/question_text.h"

// Normalising comes first because operands are compared as exact text: "5+0=" would otherwise
// leave "0=" on the right. "00" and "-0" do not count as zero, and a text without an operator
// gives 0, even "0" itself.
int32_t two_operand_text_has_zero(std::string& text) {
  normalise_question_text(text);
  const std::vector<operator_occurrence> found = operator_occurrences(text);
  if (found.empty()) return 0;
  const operator_occurrence& op = found.front();
  const std::string_view left = std::string_view(text).substr(0, op.position);
  const std::string_view right = std::string_view(text).substr(op.position + op.text.size());
  return left == "0" || right == "0" ? 1 : 0;
}

int32_t three_operand_text_has_zero(std::string& text) {
  normalise_question_text(text);
  const std::vector<operator_occurrence> found = operator_occurrences(text);
  if (found.size() < 2) return two_operand_text_has_zero(text);
  const operator_occurrence& first = found[0];
  const operator_occurrence& second = found[1];
  // Cut at the operator applied last: the later of equal rank, else the "+" or "-".
  const bool cut_at_second = first.additive == second.additive || second.additive;
  // A string of its own, since two_operand_text_has_zero takes a modifiable string and normalises
  // it.
  std::string part;
  std::string single;
  if (cut_at_second) {
    // "8÷2×0" has equal ranks: part is "8÷2", single is "0", so the result is 1.
    part = text.substr(0, second.position);
    single = text.substr(second.position + second.text.size());
  } else {
    // "7-0×5" is cut at "-": single is "7", and part "0×5" has the zero on its left.
    single = text.substr(0, first.position);
    part = text.substr(first.position + first.text.size());
  }
  return two_operand_text_has_zero(part) == 1 || single == "0" ? 1 : 0;
}
