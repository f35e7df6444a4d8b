// Two-operand pools: every qualifying pair of the range, or random pairs up to a quota.
#include "generation/two_operand_pools.h"

#include <algorithm>
#include <string>

#include "commands/platform_commands.h"
#include "generation/operand_pair_sampling.h"
#include "generation/question_builder.h"

// Fills a pool with texts of the form "a op b=", either from every pair of the operand range or
// from random pairs. Both routes empty the pool first, so earlier questions are lost. Enumeration
// tests n × n pairs per operator against rules built once from the limits, in order of operator,
// then a, then b. Sampling leaves the drawing to sample_operand_pairs and only turns the numbers
// it hands over into text.
void enumerate_two_operand_questions(question_pool& pool, const text_array& operators,
                                     const generator_limits& limits) {
  pool.clear();
  const candidate_rules rules = make_rules(limits);
  const int32_t operand_min = limits.operand_min;
  // The difference is taken in double because it can exceed 32 bits. Limits 3 to 5 give n = 3; a
  // maximum below the minimum gives n <= 0 and an empty pool.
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
        // The sum is 64-bit and at most operand_max, so narrowing it loses nothing.
        const auto a = static_cast<int32_t>(operand_min + i);
        const auto b = static_cast<int32_t>(operand_min + j);
        if (accepted(kind, a, b, rules)) {
          question_builder()
              .text(operand_texts[i])
              .text(op)
              .text(operand_texts[j])
              .text("=")
              .append_to(pool);
        }
      }
    }
  }
}

bool sample_two_operand_questions(question_pool& pool, const text_array& operators,
                                  const generator_limits& limits, int32_t count_per_operator,
                                  const generation_progress& progress) {
  pool.clear();
  pool.reserve(expected_size(operators.size(), count_per_operator));
  // Operands are whole 32-bit numbers: "%d" and "%.13g" give them the same digits.
  return sample_operand_pairs(
      operators, limits, count_per_operator, progress,
      [&pool](operator_kind kind, int32_t a, int32_t b) {
        question_builder().number(a).text(text_of(kind)).number(b).text("=").append_to(pool);
      });
}
