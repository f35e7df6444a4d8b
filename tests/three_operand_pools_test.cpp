// Three-operand pools: the exhaustive enumeration, the random sampling and the zero checks.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
#include <ostream>
#include <set>
#include <string>
#include <vector>

#include "commands/platform_commands.h"
#include "generation/operand_zero_checks.h"
#include "generation/question_text.h"
#include "generation/three_operand_pools.h"
#include "generation/two_operand_pools.h"
#include "progress_log.h"

namespace {

// Checks the exhaustive enumeration and the random sampling of three-operand questions, together
// with the zero checks and the step that turns a product into a division. Expectations come from
// counted tables, from recorded texts, or from the rules applied anew: parse splits a question,
// value_of gives its answer, and the parts are judged one by one. The sampling tests draw from one
// shared generator, so they seed it right before a run; the number drawn after a run then shows
// whether the count of draws changed. The progress tests stop a run through progress_log and
// compare it with a whole run from the same seed.
question_pool enumerate(const text_array& operators, const generator_limits& l) {
  // The leftover entry has to vanish: an enumeration that appended without clearing would be one
  // too large in the size checks.
  question_pool pool{"stale="};
  enumerate_three_operand_questions(pool, operators, l);
  return pool;
}

bool sample(question_pool& pool, const text_array& operators, const generator_limits& l,
            int32_t count) {
  // Replaces what the caller's pool held with one leftover text, so a run that accepts nothing
  // must still empty the pool. The rows that expect size 0 depend on this.
  pool = {"stale="};
  return sample_three_operand_questions(pool, operators, l, count);
}

bool contains(const question_pool& pool, const std::string& text) {
  return std::find(pool.begin(), pool.end(), text) != pool.end();
}

// A question text taken apart: its operands (with their signs) and its operators.
struct parsed_question {
  // One longer than operators: operators[k] stands between operands[k] and operands[k + 1].
  std::vector<std::string> operands;
  std::vector<std::string> operators;
};

// Scans once from left to right, collecting characters into an operand until an operator closes
// it. "-2--2--2=" gives the operands "-2", "-2", "-2=" and two "-" operators. A closing "=" is an
// ordinary character here and stays on the last operand, so a caller that wants bare digits cuts
// it off first.
parsed_question parse(const std::string& text) {
  parsed_question q;
  std::string operand;
  // Starts true so that a "-" at the very start of the text is read as a sign.
  bool after_operator = true;
  for (size_t i = 0; i < text.size();) {
    std::string op;
    if (text[i] == '+' || text[i] == '-') op = text.substr(i, 1);
    // In UTF-8 both signs take two bytes and share the first one, so both bytes must be compared,
    // and the scan moves on by op.size() and not by 1.
    if (text.compare(i, 2, "×") == 0 || text.compare(i, 2, "÷") == 0) op = text.substr(i, 2);
    if (op == "-" && after_operator) op.clear();  // a sign
    if (op.empty()) {
      operand += text[i];
      // A digit ends the stretch in which "-" means a sign; the next "-" is then an operator.
      after_operator = text[i] == '-';
      ++i;
    } else {
      q.operands.push_back(operand);
      q.operators.push_back(op);
      operand.clear();
      after_operator = true;
      i += op.size();
    }
  }
  // No operator follows the last operand, so the loop never stores it.
  q.operands.push_back(operand);
  return q;
}

// Works on a copy, because the evaluator is handed a modifiable string while the text here is
// const. The 3 goes with three-operand texts; the check of a two-operand prefix further down
// passes 2.
float value_of(const std::string& text) {
  std::string copy = text;
  return evaluate_question(copy, 3);
}

// ---- Exhaustive enumeration ----

struct enumeration_case {
  // Becomes part of the test's name, so it must be unique in the table and made of letters, digits
  // and underscores.
  const char* name;
  text_array operators;
  generator_limits settings;
  size_t size;
  // The expected start of the pool, in order. It must not be longer than size, because the test
  // indexes the pool with it; empty means that no start is compared.
  std::vector<std::string> first;
  // Empty for rows whose pool is empty, where back() would be undefined.
  std::string last;
};

// GoogleTest finds this overload by the argument's type and prints the row's name in failure
// messages, not a dump of its fields.
void PrintTo(const enumeration_case& row, std::ostream* os) {
  *os << row.name;
}

class EnumerationSizes : public testing::TestWithParam<enumeration_case> {};

TEST_P(EnumerationSizes, SizeFirstAndLastTexts) {
  const enumeration_case& row = GetParam();
  const question_pool pool = enumerate(row.operators, row.settings);
  // Fatal on a mismatch, since the indexing below relies on the pool having the expected size.
  ASSERT_EQ(pool.size(), row.size);
  for (size_t i = 0; i < row.first.size(); ++i) {
    EXPECT_EQ(pool[i], row.first[i]) << i;
  }
  if (!row.last.empty()) {
    EXPECT_EQ(pool.back(), row.last);
  }
  // A set drops duplicates, so equal sizes mean that no text occurs twice.
  EXPECT_EQ(std::set<std::string>(pool.begin(), pool.end()).size(), pool.size()) << "repeats";
}

// The zero_allowed flags left out here keep their defaults, which permit zeros: the "times" row
// starts with 0×0×0=. The two variants below switch off one flag each.
const generator_limits defaults{
    .operand_min = 0, .operand_max = 5, .answer_min = 0, .answer_max = 200};
const generator_limits no_zero_mul{
    .operand_min = 0, .operand_max = 5, .answer_min = 0, .answer_max = 200, .zero_allowed_mul = 0};
const generator_limits no_zero_div{
    .operand_min = 0, .operand_max = 5, .answer_min = 0, .answer_max = 200, .zero_allowed_div = 0};

// The sizes can be counted by hand for operands 0..5. Sums and products give 6×6×6 = 216, and
// 5×5×5 = 125 products without zeros. For a-b-c the pairs with b+c <= a number 1+3+6+10+15+21 =
// 56. For a÷b÷c a zero dividend allows 5×5 = 25 divisor pairs and the dividends 1 to 5 allow
// 1+3+3+6+3 = 16, together 41. A reversed range or an unknown operator gives an empty pool.
INSTANTIATE_TEST_SUITE_P(
    Table, EnumerationSizes,
    testing::Values(
        enumeration_case{"plus", {"+"}, defaults, 216, {"0+0+0=", "0+0+1=", "0+0+2="}, "5+5+5="},
        enumeration_case{"minus",
                         {"-"},
                         defaults,
                         56,
                         {"0-0-0=", "1-0-0=", "1-0-1=", "1-1-0=", "2-0-0="},
                         "5-5-0="},
        enumeration_case{"times", {"×"}, defaults, 216, {"0×0×0=", "0×0×1="}, "5×5×5="},
        enumeration_case{"times_no_zero", {"×"}, no_zero_mul, 125, {"1×1×1=", "1×1×2="}, "5×5×5="},
        enumeration_case{"divide", {"÷"}, defaults, 41, {"0÷1÷1="}, "5÷5÷1="},
        enumeration_case{"divide_no_zero",
                         {"÷"},
                         no_zero_div,
                         16,
                         {"1÷1÷1=", "2÷1÷1=", "2÷1÷2=", "2÷2÷1="},
                         "5÷5÷1="},
        enumeration_case{"plus_minus", {"+", "-"}, defaults, 579, {"0+0+0="}, "5-5-0="},
        enumeration_case{"single_value_plus", {"+"}, {0, 0, 0, 200}, 1, {"0+0+0="}, "0+0+0="},
        enumeration_case{"single_value_outside_answers", {"+"}, {0, 0, 1, 200}, 0, {}, ""},
        enumeration_case{"single_value_divide", {"÷"}, {0, 0, 0, 200}, 0, {}, ""},
        enumeration_case{"no_operators", {}, defaults, 0, {}, ""},
        enumeration_case{"reversed_range", {"+"}, {5, 0, 0, 200}, 0, {}, ""},
        enumeration_case{"unknown_operator", {"*"}, defaults, 0, {}, ""}),
    [](const auto& row) { return std::string(row.param.name); });

TEST(Enumeration, PlusAloneInOrderAndGroupsFollowTheOperators) {
  question_pool expected;
  // The last operand changes fastest, so the comparison fixes the order of the texts as well as
  // the set of them.
  for (int a = 0; a <= 5; ++a)
    for (int b = 0; b <= 5; ++b)
      for (int c = 0; c <= 5; ++c)
        expected.push_back(std::to_string(a) + "+" + std::to_string(b) + "+" + std::to_string(c) +
                           "=");
  EXPECT_EQ(enumerate({"+"}, defaults), expected);

  const question_pool both = enumerate({"+", "-"}, defaults);
  ASSERT_EQ(both.size(), 579u);
  for (size_t i = 0; i < both.size(); ++i) {
    SCOPED_TRACE(both[i]);
    // The second operator decides the group. With "+" second there are 216 sums a+b+c and 21×6 =
    // 126 texts a-b+c, because a-b must not fall below 0; that makes 342. The other 237 are 181
    // texts a+b-c and 56 texts a-b-c.
    EXPECT_EQ(parse(both[i]).operators.at(1), i < 342 ? "+" : "-");
  }

  const text_array all = {"+", "-", "×", "÷"};
  const question_pool four = enumerate(all, {0, 7, 0, 200});
  ASSERT_FALSE(four.empty());
  // Index into the operator list that only moves forward. A text whose second operator belongs to
  // an earlier group finds no match ahead, pushes the index to the end of the list and trips the
  // assertion.
  size_t group = 0;
  for (const std::string& text : four) {
    const std::string op2 = parse(text).operators.at(1);
    while (group < all.size() && all[group] != op2) ++group;
    ASSERT_LT(group, all.size()) << text << " out of group order";
  }
  // Index 3 is "÷": the walk got as far as the last group, so texts of that group do exist.
  EXPECT_EQ(group, 3u);
}

TEST(Enumeration, EveryKeptValueIsWholeAndInRangeAndNoDivisorIsZero) {
  // A plain range, one with negative operands and answers, and one with all four zero flags off.
  const generator_limits rows[] = {{0, 7, 0, 200}, {-3, 4, -20, 20}, {1, 8, 5, 30, 0, 0, 0, 0}};
  for (const generator_limits& l : rows) {
    SCOPED_TRACE(std::to_string(l.operand_min) + ".." + std::to_string(l.operand_max));
    for (const std::string& text : enumerate({"+", "-", "×", "÷"}, l)) {
      SCOPED_TRACE(text);
      const parsed_question q = parse(text);
      ASSERT_EQ(q.operands.size(), 3u);
      const float v = value_of(text);
      // The answer ranges stay within 200 either way, where a float holds whole numbers exactly,
      // so comparing with the truncated value detects a fraction.
      EXPECT_EQ(v, std::trunc(v));
      EXPECT_GE(v, l.answer_min);
      EXPECT_LE(v, l.answer_max);
      for (size_t k = 0; k < 2; ++k) {
        if (q.operators[k] == "÷") {
          EXPECT_NE(q.operands[k + 1], "0");
        }
      }
    }
  }
}

// One text and whether the pool for these operators and limits must hold it. A wrong acceptance
// and a wrong rejection both fail.
struct membership_case {
  text_array operators;
  generator_limits settings;
  std::string text;
  bool in_pool;
};

TEST(Enumeration, Membership) {
  // Negative operands and answers, needed for the rows where a leading sign meets the zero rule.
  const generator_limits signed_range{
      .operand_min = -2, .operand_max = 2, .answer_min = -10, .answer_max = 10};
  const generator_limits signed_no_zero{.operand_min = -2,
                                        .operand_max = 2,
                                        .answer_min = -10,
                                        .answer_max = 10,
                                        .zero_allowed_mul = 0,
                                        .zero_allowed_div = 0};
  // A question needs more than a fitting final value. 1-2+3= comes to 2, yet its prefix 1-2 = -1
  // lies below the range. Multiplication and division bind first: 1+4÷2= is 3, while 1+5÷2= is 3.5
  // and is left out. With zeros barred for "÷", 0+5÷5= goes too, although its 0 belongs to the
  // "+". The bar concerns written operands and not the prefix value: -1+1×2= stays even though
  // -1+1 is 0.
  const membership_case rows[] = {
      {{"-"}, defaults, "5-4-1=", true},   // value 0
      {{"-"}, defaults, "5-4-2=", false},  // value -1
      {{"+", "-"}, defaults, "3-2+1=", true},
      {{"+", "-"}, defaults, "1-2+3=", false},  // prefix below the answer range
      {{"+", "÷"}, defaults, "1+4÷2=", true},
      {{"+", "÷"}, defaults, "1+5÷2=", false},  // 3.5
      {{"+", "÷"}, defaults, "0+5÷5=", true},
      {{"+", "÷"}, no_zero_div, "0+5÷5=", false},
      {{"+", "÷"}, defaults, "4÷2+0=", true},
      {{"÷"}, defaults, "4÷2÷0=", false},
      {{"+", "×"}, no_zero_mul, "0+3×2=", false},
      {{"+", "×"}, no_zero_mul, "1+3×2=", true},
      {{"+", "×"}, no_zero_mul, "1+3+0=", true},  // "+" keeps its zeros
      {{"+", "×"}, signed_range, "-1+0×2=", true},
      {{"+", "×"}, signed_no_zero, "-1+0×2=", false},
      {{"+", "×"}, signed_range, "-1+1×2=", true},
      {{"+", "×"}, signed_no_zero, "-1+1×2=", true},
      {{"-"}, signed_range, "-2--2--2=", true},
  };
  for (const membership_case& row : rows) {
    SCOPED_TRACE(row.text);
    EXPECT_EQ(contains(enumerate(row.operators, row.settings), row.text), row.in_pool);
  }
}

// Products beyond the signed 32-bit range would wrap into the answer range if truncated.
TEST(Enumeration, ProductsBeyondThirtyTwoBitsAreRejected) {
  // 1290×1290×1290 is 2,146,689,000 and still fits below 2,147,483,647; raising one factor to 1291
  // gives 2,148,353,100, which does not. The answer range spans all 32-bit values, so a wrapped
  // product could not be caught by the range itself.
  const question_pool pool = enumerate({"×"}, {1290, 1297, INT32_MIN, INT32_MAX});
  EXPECT_EQ(pool, question_pool{"1290×1290×1290="});
}

// ---- Zero tests ----

TEST(ZeroTests, TableAndNormalisation) {
  struct row {
    // Chooses the function under test: the three-operand check when true, the two-operand check
    // when false.
    bool three;
    std::string text;
    int32_t has_zero;
    // What the argument must look like after the call, which removes spaces and the closing "=" in
    // place.
    std::string normalised;
  };
  // An operand counts as zero when it is written exactly "0". The zeros inside 10+20-30 do not
  // count, nor does a signed one as in -0×5+1 or 3--0. A lone "0" without an operator gives 0 as
  // well.
  const row rows[] = {
      {true, "3×0+2=", 1, "3×0+2"},      {true, "2-1÷0", 1, "2-1÷0"},
      {true, "0÷5×2", 1, "0÷5×2"},       {true, "-3+0×2", 1, "-3+0×2"},
      {true, "1+2×3=", 0, "1+2×3"},      {true, "-1-2×-3", 0, "-1-2×-3"},
      {true, "2×3+0", 1, "2×3+0"},       {true, "0+2×3", 1, "0+2×3"},
      {true, "10+20-30", 0, "10+20-30"}, {true, "3 - 0 = ", 1, "3-0"},
      {true, "-0×5+1", 0, "-0×5+1"},     {false, "0+7", 1, "0+7"},
      {false, "7-0=", 1, "7-0"},         {false, "10+20", 0, "10+20"},
      {false, "-1+2", 0, "-1+2"},        {false, "3--0", 0, "3--0"},
      {false, "5 ÷ 0 =", 1, "5÷0"},      {false, "0", 0, "0"},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.text);
    // A copy, because the call rewrites its argument and the table is const.
    std::string text = r.text;
    EXPECT_EQ(r.three ? three_operand_text_has_zero(text) : two_operand_text_has_zero(text),
              r.has_zero);
    // Has to come after the call above, which does the rewriting.
    EXPECT_EQ(text, r.normalised);
  }
}

