// Every three-operand question a op b op2 c= that the settings allow.
#include <string>
#include <vector>

#include "commands/platform_commands.h"
#include "generation/candidate_checks.h"
#include "generation/operand_zero_checks.h"
#include "generation/question_text.h"
#include "generation/three_operand_pools.h"
#include "generation/two_operand_pools.h"

namespace {

// The value of e truncated like cmd_to_integer would, or false when that truncation
// would wrap around the signed 32-bit range and leave no meaningful value.
bool truncated_product(std::string& e, float& v) {
  const double value = evaluate_question(e, 3);
  if (!truncates_within_32_bits(value)) return false;
  v = static_cast<float>(cmd_to_integer(value));
  return true;
}

// Whether the candidate s op2 c passes the rules of its second operator.
bool accept_candidate(const std::string& s, float prefix_value, const std::string& op2, int32_t c,
                      const std::string& c_text, const generator_limits& limits) {
  if (op2 == "+") {
    if (limits.zero_allowed_add == 0 && c == 0) return false;
    const float v = static_cast<float>(static_cast<double>(prefix_value) + c);
    return in_answer_range(v, limits.answer_min, limits.answer_max);
  }
  if (op2 == "-") {
    if (limits.zero_allowed_sub == 0 && c == 0) return false;
    const float v = static_cast<float>(static_cast<double>(prefix_value) - c);
    return in_answer_range(v, limits.answer_min, limits.answer_max);
  }
  if (op2 == "×") {
    std::string e = s + "×" + c_text;
    if (limits.zero_allowed_mul == 0 && (three_operand_text_has_zero(e) == 1 || c == 0))
      return false;
    float v = 0;
    if (!truncated_product(e, v)) return false;
    return in_answer_range(v, limits.answer_min, limits.answer_max);
  }
  if (op2 == "÷") {
    if (c == 0) return false;
    std::string e = s + "÷" + c_text;
    const float v = evaluate_question(e, 3);
    if (!is_whole(v)) return false;
    if (limits.zero_allowed_div == 0 && three_operand_text_has_zero(e) == 1) return false;
    return in_answer_range(v, limits.answer_min, limits.answer_max);
  }
  return false;
}

}  // namespace

void enumerate_three_operand_questions(question_pool& pool, const text_array& operators,
                                       const generator_limits& limits) {
  pool.clear();
  question_pool prefix_pool;
  enumerate_two_operand_questions(prefix_pool, operators, limits);

  // A prefix's text and value are the same for every second operator: work them out once.
  std::vector<std::string> prefixes;
  std::vector<float> prefix_values;
  prefixes.reserve(prefix_pool.size());
  prefix_values.reserve(prefix_pool.size());
  for (const std::string& entry : prefix_pool) {
    std::string s = cmd_replace_text(entry, "=");
    std::string copy = s;
    prefix_values.push_back(evaluate_question(copy, 2));
    prefixes.push_back(std::move(s));
  }
  const int32_t operand_min = limits.operand_min;
  const double span = static_cast<double>(limits.operand_max) - operand_min + 1;
  const int64_t n = static_cast<int64_t>(span);
  if (n <= 0) return;
  // Third-operand texts are made once per call, not once per candidate.
  text_array operand_texts;
  operand_texts.reserve(static_cast<size_t>(n));
  for (int64_t t = 0; t < n; ++t) {
    operand_texts.push_back(cmd_to_text(static_cast<double>(operand_min + t)));
  }

  const size_t m = operators.size();
  for (size_t k = 0; k < m; ++k) {
    const std::string& op2 = operators[k];
    if (op2 != "+" && op2 != "-" && op2 != "×" && op2 != "÷") continue;
    for (size_t i = 0; i < prefixes.size(); ++i) {
      for (int64_t t = 0; t < n; ++t) {
        const int32_t c = static_cast<int32_t>(operand_min + t);
        const std::string& c_text = operand_texts[static_cast<size_t>(t)];
        if (accept_candidate(prefixes[i], prefix_values[i], op2, c, c_text, limits)) {
          pool.push_back(prefixes[i] + op2 + c_text + "=");
        }
      }
    }
  }
}
