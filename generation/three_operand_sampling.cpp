// Random three-operand questions: one share of count_per_operator per operator.
#include <algorithm>
#include <climits>
#include <string>
#include <vector>

#include "commands/platform_commands.h"
#include "commands/random_range.h"
#include "generation/candidate_checks.h"
#include "generation/draws_ahead.h"
#include "generation/operand_pair_sampling.h"
#include "generation/question_builder.h"
#include "generation/question_text.h"
#include "generation/text_separators.h"
#include "generation/three_operand_pools.h"

namespace {

// The evaluator's value of x op y: the operation in double precision, rounded to single
// precision; -1 for none. A sampled "÷" never has the divisor 0.
float operation_value(operator_kind kind, double x, double y) {
  switch (kind) {
    case operator_kind::add:
      return static_cast<float>(x + y);
    case operator_kind::sub:
      return static_cast<float>(x - y);
    case operator_kind::mul:
      return static_cast<float>(x * y);
    case operator_kind::div:
      return static_cast<float>(x / y);
    case operator_kind::none:
      break;
  }
  return -1.0f;
}

// Two sampled operands in one word: they are never negative, so each fits 31 bits.
constexpr uint64_t operand_bits = 31;
constexpr uint64_t operand_mask = (uint64_t{1} << operand_bits) - 1;

// A prefix a op b as numbers, 8 bytes: attempts read prefixes at random places again and
// again, so the fewer bytes the more of them stay in the cache. A candidate is judged
// from these numbers; only an accepted question is written as text.
class prefix {
 public:
  // kind is one of the four operators, which the two bits above the operands hold.
  prefix(operator_kind kind, int32_t a, int32_t b)
      : bits_(static_cast<uint64_t>(a) | static_cast<uint64_t>(b) << operand_bits |
              static_cast<uint64_t>(static_cast<int>(kind) - 1) << (2 * operand_bits)) {}

  int32_t a() const { return static_cast<int32_t>(bits_ & operand_mask); }
  int32_t b() const { return static_cast<int32_t>((bits_ >> operand_bits) & operand_mask); }
  operator_kind kind() const {
    return static_cast<operator_kind>((bits_ >> (2 * operand_bits)) + 1);
  }
  float value() const { return operation_value(kind(), a(), b()); }

 private:
  uint64_t bits_;
};

// A product a×b, 8 bytes, with p = a × b. p lies in the answer range, so within 32 bits,
// where the "%.13g" that writes it in a division gives its plain digits, as "%d" does.
class product {
 public:
  product(int32_t a, int32_t b)
      : bits_(static_cast<uint64_t>(a) | static_cast<uint64_t>(b) << operand_bits) {}

  int32_t a() const { return static_cast<int32_t>(bits_ & operand_mask); }
  int32_t b() const { return static_cast<int32_t>(bits_ >> operand_bits); }
  int32_t p() const { return a() * b(); }

 private:
  uint64_t bits_;
};

// The questions are made in two stages: the two-operand prefixes, one for each question
// of the pool, then the questions themselves. Each stage counts as much as the pool in the
// reports, so that the figures rise steadily through both to twice the pool's size.
class staged_progress {
 public:
  staged_progress(const generation_progress& progress, int64_t pool_total)
      : reporter_(progress, 2 * pool_total), pool_total_(pool_total) {}