// ---- multiplication_to_division ----

TEST(MultiplicationToDivision, DividesByTheFactorThatOneDrawChooses) {
  struct row {
    std::string product;
    // The product divided by its first factor; by_second divides by the second one. Neither
    // carries a closing "=".
    std::string by_first;
    std::string by_second;
  };
  // Zero factors are not screened here: 0×7 may become 0÷0. The last row is the largest square
  // within 32 bits, 46340×46340 = 2,147,395,600.
  const row rows[] = {{"6×4", "24÷6", "24÷4"},
                      {"6×4=", "24÷6", "24÷4"},
                      {"0×7", "0÷0", "0÷7"},
                      {" 12 × 3 = ", "36÷12", "36÷3"},
                      {"46340×46340", "2147395600÷46340", "2147395600÷46340"}};
  for (const row& r : rows) {
    SCOPED_TRACE(r.product);
    for (uint32_t seed = 1; seed <= 20; ++seed) {
      cmd_set_random_seed(seed);
      const std::string result = multiplication_to_division(r.product);
      // Takes the generator's next number right after the call, to be compared with the second
      // number of a replay.
      const int32_t after = cmd_random_number(0, 32767);
      // Seeding again replays the same stream, so the draw from 1 to 2 below equals the one made
      // inside the call: 1 selects the first factor, 2 the second.
      cmd_set_random_seed(seed);
      const int32_t choice = cmd_random_number(1, 2);
      EXPECT_EQ(result, choice == 1 ? r.by_first : r.by_second);
      EXPECT_EQ(after, cmd_random_number(0, 32767)) << "more than one draw";
    }
  }
}

