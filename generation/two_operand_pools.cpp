// Two-operand pools: every qualifying pair of the range, or random pairs up to a quota.
#include "generation/two_operand_pools.h"

#include <algorithm>
#include <limits>
#include <string>
#include <utility>

#include "commands/platform_commands.h"

namespace {

enum class operator_kind { none, add, sub, mul, div };

operator_kind kind_of(const std::string& op) {
  if (op == "+") return operator_kind::add;
  if (op == "-") return operator_kind::sub;
  if (op == "×") return operator_kind::mul;
  if (op == "÷") return operator_kind::div;
  return operator_kind::none;
}

// The rules of one call: answer range and which operators keep their zero rule.
struct candidate_rules {
  int64_t answer_min;
  int64_t answer_max;
  bool zero_allowed_add;
  bool zero_allowed_sub;
  bool zero_allowed_mul;
  bool zero_allowed_div;
};

// Values are exact in 64 bits; one outside the signed 32-bit range has no meaningful
// answer and is rejected, as is INT32_MIN ÷ -1.
bool accepted(operator_kind kind, int64_t a, int64_t b, const candidate_rules& rules) {
  const bool has_zero = a == 0 || b == 0;
  int64_t value = 0;
  switch (kind) {
    case operator_kind::add:
      if (has_zero && !rules.zero_allowed_add) return false;
      value = a + b;
      break;
    case operator_kind::sub:
      if (has_zero && !rules.zero_allowed_sub) return false;
      value = a - b;
      break;
    case operator_kind::mul:
      if (has_zero && !rules.zero_allowed_mul) return false;
      value = a * b;
      break;
    case operator_kind::div:
      if (b == 0) return false;
      if (a == 0 && !rules.zero_allowed_div) return false;
      if (a % b != 0) return false;
      value = a / b;
      break;
    case operator_kind::none:
      return false;
  }
  if (value < std::numeric_limits<int32_t>::min() || value > std::numeric_limits<int32_t>::max())
    return false;
  return rules.answer_min <= value && value <= rules.answer_max;
}

candidate_rules make_rules(const generator_limits& limits) {
  return {limits.answer_min,
          limits.answer_max,
          limits.zero_allowed_add != 0,
          limits.zero_allowed_sub != 0,
          limits.zero_allowed_mul != 0,
          limits.zero_allowed_div != 0};
}

std::string question_of(const std::string& a, const std::string& op, const std::string& b) {
  std::string text;
  text.reserve(a.size() + op.size() + b.size() + 1);
  text += a;
  text += op;
  text += b;
  text += '=';
  return text;
}

}  // namespace

void enumerate_two_operand_questions(question_pool& pool, const text_array& operators,
                                     const generator_limits& limits) {
  pool.clear();
  const candidate_rules rules = make_rules(limits);
  const int32_t operand_min = limits.operand_min;
  const auto n = static_cast<int64_t>(static_cast<double>(limits.operand_max) -
                                      static_cast<double>(operand_min) + 1.0);
  if (n <= 0) return;
  // Operand texts are made once per call, not once per candidate.
  text_array operand_texts;
  operand_texts.reserve(static_cast<size_t>(n));
  for (int64_t i = 0; i < n; ++i) {
    operand_texts.push_back(cmd_to_text(static_cast<double>(operand_min + i)));
  }
  for (const std::string& op : operators) {
    const operator_kind kind = kind_of(op);
    if (kind == operator_kind::none) continue;
    for (int64_t i = 0; i < n; ++i) {
      for (int64_t j = 0; j < n; ++j) {
        if (accepted(kind, operand_min + i, operand_min + j, rules)) {
          pool.push_back(question_of(operand_texts[i], op, operand_texts[j]));
        }
      }
    }
  }
}

bool sample_two_operand_questions(question_pool& pool, const text_array& operators,
                                  const generator_limits& limits, int32_t count_per_operator,
                                  const generation_progress& progress) {
  pool.clear();
  const candidate_rules rules = make_rules(limits);
  // Room for the usual quotas up front; a huge quota grows as it fills, so settings that
  // give up early never ask for its whole size.
  if (count_per_operator > 0) {
    pool.reserve(std::min<size_t>(operators.size() * static_cast<size_t>(count_per_operator),
                                  size_t{1} << 20));
  }
  progress_reporter reporter(
      progress, static_cast<int64_t>(operators.size()) * std::max(count_per_operator, 0));
  bool all_filled = true;
  for (const std::string& op : operators) {
    // Each share adds count_per_operator questions to what the earlier shares left, so a
    // share that was given up on is not made up with questions of the next operator.
    const int64_t target = static_cast<int64_t>(pool.size()) + count_per_operator;
    const operator_kind kind = kind_of(op);
    const bool larger_first = kind == operator_kind::sub || kind == operator_kind::div;
    int32_t rejections = 0;
    // The test follows each attempt, so every operator makes at least one.
    do {
      if (!reporter.go_on(static_cast<int64_t>(pool.size()))) return false;
      int32_t a = cmd_random_number(limits.operand_min, limits.operand_max);
      int32_t b = cmd_random_number(limits.operand_min, limits.operand_max);
      if (larger_first && a < b) std::swap(a, b);
      if (accepted(kind, a, b, rules)) {
        pool.push_back(question_of(cmd_to_text(a), op, cmd_to_text(b)));
        rejections = 0;
      } else if (++rejections >= max_consecutive_rejections) {
        all_filled = false;
        break;
      }
    } while (static_cast<int64_t>(pool.size()) < target);
  }
  return all_filled;
}
