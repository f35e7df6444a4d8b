// The random pairs of the two-operand sampling, handed out as numbers: the two-operand
// pool writes them as texts, the three-operand sampling keeps them as its prefixes and
// products.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <string_view>
#include <utility>

#include "commands/random_range.h"
#include "generation/generation_progress.h"
#include "generation/generator_limits.h"
#include "generation/question_types.h"

// A random share gives up after this many rejected attempts in a row.
inline constexpr int32_t max_consecutive_rejections = 1'000'000;

enum class operator_kind : uint8_t { none, add, sub, mul, div };

// Room for the usual quotas of a pool up front; a huge quota grows as it fills, so settings
// that give up early never ask for its whole size.
inline std::size_t expected_size(std::size_t shares, int32_t count_per_operator) {
  if (count_per_operator <= 0) return 0;
  return std::min<std::size_t>(shares * static_cast<std::size_t>(count_per_operator),
                               std::size_t{1} << 20);
}

inline operator_kind kind_of(std::string_view op) {
  if (op == "+") return operator_kind::add;
  if (op == "-") return operator_kind::sub;
  if (op == "×") return operator_kind::mul;
  if (op == "÷") return operator_kind::div;
  return operator_kind::none;
}

// The operator's text, which is the text of the operators list that named it.
inline std::string_view text_of(operator_kind kind) {
  switch (kind) {
    case operator_kind::add:
      return "+";
    case operator_kind::sub:
      return "-";
    case operator_kind::mul:
      return "×";
    case operator_kind::div:
      return "÷";
    case operator_kind::none:
      break;
  }
  return {};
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

inline candidate_rules make_rules(const generator_limits& limits) {
  return {limits.answer_min,
          limits.answer_max,
          limits.zero_allowed_add != 0,
          limits.zero_allowed_sub != 0,
          limits.zero_allowed_mul != 0,
          limits.zero_allowed_div != 0};
}

// Values are exact in 64 bits; one outside the signed 32-bit range has no meaningful
// answer and is rejected, as is INT32_MIN ÷ -1.
template <operator_kind kind>
bool accepted(int32_t a, int32_t b, const candidate_rules& rules) {
  const bool has_zero = a == 0 || b == 0;
  int64_t value = 0;
  if constexpr (kind == operator_kind::add) {
    if (has_zero && !rules.zero_allowed_add) return false;
    value = int64_t{a} + b;
  } else if constexpr (kind == operator_kind::sub) {
    if (has_zero && !rules.zero_allowed_sub) return false;
    value = int64_t{a} - b;
  } else if constexpr (kind == operator_kind::mul) {
    if (has_zero && !rules.zero_allowed_mul) return false;
    value = int64_t{a} * b;
  } else if constexpr (kind == operator_kind::div) {
    if (b == 0) return false;
    if (a == 0 && !rules.zero_allowed_div) return false;
    if (b == -1) {
      value = -int64_t{a};
    } else {
      // 32 bits suffice, and -1 is the one divisor that could overflow them.
      if (a % b != 0) return false;
      value = a / b;
    }
  } else {
    return false;
  }
  if (value < std::numeric_limits<int32_t>::min() || value > std::numeric_limits<int32_t>::max())
    return false;
  return rules.answer_min <= value && value <= rules.answer_max;
}

inline bool accepted(operator_kind kind, int32_t a, int32_t b, const candidate_rules& rules) {
  switch (kind) {
    case operator_kind::add:
      return accepted<operator_kind::add>(a, b, rules);
    case operator_kind::sub:
      return accepted<operator_kind::sub>(a, b, rules);
    case operator_kind::mul:
      return accepted<operator_kind::mul>(a, b, rules);
    case operator_kind::div:
      return accepted<operator_kind::div>(a, b, rules);
    case operator_kind::none:
      break;
  }
  return false;
}

enum class share_end { filled, given_up, stopped };

// One operator's share: two operands an attempt, the larger first for "-" and "÷", until
// made reaches target; the test follows each attempt, so every share makes at least one.
template <operator_kind kind, typename Keep>
share_end sample_pair_share(const random_range& operand, const candidate_rules& rules,
                            int64_t target, int64_t& made, progress_reporter& reporter,
                            Keep& keep) {
  int32_t rejections = 0;
  do {
    if (!reporter.go_on(made)) return share_end::stopped;
    int32_t a = 0;
    int32_t b = 0;
    operand.draw_two(a, b);
    if constexpr (kind == operator_kind::sub || kind == operator_kind::div) {
      if (a < b) std::swap(a, b);
    }
    if (accepted<kind>(a, b, rules)) {
      keep(kind, a, b);
      ++made;
      rejections = 0;
    } else if (++rejections >= max_consecutive_rejections) {
      return share_end::given_up;
    }
  } while (made < target);
  return share_end::filled;
}

// The two-operand sampling: count_per_operator accepted pairs per operator, in the order
// of the operators, each handed to keep(kind, a, b) as it is accepted. Returns whether
// every share was filled; a progress callback that asks to stop ends it at once (false).
template <typename Keep>
bool sample_operand_pairs(const text_array& operators, const generator_limits& limits,
                          int32_t count_per_operator, const generation_progress& progress,
                          Keep&& keep) {
  const candidate_rules rules = make_rules(limits);
  const random_range operand(limits.operand_min, limits.operand_max);
  progress_reporter reporter(
      progress, static_cast<int64_t>(operators.size()) * std::max(count_per_operator, 0));
  int64_t made = 0;
  bool all_filled = true;
  for (const std::string& op : operators) {
    // Each share adds count_per_operator pairs to what the earlier shares left, so a
    // share that was given up on is not made up with pairs of the next operator.
    const int64_t target = made + count_per_operator;
    share_end end = share_end::filled;
    switch (kind_of(op)) {
      case operator_kind::add:
        end = sample_pair_share<operator_kind::add>(operand, rules, target, made, reporter, keep);
        break;
      case operator_kind::sub:
        end = sample_pair_share<operator_kind::sub>(operand, rules, target, made, reporter, keep);
        break;
      case operator_kind::mul:
        end = sample_pair_share<operator_kind::mul>(operand, rules, target, made, reporter, keep);
        break;
      case operator_kind::div:
        end = sample_pair_share<operator_kind::div>(operand, rules, target, made, reporter, keep);
        break;
      case operator_kind::none:
        end = sample_pair_share<operator_kind::none>(operand, rules, target, made, reporter, keep);
        break;
    }
    if (end == share_end::stopped) return false;
    if (end == share_end::given_up) all_filled = false;
  }
  return all_filled;
}