// ---- Random sampling ----

int32_t effective(int32_t bound) {
  // Sampling counts a negative bound as 0: -50..50 becomes 0..50, and -5..0 leaves nothing but 0.
  return bound < 0 ? 0 : bound;
}

// Whether a op b is a question that the two-operand sampling may give for these settings.
void expect_valid_prefix(const std::string& a_text, const std::string& op,
                         const std::string& b_text, const generator_limits& l) {
  // 64-bit values keep this check's own sums and products from wrapping.
  const int64_t a = std::stoll(a_text);
  const int64_t b = std::stoll(b_text);
  const int64_t lo = effective(std::min(l.operand_min, l.operand_max));
  const int64_t hi = effective(std::max(l.operand_min, l.operand_max));
  EXPECT_TRUE(a >= lo && a <= hi && b >= lo && b <= hi);
  int64_t value = 0;
  // Stays true unless the flag for this operator is off and a zero operand is present.
  bool zero_allowed = true;
  if (op == "+") {
    value = a + b;
    zero_allowed = l.zero_allowed_add != 0 || (a != 0 && b != 0);
  } else if (op == "-") {
    // Sampled differences put the larger operand first, so a negative value cannot arise even
    // where the answer range would admit it.
    EXPECT_GE(a, b);
    value = a - b;
    zero_allowed = l.zero_allowed_sub != 0 || (a != 0 && b != 0);
  } else if (op == "×") {
    value = a * b;
    zero_allowed = l.zero_allowed_mul != 0 || (a != 0 && b != 0);
  } else {
    ASSERT_EQ(op, "÷");
    // Fatal, because the remainder and the quotient below would divide by zero.
    ASSERT_NE(b, 0);
    EXPECT_EQ(a % b, 0);
    value = a / b;
    // The divisor is already known to be nonzero, which leaves the dividend to test.
    zero_allowed = l.zero_allowed_div != 0 || a != 0;
  }
  EXPECT_TRUE(zero_allowed);
  EXPECT_GE(value, l.answer_min);
  EXPECT_LE(value, l.answer_max);
}

