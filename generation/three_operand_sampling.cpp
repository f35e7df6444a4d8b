// Random three-operand questions: one share of count_per_operator per operator.
#include <algorithm>
#include <climits>
#include <string>
#include <vector>

#include "commands/platform_commands.h"
#include "generation/candidate_checks.h"
#include "generation/operator_occurrences.h"
#include "generation/question_text.h"
#include "generation/text_separators.h"
#include "generation/three_operand_pools.h"
#include "generation/two_operand_pools.h"

namespace {

// A prefix without its "=", its value and its operands, worked out once per call:
// attempts draw the same prefixes again and again, and judging a candidate from its
// numbers spares building and reading a text that is then rejected.
struct prefix {
  std::string s;
  float value;
  std::string op;  // empty when s is not one operand, one operator, one operand
  double a = 0;
  double b = 0;
};

// The questions are made in two stages: the two-operand prefixes, one for each question
// of the pool, then the questions themselves. Each stage counts as much as the pool in the
// reports, so that the figures rise steadily through both to twice the pool's size.
class staged_progress {
 public:
  staged_progress(const generation_progress& progress, int64_t pool_total)
      : reporter_(progress, 2 * pool_total), pool_total_(pool_total) {}

  // One step of the second stage, or of the preparations before it.
  bool go_on(const question_pool& pool) {
    return reporter_.go_on(pool_total_ + static_cast<int64_t>(pool.size()));
  }

  // What the sampling of the prefixes reports: its own figures are those of the stage.
  generation_progress first_stage() {
    if (!reporter_.reporting()) return {};
    return [this](int64_t made, int64_t) { return reporter_.report(made); };
  }

  // What the sampling of the products reports: the second stage's figures, which stand
  // still while the products are made.
  generation_progress second_stage(const question_pool& pool) {
    if (!reporter_.reporting()) return {};
    return [this, &pool](int64_t, int64_t) {
      return reporter_.report(pool_total_ + static_cast<int64_t>(pool.size()));
    };
  }

  bool stopped() const { return reporter_.stopped(); }