  // One step of the second stage.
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

// The value of s×c as the text evaluator gives it: × and ÷ before + and -, the first
// operation in double precision, the result rounded to single precision.
float times_candidate_value(const prefix& p, int32_t c) {
  const double a = p.a();
  const double b = p.b();
  const double third = c;
  switch (p.kind()) {
    case operator_kind::add:
      return static_cast<float>(a + b * third);
    case operator_kind::sub:
      return static_cast<float>(a - b * third);
    case operator_kind::mul:
      return static_cast<float>(a * b * third);
    case operator_kind::div:
      return static_cast<float>(a / b * third);
    case operator_kind::none:
      break;
  }
  return -1.0f;
}

// Whether the attempt of the "+", "-" or "×" share on prefix p and third operand c passes.
template <operator_kind op>
bool passes(const prefix& p, int32_t c, const generator_limits& limits) {
  if constexpr (op == operator_kind::add) {
    const float prefix_value = p.value();
    if (limits.zero_allowed_add == 0 && (is_zero(prefix_value) || c == 0)) return false;
    const float v = static_cast<float>(static_cast<double>(prefix_value) + c);
    return in_answer_range(v, limits.answer_min, limits.answer_max);
  } else if constexpr (op == operator_kind::sub) {
    const int32_t w = truncated(static_cast<double>(p.value()));
    if (w < c) return false;
    if (limits.zero_allowed_sub == 0 && (w == 0 || c == 0)) return false;
    const float v = static_cast<float>(w - c);
    return in_answer_range(v, limits.answer_min, limits.answer_max);
  } else {
    const double value = times_candidate_value(p, c);
    // Beyond the signed 32-bit range the truncation would wrap: no meaningful value.
    if (!truncates_within_32_bits(value)) return false;
    const float v = static_cast<float>(truncated(value));
    if (limits.zero_allowed_mul == 0 && is_zero(v)) return false;
    return in_answer_range(v, limits.answer_min, limits.answer_max);
  }
}

struct prefix_attempt {
  int32_t i;  // 0-based
  int32_t c;
};

// Fills the share of "+", "-" or "×" up to target; gives up after too many rejections
// in a row, or when the progress asks to stop. An attempt draws the prefix, then c.
template <operator_kind op>
void fill_prefix_share(question_pool& pool, const std::vector<prefix>& prefixes, int64_t target,
                       const generator_limits& limits, staged_progress& progress) {
  if (prefixes.empty()) return;
  const random_range index(1, static_cast<int32_t>(prefixes.size()));
  const random_range operand(limits.operand_min, limits.operand_max);
  const prefix* const records = prefixes.data();
  auto draw = [&](uint32_t& state, prefix_attempt& attempt) {
    attempt.i = index.draw(state) - 1;
    attempt.c = operand.draw(state);
    __builtin_prefetch(records + attempt.i);
    return true;
  };
  draws_ahead<prefix_attempt, decltype(draw)> ahead(draw);
  int32_t rejections = 0;
  do {
    if (!progress.go_on(pool)) return;
    const prefix_attempt attempt = ahead.take();
    const prefix& p = records[attempt.i];
    if (passes<op>(p, attempt.c, limits)) {
      question_builder()
          .number(p.a())
          .text(text_of(p.kind()))
          .number(p.b())
          .text(text_of(op))
          .number(attempt.c)
          .text("=")
          .append_to(pool);
      rejections = 0;
    } else if (++rejections >= max_consecutive_rejections) {
      return;
    }
  } while (static_cast<int64_t>(pool.size()) < target);
}

struct division_attempt {
  int32_t product;  // 0-based
  bool by_first;
  int32_t c;
  int32_t o;  // 0-based; -1 when c stayed 0 and the share ends
};

// The value of p÷x o c as the text evaluator gives it (x not 0); kind is o's.
float division_candidate_value(const product& f, int32_t x, operator_kind kind,
                               const std::string& o, int32_t c) {
  const double quotient = static_cast<double>(f.p()) / x;
  if (kind != operator_kind::none) return operation_value(kind, quotient, c);
  std::string e(question_builder().number(f.p()).text("÷").number(x).text(o).number(c).view());
  return evaluate_question(e, 3);
}

// Fills the share of "÷" up to target from products p = a×b made into p÷a or p÷b;
// ends early as the share of "+" does. An attempt draws the product, the divisor as
// multiplication_to_division draws it, c (again while it is 0), then the operator.
void fill_division_share(question_pool& pool, const text_array& operators,
                         const std::vector<product>& products, int64_t target,
                         const generator_limits& limits, staged_progress& progress) {
  if (products.empty()) return;
  const random_range index(1, static_cast<int32_t>(products.size()));
  const random_range divisor(1, 2);
  const random_range operand(limits.operand_min, limits.operand_max);
  const random_range operator_index(1, static_cast<int32_t>(operators.size()));
  const product* const records = products.data();
  std::vector<operator_kind> kinds;
  for (const std::string& o : operators) kinds.push_back(kind_of(o));
  auto draw = [&](uint32_t& state, division_attempt& attempt) {
    attempt.product = index.draw(state) - 1;
    __builtin_prefetch(records + attempt.product);
    attempt.by_first = divisor.draw(state) == 1;
    attempt.c = operand.draw(state);
    // With every drawable operand 0 this would never end.
    for (int32_t redraws = 0; attempt.c == 0; ++redraws) {
      if (redraws >= max_consecutive_rejections) {
        attempt.o = -1;
        return false;
      }
      attempt.c = operand.draw(state);
    }
    attempt.o = operator_index.draw(state) - 1;
    return true;
  };
  draws_ahead<division_attempt, decltype(draw)> ahead(draw);
  int32_t rejections = 0;
  do {
    if (!progress.go_on(pool)) return;
    const division_attempt attempt = ahead.take();
    if (attempt.o < 0) return;
    const product& f = records[attempt.product];
    const int32_t x = attempt.by_first ? f.a() : f.b();
    const std::string& o = operators[static_cast<std::size_t>(attempt.o)];
    bool accepted = false;
    if (x != 0) {
      const float v =
          division_candidate_value(f, x, kinds[static_cast<std::size_t>(attempt.o)], o, attempt.c);
      const double value = v;
      accepted = is_whole(value) && !(limits.zero_allowed_div == 0 && is_zero(value)) &&
                 in_answer_range(v, limits.answer_min, limits.answer_max);
    }
    if (accepted) {
      question_builder()
          .number(f.p())
          .text("÷")
          .number(x)
          .text(o)
          .number(attempt.c)
          .text("=")
          .append_to(pool);
      rejections = 0;
    } else if (++rejections >= max_consecutive_rejections) {
      return;
    }
  } while (static_cast<int64_t>(pool.size()) < target);
}

}  // namespace

std::string multiplication_to_division(std::string product) {
  normalise_question_text(product);
  const std::string a = text_before_separator(product, "×");
  const std::string b = text_after_separator(product, "×");
  const double p = static_cast<double>(cmd_to_integer(a)) * cmd_to_integer(b);
  const int32_t r = cmd_random_number(1, 2);
  return cmd_to_text(p) + "÷" + (r == 1 ? a : b);
}

bool sample_three_operand_questions(question_pool& pool, const text_array& operators,
                                    const generator_limits& limits, int32_t count_per_operator,
                                    const generation_progress& progress) {
  pool.clear();
  const size_t n = operators.size();
  staged_progress stages(progress, static_cast<int64_t>(n) * std::max(count_per_operator, 0));
  std::vector<prefix> prefixes;
  prefixes.reserve(expected_size(n, count_per_operator));
  sample_operand_pairs(
      operators, limits, count_per_operator, stages.first_stage(),
      [&prefixes](operator_kind kind, int32_t a, int32_t b) { prefixes.emplace_back(kind, a, b); });
  if (stages.stopped()) return false;
  pool.reserve(expected_size(n, count_per_operator));

  bool every_share_filled = true;
  std::vector<product> products;
  for (size_t k = 0; k < n; ++k) {
    const std::string& op = operators[k];
    // After a share that fell short, the next one still adds its full count.
    const int64_t target = static_cast<int64_t>(pool.size()) + count_per_operator;
    switch (kind_of(op)) {
      case operator_kind::add:
        fill_prefix_share<operator_kind::add>(pool, prefixes, target, limits, stages);
        break;
      case operator_kind::sub:
        fill_prefix_share<operator_kind::sub>(pool, prefixes, target, limits, stages);
        break;
      case operator_kind::mul:
        fill_prefix_share<operator_kind::mul>(pool, prefixes, target, limits, stages);
        break;
      case operator_kind::div: {
        const int32_t product_count = static_cast<int32_t>(std::clamp<int64_t>(
            2 * static_cast<int64_t>(count_per_operator), INT32_MIN, INT32_MAX));
        products.clear();
        products.reserve(expected_size(1, product_count));
        sample_operand_pairs(
            {"×"}, limits, product_count, stages.second_stage(pool),
            [&products](operator_kind, int32_t a, int32_t b) { products.emplace_back(a, b); });
        if (!stages.stopped()) {
          fill_division_share(pool, operators, products, target, limits, stages);
        }
        break;
      }
      case operator_kind::none:
        break;
    }
    if (stages.stopped()) return false;
    if (static_cast<int64_t>(pool.size()) < target) every_share_filled = false;
  }
  return every_share_filled;
}