// Checks one question of the share of op against the rules of that share.
void expect_valid_share_question(const std::string& text, const std::string& op,
                                 const text_array& operators, const generator_limits& l) {
  SCOPED_TRACE(text);
  ASSERT_GE(text.size(), 2u);
  ASSERT_EQ(text.back(), '=');
  // Drops the "=" so that the last operand consists of digits alone.
  const parsed_question q = parse(text.substr(0, text.size() - 1));
  ASSERT_EQ(q.operands.size(), 3u);
  for (const std::string& operand : q.operands) {
    // An empty operand would make stoll throw further down.
    ASSERT_FALSE(operand.empty());
    EXPECT_NE(operand[0], '-') << "negative operand";
  }
  const int64_t c = std::stoll(q.operands[2]);
  const float v = value_of(text);
  EXPECT_EQ(v, std::trunc(v));
  EXPECT_GE(v, l.answer_min);
  EXPECT_LE(v, l.answer_max);

  if (op != "÷") {
    // Outside the division share the share's operator is the second one, while the first may be
    // any operator whose prefix qualifies as a two-operand question.
    EXPECT_EQ(q.operators[1], op);
    expect_valid_prefix(q.operands[0], q.operators[0], q.operands[1], l);
    std::string prefix = q.operands[0] + q.operators[0] + q.operands[1];
    // The prefix needs a value of its own, because the zero rule of "+" and "-" looks at it: with
    // zeros barred for "+", 3-3+5= is refused since 3-3 is 0.
    const float prefix_value = evaluate_question(prefix, 2);
    const bool zero_rule =
        (op == "+" && l.zero_allowed_add == 0) || (op == "-" && l.zero_allowed_sub == 0);
    EXPECT_FALSE(zero_rule && (prefix_value == 0 || c == 0));
    // Holds even when answer_min is negative, as in the negative_bounds row.
    EXPECT_FALSE(op == "-" && v < 0);
    EXPECT_FALSE(op == "×" && l.zero_allowed_mul == 0 && v == 0);
    return;
  }
  // p÷x with p a product x×y of two drawable operands that lies in the answer range.
  EXPECT_EQ(q.operators[0], "÷");
  // In the division share "÷" comes first and the second operator is any from the list, so 0÷9+3=
  // belongs to this share.
  EXPECT_NE(std::find(operators.begin(), operators.end(), q.operators[1]), operators.end());
  const int64_t p = std::stoll(q.operands[0]);
  const int64_t x = std::stoll(q.operands[1]);
  ASSERT_NE(x, 0);
  // The third operand is nonzero in this share whatever the second operator is, not just after
  // "÷".
  EXPECT_NE(c, 0);
  EXPECT_EQ(p % x, 0);
  // Rebuilds the product behind the dividend. For 12÷6÷1= the factors are 6 and 12/6 = 2, so 6×2
  // must itself qualify: both factors in the operand range, 12 in the answer range and the zero
  // rule of "×" kept.
  expect_valid_prefix(q.operands[1], "×", std::to_string(p / x), l);
  EXPECT_FALSE(l.zero_allowed_div == 0 && v == 0);
}