 private:
  progress_reporter reporter_;
  int64_t pool_total_;
};

// Empty when the progress asked to stop.
std::vector<prefix> prefixes_of(const question_pool& prefix_pool, staged_progress& progress,
                                const question_pool& pool) {
  std::vector<prefix> prefixes;
  prefixes.reserve(prefix_pool.size());
  for (const std::string& entry : prefix_pool) {
    if (!progress.go_on(pool)) return {};
    prefix p{cmd_replace_text(entry, "="), 0, {}};
    std::string copy = p.s;
    p.value = evaluate_question(copy, 2);
    const std::vector<operator_occurrence> found = operator_occurrences(p.s);
    if (found.size() == 1) {
      const operator_occurrence& op = found.front();
      p.a = cmd_to_integer(std::string_view(p.s).substr(0, op.position));
      p.b = cmd_to_integer(std::string_view(p.s).substr(op.position + op.text.size()));
      if (!(op.text == "÷" && p.b == 0)) p.op = op.text;
    }
    prefixes.push_back(std::move(p));
  }
  return prefixes;
}

// The value of s×c as the text evaluator gives it: × and ÷ before + and -, the first
// operation in double precision, the result rounded to single precision.
float times_candidate_value(const prefix& p, int32_t c) {
  const double third = c;
  if (p.op == "+") return static_cast<float>(p.a + p.b * third);
  if (p.op == "-") return static_cast<float>(p.a - p.b * third);
  if (p.op == "×") return static_cast<float>(p.a * p.b * third);
  if (p.op == "÷") return static_cast<float>(p.a / p.b * third);
  std::string e = p.s + "×" + cmd_to_text(c);
  return evaluate_question(e, 3);
}

// One attempt of the "+", "-" or "×" share on the drawn prefix p and third operand c;
// appends the question when no rejection test holds.
bool attempt_on_prefix(question_pool& pool, const std::string& op, const prefix& p, int32_t c,
                       const generator_limits& limits) {
  if (op == "+") {
    if (limits.zero_allowed_add == 0 && (is_zero(p.value) || c == 0)) return false;
    const float v = static_cast<float>(static_cast<double>(p.value) + c);
    if (!in_answer_range(v, limits.answer_min, limits.answer_max)) return false;
  } else if (op == "-") {
    const int32_t w = cmd_to_integer(static_cast<double>(p.value));
    if (w < c) return false;
    if (limits.zero_allowed_sub == 0 && (w == 0 || c == 0)) return false;
    const float v = static_cast<float>(w - c);
    if (!in_answer_range(v, limits.answer_min, limits.answer_max)) return false;
  } else {
    const double value = times_candidate_value(p, c);
    // Beyond the signed 32-bit range the truncation would wrap: no meaningful value.
    if (!truncates_within_32_bits(value)) return false;
    const float v = static_cast<float>(cmd_to_integer(value));
    if (limits.zero_allowed_mul == 0 && is_zero(v)) return false;
    if (!in_answer_range(v, limits.answer_min, limits.answer_max)) return false;
  }
  pool.push_back(p.s + op + cmd_to_text(c) + "=");
  return true;
}

// Fills the share of "+", "-" or "×" up to target; gives up after too many rejections
// in a row, or when the progress asks to stop.
void fill_prefix_share(question_pool& pool, const std::string& op,
                       const std::vector<prefix>& prefixes, int64_t target,
                       const generator_limits& limits, staged_progress& progress) {
  if (prefixes.empty()) return;
  const int32_t size = static_cast<int32_t>(prefixes.size());
  int32_t rejections = 0;
  do {
    if (!progress.go_on(pool)) return;
    const int32_t i = cmd_random_number(1, size);
    const int32_t c = cmd_random_number(limits.operand_min, limits.operand_max);
    if (attempt_on_prefix(pool, op, prefixes[i - 1], c, limits)) {
      rejections = 0;
    } else if (++rejections >= max_consecutive_rejections) {
      return;
    }
  } while (static_cast<int64_t>(pool.size()) < target);
}

// The two factors of a product text a×b and the product p, as texts and as the
// evaluator reads them.
struct product_factors {
  std::string a;
  std::string b;
  std::string p;
  double a_value;
  double b_value;
  double p_value;
};

product_factors factors_of(std::string product) {
  normalise_question_text(product);
  product_factors f;
  f.a = text_before_separator(product, "×");
  f.b = text_after_separator(product, "×");
  f.a_value = cmd_to_integer(f.a);
  f.b_value = cmd_to_integer(f.b);
  f.p = cmd_to_text(f.a_value * f.b_value);
  f.p_value = cmd_to_integer(f.p);
  return f;
}

// The value of p÷x o c as the text evaluator gives it (x not 0).
float division_candidate_value(const product_factors& f, const std::string& x_text, double x_value,
                               const std::string& o, int32_t c) {
  const double quotient = f.p_value / x_value;
  const double third = c;
  if (o == "+") return static_cast<float>(quotient + third);
  if (o == "-") return static_cast<float>(quotient - third);
  if (o == "×") return static_cast<float>(quotient * third);
  if (o == "÷") return static_cast<float>(quotient / third);
  std::string e = f.p + "÷" + x_text + o + cmd_to_text(c);
  return evaluate_question(e, 3);
}

// Fills the share of "÷" up to target from products p = a×b made into p÷a or p÷b;
// ends early as the share of "+" does.
void fill_division_share(question_pool& pool, const text_array& operators,
                         const question_pool& product_pool, int64_t target,
                         const generator_limits& limits, staged_progress& progress) {
  if (product_pool.empty()) return;
  std::vector<product_factors> products;
  products.reserve(product_pool.size());
  for (const std::string& entry : product_pool) {
    if (!progress.go_on(pool)) return;
    products.push_back(factors_of(entry));
  }
  const int32_t size = static_cast<int32_t>(products.size());
  const int32_t n = static_cast<int32_t>(operators.size());
  int32_t rejections = 0;
  do {
    if (!progress.go_on(pool)) return;
    const product_factors& f = products[cmd_random_number(1, size) - 1];
    // The divisor is drawn as multiplication_to_division draws it.
    const bool by_first = cmd_random_number(1, 2) == 1;
    const std::string& x = by_first ? f.a : f.b;
    const double x_value = by_first ? f.a_value : f.b_value;
    int32_t c = cmd_random_number(limits.operand_min, limits.operand_max);
    // With every drawable operand 0 this would never end.
    for (int32_t redraws = 0; c == 0; ++redraws) {
      if (redraws >= max_consecutive_rejections) return;
      c = cmd_random_number(limits.operand_min, limits.operand_max);
    }
    const std::string& o = operators[cmd_random_number(1, n) - 1];

    bool accepted = false;
    if (x_value != 0) {
      const float v = division_candidate_value(f, x, x_value, o, c);
      const double value = v;
      accepted = is_whole(value) && !(limits.zero_allowed_div == 0 && is_zero(value)) &&
                 in_answer_range(v, limits.answer_min, limits.answer_max);
    }
    if (accepted) {
      pool.push_back(f.p + "÷" + x + o + cmd_to_text(c) + "=");
      rejections = 0;
    } else if (++rejections >= max_consecutive_rejections) {
      return;
    }
  } while (static_cast<int64_t>(pool.size()) < target);
}

}  // namespace

std::string multiplication_to_division(std::string product) {
  const product_factors f = factors_of(std::move(product));
  const int32_t r = cmd_random_number(1, 2);
  return f.p + "÷" + (r == 1 ? f.a : f.b);
}

bool sample_three_operand_questions(question_pool& pool, const text_array& operators,
                                    const generator_limits& limits, int32_t count_per_operator,
                                    const generation_progress& progress) {
  pool.clear();
  const size_t n = operators.size();
  staged_progress stages(progress, static_cast<int64_t>(n) * std::max(count_per_operator, 0));
  question_pool prefix_pool;
  sample_two_operand_questions(prefix_pool, operators, limits, count_per_operator,
                               stages.first_stage());
  if (stages.stopped()) return false;
  const std::vector<prefix> prefixes = prefixes_of(prefix_pool, stages, pool);
  if (stages.stopped()) return false;

  bool every_share_filled = true;
  question_pool product_pool;
  for (size_t k = 0; k < n; ++k) {
    const std::string& op = operators[k];
    // After a share that fell short, the next one still adds its full count.
    const int64_t target = static_cast<int64_t>(pool.size()) + count_per_operator;
    if (op == "+" || op == "-" || op == "×") {
      fill_prefix_share(pool, op, prefixes, target, limits, stages);
    } else if (op == "÷") {
      const int32_t product_count = static_cast<int32_t>(
          std::clamp<int64_t>(2 * static_cast<int64_t>(count_per_operator), INT32_MIN, INT32_MAX));
      sample_two_operand_questions(product_pool, {"×"}, limits, product_count,
                                   stages.second_stage(pool));
      if (!stages.stopped()) {
        fill_division_share(pool, operators, product_pool, target, limits, stages);
      }
    }
    if (stages.stopped()) return false;
    if (static_cast<int64_t>(pool.size()) < target) every_share_filled = false;
  }
  return every_share_filled;
}