struct sampling_case {
  const char* name;
  text_array operators;
  generator_limits settings;
  int32_t count;
};

void PrintTo(const sampling_case& row, std::ostream* os) {
  *os << row.name;
}

class SamplingProperties : public testing::TestWithParam<sampling_case> {};

// The rules are checked for every question over 100 seeds, since one seed may miss a rare
// combination.
TEST_P(SamplingProperties, SharesHoldTheirFormsOverManySeeds) {
  const sampling_case& row = GetParam();
  for (uint32_t seed = 1; seed <= 100; ++seed) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    cmd_set_random_seed(seed);
    question_pool pool;
    EXPECT_TRUE(sample(pool, row.operators, row.settings, row.count));
    ASSERT_EQ(pool.size(), row.operators.size() * static_cast<size_t>(row.count));
    for (size_t i = 0; i < pool.size(); ++i) {
      // Shares lie one after another in list order, each count long. With 30 per operator,
      // question 95 falls in share 95/30 = 3, the fourth operator. The size assertion above keeps
      // this index inside the list.
      const std::string& op = row.operators[i / static_cast<size_t>(row.count)];
      expect_valid_share_question(pool[i], op, row.operators, row.settings);
      // A fatal failure inside the helper leaves just the helper; without this line the loop would
      // go on.
      if (testing::Test::HasFatalFailure()) return;
    }
  }
}

// The rows cover zero flags off in part and in full, negative bounds, lists without some
// operators, and an answer range of the single value 3. In that last one a "-" question needs a
// prefix of 3 and a third operand of 0.
INSTANTIATE_TEST_SUITE_P(
    Table, SamplingProperties,
    testing::Values(
        sampling_case{"all_four", {"+", "-", "×", "÷"}, {0, 100, 0, 100}, 30},
        sampling_case{"no_zero_mul_div", {"+", "-", "×", "÷"}, {1, 20, 0, 50, 1, 1, 0, 0}, 30},
        sampling_case{"every_zero_rule", {"+", "-", "×", "÷"}, {0, 30, 0, 200, 0, 0, 0, 0}, 20},
        sampling_case{"negative_bounds", {"+", "-", "×", "÷"}, {-50, 50, -100, 100}, 20},
        sampling_case{"plus_divide", {"+", "÷"}, {0, 30, 0, 200}, 10},
        sampling_case{"plus_alone", {"+"}, {0, 100, 0, 200}, 5},
        sampling_case{"minus_times", {"-", "×"}, {0, 12, 3, 3}, 10}),
    [](const auto& row) { return std::string(row.param.name); });

TEST(Sampling, SameSeedSamePoolAndOtherSeedsDiffer) {
  const text_array all = {"+", "-", "×", "÷"};
  const generator_limits l{
      .operand_min = 0, .operand_max = 100, .answer_min = 0, .answer_max = 100};
  question_pool first;
  question_pool second;
  question_pool other;
  cmd_set_random_seed(42);
  sample(first, all, l, 90);
  // Same seed as the first run, so the two pools must agree text by text; the third run uses
  // another seed.
  cmd_set_random_seed(42);
  sample(second, all, l, 90);
  cmd_set_random_seed(43);
  sample(other, all, l, 90);
  EXPECT_EQ(first, second);
  EXPECT_NE(first, other);
}

// Recorded pools of fixed seeds: the prefixes first, then per share the prefix index and
// c, then the products, then per division attempt the product, the divisor, c and the
// operator. A change in that order, in the number of draws or in a text shows here, and
// in the number that the generator gives next.
TEST(Sampling, SeedsGiveTheRecordedQuestions) {
  struct row {
    uint32_t seed;
    question_pool questions;
    // The number drawn right after the run. It differs when the run used more or fewer draws, even
    // if the texts came out the same.
    int32_t next;
  };
  // Three questions for each of four operators: the texts 1 to 3 are the "+" share, then "-", "×"
  // and "÷". Prefixes are picked with repetition, as 6÷1 in the first row shows.
  const row rows[] = {
      {1,
       {"9+4+5=", "6÷1+6=", "6÷1+8=", "4÷1-2=", "6÷1-1=", "9+4-3=", "4÷1×4=", "4÷1×1=", "2÷2×7=",
        "3÷3+6=", "6÷6×8=", "0÷9÷3="},
       4639},
      {2,
       {"2÷1+6=", "2÷1+2=", "9-7+2=", "8×1-8=", "2×6-4=", "4÷2-0=", "4+0×9=", "1-0×9=", "4÷2×2=",
        "0÷6+9=", "4÷1+8=", "12÷6÷1="},
       17515},
      {3,
       {"3×5+3=", "8÷1+8=", "8÷1+8=", "9÷1-2=", "8+6-7=", "8÷1-0=", "4+1×3=", "9-3×1=", "9÷1×0=",
        "0÷6×8=", "0÷9+3=", "6÷1÷2="},
       4142},
  };
  for (const row& r : rows) {
    SCOPED_TRACE("seed " + std::to_string(r.seed));
    cmd_set_random_seed(r.seed);
    question_pool pool;
    sample(pool, {"+", "-", "×", "÷"}, {0, 9, 0, 20}, 3);
    EXPECT_EQ(pool, r.questions);
    EXPECT_EQ(cmd_random_number(0, 32767), r.next);
  }
}

TEST(Sampling, WholeQuotientsOnlyInTheDivisionShare) {
  // Shows that the test can fail: 24÷4÷3= has to turn up at least once, so the absence of 24÷4÷4=
  // is not merely a product that was never drawn.
  bool passed_seen = false;
  for (uint32_t seed = 1; seed <= 200; ++seed) {
    cmd_set_random_seed(seed);
    question_pool pool;
    // From 24 = 4×6, dividing by 4 leaves 6. A third operand of 3 gives 2 and may pass, while 4
    // gives 1.5 and must not.
    ASSERT_TRUE(sample(pool, {"÷"}, {3, 8, 1, 24}, 30));
    EXPECT_FALSE(contains(pool, "24÷4÷4=")) << "seed " << seed;
    passed_seen = passed_seen || contains(pool, "24÷4÷3=");
  }
  EXPECT_TRUE(passed_seen);
}

// Settings under which a share can never fill: the call returns, keeps what it
// accepted, and says that it fell short.
TEST(Sampling, ImpossibleSettingsReturnAShortPool) {
  struct row {
    const char* name;
    text_array operators;
    generator_limits settings;
    int32_t count;
    // The questions kept from all shares together; a share that falls short does not discard the
    // others.
    size_t size;
  };
  // With operands 10..20 and answers up to 5, a prefix never reaches the third operand, so no
  // difference qualifies. In short_share_then_full_share the "-" share fails for the same reason,
  // while "×" fills from texts such as 9-5×5= at -16. For 2000..2100 a prefix like 2000×2000 fits,
  // but a third factor takes it to at least 8,000,000,000.
  const row rows[] = {
      {"answers_above_everything", {"+", "-", "×", "÷"}, {0, 100, 1000000000, 2000000000}, 10, 0},
      {"divide_with_no_positive_operand", {"÷"}, {-5, 0, 0, 100}, 10, 0},
      {"plus_fills_divide_cannot", {"+", "÷"}, {-5, 0, 0, 100}, 10, 10},
      {"minus_prefixes_below_every_c", {"-"}, {10, 20, 0, 5}, 10, 0},
      {"short_share_then_full_share", {"-", "×"}, {5, 9, -100, 4}, 10, 10},
      {"unknown_operator", {"*"}, {0, 9, 0, 20}, 5, 0},
      // Every product wraps around 32 bits; kept, the wrapped values would pass.
      {"times_beyond_32_bits", {"×"}, {2000, 2100, INT32_MIN, INT32_MAX}, 10, 0},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.name);
    cmd_set_random_seed(5);
    question_pool pool;
    EXPECT_FALSE(sample(pool, r.operators, r.settings, r.count));
    EXPECT_EQ(pool.size(), r.size);
  }
}

TEST(Sampling, CountsBelowOneNeverDrawFromAnEmptyPool) {
  // The second range admits no prefix at all, so a pick from the prefixes would have nothing to
  // choose from.
  const generator_limits rows[] = {{0, 100, 0, 100}, {0, 100, 1000000000, 2000000000}};
  for (const generator_limits& l : rows) {
    for (int32_t count : {0, -1, INT32_MIN}) {
      SCOPED_TRACE(std::to_string(l.answer_min) + " count " + std::to_string(count));
      cmd_set_random_seed(9);
      question_pool pool;
      // A quota below 1 counts as met, even if nothing was accepted; at most one question per
      // operator may result.
      EXPECT_TRUE(sample(pool, {"+", "-", "×", "÷"}, l, count));
      EXPECT_LE(pool.size(), 4u);
    }
  }
  question_pool pool;
  // With no operators there is nothing to fall short of, so the result is true and the leftover
  // text is gone.
  EXPECT_TRUE(sample(pool, {}, {0, 100, 0, 100}, 10));
  EXPECT_TRUE(pool.empty());
}

}  // namespace

namespace {

// ---- Progress reports and stopping ----

bool sample_reporting(question_pool& pool, const text_array& operators, const generator_limits& l,
                      int32_t count, progress_log& log) {
  // Returns false when the callback stops the run, as it does for a share that falls short.
  return sample_three_operand_questions(pool, operators, l, count, log.callback());
}

// The reports count the prefixes first, then the questions, each stage as large as the
// pool. A stop in either stage keeps the questions made so far: the start of what the
// whole run makes.
TEST(SamplingProgress, StopInEitherStageKeepsTheStartOfTheWholePool) {
  const text_array all = {"+", "-", "×", "÷"};
  const struct {
    const char* name;
    text_array operators;
    generator_limits settings;
    int32_t count;
    int64_t stop_at;  // made figure
  } rows[] = {
      {"prefixes_of_rare_answers", all, {0, 100, 1, 1}, 100000, 3},
      {"second_stage", all, {0, 100, 0, 100}, 2000, 8000 + 3000},
      {"second_stage_start", all, {0, 100, 0, 100}, 2000, 8000},
      {"division_share", {"+", "÷"}, {0, 100, 0, 100}, 2000, 4000 + 2500},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    // Size of one stage. With four operators and 2000 each, figures up to 8000 count prefixes and
    // the next 8000 count questions.
    const int64_t pool_total = static_cast<int64_t>(row.operators.size()) * row.count;
    progress_log log;
    log.stop_when = [&](int64_t made) { return made >= row.stop_at; };
    cmd_set_random_seed(41);
    question_pool part;
    EXPECT_FALSE(sample_reporting(part, row.operators, row.settings, row.count, log));
    EXPECT_GE(log.last_made(), row.stop_at);
    // A stop at 11000 leaves 11000 - 8000 = 3000 questions; a stop among the prefixes leaves none.
    // The last reported figure is used because a report may come somewhat after stop_at.
    EXPECT_EQ(static_cast<int64_t>(part.size()),
              std::max<int64_t>(log.last_made() - pool_total, 0));
    EXPECT_TRUE(log.figures_rise_to(2 * pool_total));
    // Leaves out the row of 100000 per operator, whose whole run would be long and whose partial
    // pool is empty anyway.
    if (row.count <= 2000) {
      cmd_set_random_seed(41);
      question_pool whole;
      ASSERT_TRUE(sample(whole, row.operators, row.settings, row.count));
      // Fatal, because the comparison below reads as many texts from whole as part holds.
      ASSERT_LT(part.size(), whole.size());
      EXPECT_TRUE(std::equal(part.begin(), part.end(), whole.begin()));
    }
  }
}

// A callback that never stops changes no draw, whether the shares fill or are given up.
TEST(SamplingProgress, ReportsChangeNoDraw) {
  // Shares that fill, operands far beyond 32767, and a "-" share that can never fill, so the
  // give-up path is compared too.
  const struct {
    text_array operators;
    generator_limits settings;
    int32_t count;
  } rows[] = {
      {{"+", "-", "×", "÷"}, {0, 100, 0, 100}, 2000},
      {{"+", "-", "×", "÷"}, {0, 100000, 0, 100000}, 300},
      {{"-"}, {10, 20, 0, 5}, 10},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(std::to_string(row.settings.operand_max) + " " + std::to_string(row.count));
    cmd_set_random_seed(43);
    question_pool without;
    const bool filled_without = sample(without, row.operators, row.settings, row.count);
    // Must be drawn before the generator is seeded again, since it marks where the silent run left
    // off.
    const int32_t next_without = cmd_random_number(0, 30000);

    cmd_set_random_seed(43);
    progress_log log;
    question_pool with;
    EXPECT_EQ(sample_reporting(with, row.operators, row.settings, row.count, log), filled_without);
    EXPECT_EQ(with, without);
    EXPECT_EQ(cmd_random_number(0, 30000), next_without);
    // Without a single report the equal pools would say nothing about the callback.
    EXPECT_FALSE(log.reports.empty());
    EXPECT_TRUE(log.figures_rise_to(2 * static_cast<int64_t>(row.operators.size()) * row.count));
  }
}

}  // namespace
