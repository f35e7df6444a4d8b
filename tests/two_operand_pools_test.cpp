// Two-operand pools: the enumeration's order and rules, the sampling's quotas and draws.
#include "generation/two_operand_pools.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "commands/platform_commands.h"
#include "progress_log.h"

namespace {

// Checks that two-operand questions are enumerated in a fixed order and sampled by quota, for
// ordinary, negative, reversed and near-overflow ranges. Table rows give sizes and edge texts;
// elsewhere parse splits a text and exact_value recomputes it in 64 bits, so the limits are tested
// apart from the code that made the pool. Sampling tests seed the shared generator first and may
// draw from it themselves, which makes the order and the number of draws visible. The progress
// tests stop runs through progress_log or show that reporting leaves the draws alone.
constexpr int32_t int32_min = std::numeric_limits<int32_t>::min();
constexpr int32_t int32_max = std::numeric_limits<int32_t>::max();

// The order matters: pools are laid out in shares that follow it, and tests find a question's
// operator from its position.
const text_array all_operators = {"+", "-", "×", "÷"};

struct parsed_question {
  // 64 bits wide, as are b and the computed value, so products beyond 32 bits stay exact.
  int64_t a = 0;
  std::string op;
  int64_t b = 0;
  // Stays false when the text lacks the operator or the closing "=", and the numbers are then
  // meaningless.
  bool ok = false;
};

// Splits "a op b=" at the operator, which never starts the text (a may carry a sign).
parsed_question parse(const std::string& text, const std::string& op) {
  parsed_question q;
  // Starting at 1 skips a sign of the first operand: "-2--1=" is split at index 2 into -2 and -1.
  const size_t at = text.find(op, 1);
  if (at == std::string::npos || text.empty() || text.back() != '=') return q;
  q.a = std::stoll(text.substr(0, at));
  q.op = op;
  // op.size() counts bytes, two for "×" and "÷" in UTF-8. For "12×3=" the second operand starts at
  // 4 and has length 6-2-2-1 = 1, which leaves out the "=".
  q.b = std::stoll(text.substr(at + op.size(), text.size() - at - op.size() - 1));
  q.ok = true;
  return q;
}

// The last case divides and truncates, so callers test for a zero divisor and a remainder
// separately.
int64_t exact_value(const parsed_question& q) {
  if (q.op == "+") return q.a + q.b;
  if (q.op == "-") return q.a - q.b;
  if (q.op == "×") return q.a * q.b;
  return q.a / q.b;
}

struct enumeration_case {
  // Used as the test's name suffix, so it must be unique in the table and free of spaces.
  const char* name;
  text_array operators;
  generator_limits limits;
  // For operands 0..5 these are 6×6 = 36 sums, 1+2+3+4+5+6 = 21 differences that are not negative,
  // 36 products, and 15 quotients: five with dividend 0 and 1+2+2+3+2 = 10 from the divisors of 1
  // to 5. All four operators together give 108.
  size_t size;
  text_array first;  // the pool's first texts, in order
  text_array last;   // its last texts, in order
};

// Lets GoogleTest show the row's name in messages instead of its raw contents.
void PrintTo(const enumeration_case& c, std::ostream* os) {
  *os << c.name;
}

class Enumeration : public testing::TestWithParam<enumeration_case> {};

TEST_P(Enumeration, SizeAndOrder) {
  const enumeration_case& c = GetParam();
  // Entries from before must be replaced, not added to; two leftovers would upset both the size
  // and the first texts.
  question_pool pool = {"left over", "from before"};
  enumerate_two_operand_questions(pool, c.operators, c.limits);
  ASSERT_EQ(c.size, pool.size());
  // This check and the next are fatal because the slices below would otherwise reach outside the
  // pool.
  ASSERT_GE(pool.size(), c.first.size());
  ASSERT_GE(pool.size(), c.last.size());
  EXPECT_EQ(c.first, text_array(pool.begin(), pool.begin() + c.first.size()));
  EXPECT_EQ(c.last, text_array(pool.end() - c.last.size(), pool.end()));
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Cases, Enumeration, testing::Values(
    enumeration_case{"Sums", {"+"}, {0, 5, 0, 200, 1, 1, 1, 1}, 36,
        {"0+0=", "0+1=", "0+2=", "0+3=", "0+4=", "0+5=", "1+0="}, {"5+4=", "5+5="}},
    enumeration_case{"Differences", {"-"}, {0, 5, 0, 200, 1, 1, 1, 1}, 21,
        {"0-0=", "1-0=", "1-1=", "2-0=", "2-1=", "2-2=", "3-0="}, {"5-4=", "5-5="}},
    // Pairs are not reordered: a negative answer range takes a < b as it comes.
    enumeration_case{"NegativeDifferences", {"-"}, {0, 5, -200, 200, 1, 1, 1, 1}, 36,
        {"0-0=", "0-1=", "0-2="}, {"5-5="}},
    enumeration_case{"ProductsWithoutZero", {"×"}, {0, 5, 0, 200, 1, 1, 0, 1}, 25,
        {"1×1=", "1×2=", "1×3=", "1×4=", "1×5=", "2×1="}, {"5×5="}},
    enumeration_case{"Quotients", {"÷"}, {0, 5, 0, 200, 1, 1, 1, 1}, 15,
        {"0÷1=", "0÷2=", "0÷3=", "0÷4=", "0÷5=", "1÷1=", "2÷1=", "2÷2=",
         "3÷1=", "3÷3=", "4÷1=", "4÷2=", "4÷4=", "5÷1=", "5÷5="}, {}},
    enumeration_case{"QuotientsWithoutZero", {"÷"}, {0, 5, 0, 200, 1, 1, 1, 0}, 10,
        {"1÷1=", "2÷1=", "2÷2=", "3÷1=", "3÷3=", "4÷1=", "4÷2=", "4÷4=", "5÷1=", "5÷5="}, {}},
    // The quotient is what the answer range tests, not the dividend.
    enumeration_case{"QuotientsTwoToThree", {"÷"}, {0, 5, 2, 3, 1, 1, 1, 1}, 3,
        {"2÷1=", "3÷1=", "4÷2="}, {}},
    enumeration_case{"QuotientsFromOne", {"÷"}, {0, 5, 1, 200, 1, 1, 1, 1}, 10,
        {"1÷1=", "2÷1=", "2÷2="}, {"5÷1=", "5÷5="}},
    enumeration_case{"AllFourGroupedInListOrder", all_operators, {0, 5, 0, 200, 1, 1, 1, 1},
        108, {"0+0=", "0+1="}, {"5÷1=", "5÷5="}},
    enumeration_case{"NegativeOperands", {"-"}, {-2, 2, -10, 10, 1, 1, 1, 1}, 25,
        {"-2--2=", "-2--1=", "-2-0=", "-2-1=", "-2-2=", "-1--2="}, {"2-1=", "2-2="}},
    enumeration_case{"NegativeQuotients", {"÷"}, {-4, 2, -10, 10, 1, 1, 1, 1}, 26,
        {"-4÷-4=", "-4÷-2=", "-4÷-1=", "-4÷1=", "-4÷2=", "-3÷-3="}, {"2÷1=", "2÷2="}},
    enumeration_case{"ReversedRange", all_operators, {5, 0, 0, 200, 1, 1, 1, 1}, 0, {}, {}},
    enumeration_case{"EmptyOperatorList", {}, {0, 5, 0, 200, 1, 1, 1, 1}, 0, {}, {}},
    enumeration_case{"UnknownOperatorsAddNothing", {"*", "+", "x", "×"},
        {1, 2, 0, 200, 1, 1, 1, 1}, 8, {"1+1=", "1+2=", "2+1=", "2+2=", "1×1="}, {"2×2="}},
    enumeration_case{"SingleValue", {"+", "÷"}, {7, 7, 0, 200, 1, 1, 1, 1}, 2,
        {"7+7=", "7÷7="}, {}},
    // Values are exact in 64 bits: sums and products past 2^31 - 1 are rejected.
    enumeration_case{"SumsPastTheRange", {"+", "-"},
        {int32_max - 1, int32_max, int32_min, int32_max, 1, 1, 1, 1}, 4,
        {"2147483646-2147483646=", "2147483646-2147483647=",
         "2147483647-2147483646=", "2147483647-2147483647="}, {}},
    enumeration_case{"ProductsPastTheRange", {"×"},
        {46340, 46341, int32_min, int32_max, 1, 1, 1, 1}, 3,
        {"46340×46340=", "46340×46341=", "46341×46340="}, {}},
    enumeration_case{"LowestOperands", {"+", "÷"},
        {int32_min, int32_min + 1, int32_min, int32_max, 1, 1, 1, 1}, 2,
        {"-2147483648÷-2147483648=", "-2147483647÷-2147483647="}, {}}),
    [](const testing::TestParamInfo<enumeration_case>& row) { return row.param.name; });
// clang-format on

// A list of operators gives the single-operator pools one after the other, in list order.
TEST(EnumerationRules, SharesFollowTheOperatorList) {
  // Negative operands, a narrow answer range and two zero flags switched off, so that the shares
  // differ in what they reject.
  const generator_limits limits{.operand_min = -3,
                                .operand_max = 4,
                                .answer_min = -5,
                                .answer_max = 12,
                                .zero_allowed_mul = 0,
                                .zero_allowed_div = 0};
  // Besides the full list, one list reverses the usual order and one names "×" twice: a repeated
  // operator must contribute its share twice, with no merging.
  for (const text_array& operators :
       {all_operators, text_array{"÷", "+"}, text_array{"×", "×", "-"}}) {
    question_pool whole;
    enumerate_two_operand_questions(whole, operators, limits);
    question_pool joined;
    for (const std::string& op : operators) {
      // Enumerating one operator at a time gives the piece that the whole pool must contain at
      // this place.
      question_pool share;
      enumerate_two_operand_questions(share, {op}, limits);
      joined.insert(joined.end(), share.begin(), share.end());
    }
    EXPECT_EQ(joined, whole);
  }
}

// Every enumerated text qualifies under its rules and no text repeats.
TEST(EnumerationRules, EveryTextQualifies) {
  question_pool pool;
  enumerate_two_operand_questions(pool, all_operators,
                                  {.operand_min = -12,
                                   .operand_max = 12,
                                   .answer_min = -30,
                                   .answer_max = 40,
                                   .zero_allowed_add = 0,
                                   .zero_allowed_sub = 0,
                                   .zero_allowed_mul = 0,
                                   .zero_allowed_div = 0});
  // Stops here on an empty pool, for which the loop below would pass without checking anything.
  ASSERT_FALSE(pool.empty());
  std::vector<std::string> seen;
  for (const std::string& text : pool) {
    SCOPED_TRACE(text);
    parsed_question q;
    for (const std::string& op : all_operators) {
      q = parse(text, op);
      if (q.ok) break;
    }
    ASSERT_TRUE(q.ok);
    EXPECT_TRUE(q.a >= -12 && q.a <= 12 && q.b >= -12 && q.b <= 12);
    // All four zero flags are off, which rules out a zero first operand for each operator.
    EXPECT_NE(0, q.a);
    if (q.op != "÷") {
      EXPECT_NE(0, q.b);
    }
    if (q.op == "÷") {
      EXPECT_EQ(0, q.a % q.b);
    }
    const int64_t value = exact_value(q);
    EXPECT_TRUE(value >= -30 && value <= 40);
  }
  // Sorting a copy brings equal texts next to each other, as adjacent_find compares neighbours
  // only.
  std::vector<std::string> sorted = pool;
  std::sort(sorted.begin(), sorted.end());
  EXPECT_EQ(sorted.end(), std::adjacent_find(sorted.begin(), sorted.end()));
}

struct sampling_settings {
  text_array operators;
  generator_limits limits;
  // Quota per operator, not for the pool: 90 with four operators asks for 360 questions.
  int32_t count;
};

// Runs without a progress callback and leaves the pool as the caller filled it, so a test can put
// leftovers in first.
bool sample(question_pool& pool, const sampling_settings& s) {
  return sample_two_operand_questions(pool, s.operators, s.limits, s.count);
}

// Blocks of count_per_operator in list order; the larger operand first for "-" and "÷";
// operands and values inside their ranges; the zero rules kept.
TEST(Sampling, PropertiesOverManySeeds) {
  // The rows vary the zero flags, the order and number of operators, and the lower answer limit.
  // In the last, operands -50..20 are drawn as 0..20.
  const std::vector<sampling_settings> settings = {
      {all_operators, {0, 100, 0, 100, 1, 1, 1, 1}, 90},
      {all_operators, {0, 100, 0, 100, 1, 1, 0, 0}, 90},
      {{"-", "÷"}, {0, 12, 0, 200, 0, 0, 0, 0}, 30},
      {{"×", "+"}, {3, 9, 10, 50, 1, 1, 1, 1}, 25},
      {{"+"}, {-50, 20, 0, 200, 1, 1, 1, 1}, 40},  // negative bound counts as 0
  };
  for (size_t s = 0; s < settings.size(); ++s) {
    const sampling_settings& st = settings[s];
    for (uint32_t seed = 1; seed <= 40; ++seed) {
      SCOPED_TRACE("settings " + std::to_string(s) + ", seed " + std::to_string(seed));
      cmd_set_random_seed(seed);
      question_pool pool = {"left over"};
      ASSERT_TRUE(sample(pool, st));
      // Fatal, because the position of a question is turned into an operator index below.
      ASSERT_EQ(st.operators.size() * static_cast<size_t>(st.count), pool.size());
      // The lowest operand that may appear, given that a negative bound counts as 0.
      const int64_t low = std::max(st.limits.operand_min, 0);
      for (size_t i = 0; i < pool.size(); ++i) {
        // With 90 per operator, question 200 lies in share 200/90 = 2, the third operator of the
        // list.
        const std::string& op = st.operators[i / static_cast<size_t>(st.count)];
        const parsed_question q = parse(pool[i], op);
        SCOPED_TRACE(pool[i]);
        ASSERT_TRUE(q.ok);
        EXPECT_TRUE(q.a >= low && q.a <= st.limits.operand_max && q.b >= low &&
                    q.b <= st.limits.operand_max);
        if (op == "-" || op == "÷") {
          // Together with the nonzero divisor this means that a sampled division never has
          // dividend 0: the pair 0 and 5 is ordered as 5÷0 and refused.
          EXPECT_GE(q.a, q.b);
        }
        if (op == "÷") {
          // Must be fatal and come first, since the remainder on the next step would divide by
          // zero.
          ASSERT_NE(0, q.b);
          EXPECT_EQ(0, q.a % q.b);
        }
        // Picks the one flag that governs this operator; the flags of the others have no say.
        const int32_t zero_allowed = op == "+"   ? st.limits.zero_allowed_add
                                     : op == "-" ? st.limits.zero_allowed_sub
                                     : op == "×" ? st.limits.zero_allowed_mul
                                                 : st.limits.zero_allowed_div;
        if (!zero_allowed) {
          EXPECT_NE(0, q.a);
          // For "÷" the second operand was already shown to be nonzero above.
          if (op != "÷") {
            EXPECT_NE(0, q.b);
          }
        }
        const int64_t value = exact_value(q);
        EXPECT_TRUE(value >= st.limits.answer_min && value <= st.limits.answer_max) << value;
      }
    }
  }
}

// Two draws per attempt, the first operand first; "-" and "÷" put the larger one first.
TEST(Sampling, TextsFollowTheDrawsInOrder) {
  // Holds each operator as a std::string by value, because the list consists of plain literals and
  // the text is joined with + below.
  for (const std::string op : {"+", "-"}) {
    SCOPED_TRACE(op);
    cmd_set_random_seed(77);
    std::vector<int32_t> draws;
    // Ten numbers are five pairs, enough for the five questions asked for.
    for (int i = 0; i < 10; ++i) draws.push_back(cmd_random_number(0, 100));
    // Back to the start of the same stream, so the sampling sees exactly the numbers recorded
    // above.
    cmd_set_random_seed(77);
    question_pool pool;
    // Every pair qualifies under these ranges, so attempt k makes text k.
    ASSERT_TRUE(sample_two_operand_questions(
        pool, {op}, {.operand_min = 0, .operand_max = 100, .answer_min = 0, .answer_max = 200}, 5));
    ASSERT_EQ(5u, pool.size());
    for (size_t k = 0; k < 5; ++k) {
      // Question k uses draws 2k and 2k+1. If these were 12 and 40, "+" would give 12+40= and "-"
      // would give 40-12=.
      int32_t a = draws[2 * k];
      int32_t b = draws[2 * k + 1];
      if (op == "-" && a < b) std::swap(a, b);
      EXPECT_EQ(std::to_string(a) + op + std::to_string(b) + "=", pool[k]);
    }
  }
}

TEST(Sampling, SameSeedSamePool) {
  const sampling_settings st{all_operators, {0, 100, 0, 100, 1, 1, 1, 1}, 90};
  question_pool first, second;
  // Both pools start empty, and the generator is seeded before each run; without the second
  // seeding the run would continue the stream.
  cmd_set_random_seed(2024);
  sample(first, st);
  cmd_set_random_seed(2024);
  sample(second, st);
  EXPECT_EQ(first, second);
}

// A quota of 0 or less gives every operator exactly one attempt: one question or none.
TEST(Sampling, CountZeroOrBelowMakesOneAttemptPerOperator) {
  const struct {
    int32_t count;
    int32_t answer_max;
  } rows[] = {{0, 200}, {-1, 200}, {-90, 200}, {0, -1}, {int32_min, 200}};
  // The fourth row caps answers at -1 with a minimum of 0, a range that holds nothing, so each
  // attempt is refused and none is repeated.
  for (const auto& row : rows) {
    SCOPED_TRACE(std::to_string(row.count) + ", answers up to " + std::to_string(row.answer_max));
    cmd_set_random_seed(5);
    question_pool pool = {"left over"};
    // The result is true even if no question was accepted, since a quota of 0 or less cannot be
    // missed.
    EXPECT_TRUE(sample_two_operand_questions(
        pool, all_operators,
        {.operand_min = 1, .operand_max = 9, .answer_min = 0, .answer_max = row.answer_max},
        row.count));
    EXPECT_LE(pool.size(), all_operators.size());
    if (row.answer_max < 0) {
      EXPECT_TRUE(pool.empty());
    }
    // Four attempts of two draws each, no more: the generator continues from the ninth.
    const int32_t next = cmd_random_number(0, 30000);
    // Replays the run by hand: four operators with two draws each are eight numbers, taken from
    // the same range 1..9. The number after them must match the one drawn after the sampling.
    cmd_set_random_seed(5);
    for (int i = 0; i < 8; ++i) cmd_random_number(1, 9);
    EXPECT_EQ(cmd_random_number(0, 30000), next);
  }
}

TEST(Sampling, EmptyOperatorListEmptiesThePool) {
  // Filled on purpose: with no operators there is no share to run, yet the old texts must go.
  question_pool pool = {"1+1=", "2+2="};
  EXPECT_TRUE(sample_two_operand_questions(
      pool, {}, {.operand_min = 0, .operand_max = 100, .answer_min = 0, .answer_max = 100}, 90));
  EXPECT_TRUE(pool.empty());
}

// Operands -100..0 are all 0: only 0+0=, 0-0= and 0×0= can qualify, "÷" never does.
TEST(Sampling, NonPositiveOperandsAreAllZero) {
  const struct {
    std::string op;
    // Copied to all four flags below, so a row need not care which flag belongs to its operator.
    int32_t zero_allowed;
    bool fills;
    std::string text;
  } rows[] = {{"+", 1, true, "0+0="}, {"-", 1, true, "0-0="}, {"×", 1, true, "0×0="},
              {"×", 0, false, ""},    {"+", 0, false, ""},    {"÷", 1, false, ""}};
  for (const auto& row : rows) {
    SCOPED_TRACE(row.op + " zero allowed " + std::to_string(row.zero_allowed));
    question_pool pool;
    // With both operands 0, "÷" has a zero divisor and can never qualify, whatever its flag says.
    const bool filled = sample_two_operand_questions(pool, {row.op},
                                                     {.operand_min = -100,
                                                      .operand_max = 0,
                                                      .answer_min = 0,
                                                      .answer_max = 200,
                                                      .zero_allowed_add = row.zero_allowed,
                                                      .zero_allowed_sub = row.zero_allowed,
                                                      .zero_allowed_mul = row.zero_allowed,
                                                      .zero_allowed_div = row.zero_allowed},
                                                     7);
    EXPECT_EQ(row.fills, filled);
    // Seven copies of the one possible text, or nothing. The parentheses make this a count and a
    // value, not a list of elements.
    EXPECT_EQ(row.fills ? question_pool(7, row.text) : question_pool{}, pool);
  }
}

// A share that cannot fill ends, the pool keeps what was accepted, and the later shares
// still add their full count.
TEST(Sampling, ShortShareIsReportedAndTheRestKept) {
  question_pool pool;
  const bool filled = sample_two_operand_questions(
      pool, {"+", "÷", "-", "*"},
      {.operand_min = -100, .operand_max = 0, .answer_min = 0, .answer_max = 200}, 3);
  // Two of the four shares come up short, "÷" for its zero divisor and "*" as an unknown operator.
  // One short share is enough for false.
  EXPECT_FALSE(filled);
  // "-" comes after the failed "÷" and still delivers its three questions.
  EXPECT_EQ((question_pool{"0+0=", "0+0=", "0+0=", "0-0=", "0-0=", "0-0="}), pool);
}

// Sums beyond 2^31 - 1 would wrap to negative values inside the answer range: all rejected.
TEST(Sampling, ValuesOutsideThe32BitRangeAreRejected) {
  // The smallest sum is 2×2,147,463,647 = 4,294,927,294, which in 32 bits would wrap to -40,002.
  // The answer range covers all 32-bit values, so just a wider calculation can tell that it does
  // not fit.
  cmd_set_random_seed(9);
  question_pool pool;
  EXPECT_FALSE(sample_two_operand_questions(pool, {"+"},
                                            {.operand_min = int32_max - 20000,
                                             .operand_max = int32_max,
                                             .answer_min = int32_min,
                                             .answer_max = int32_max},
                                            1));
  EXPECT_TRUE(pool.empty());

  // A mixed case: 40000×40000 = 1,600,000,000 fits and 60000×60000 = 3,600,000,000 does not. The
  // share still fills, from the pairs that fit.
  cmd_set_random_seed(9);
  EXPECT_TRUE(sample_two_operand_questions(pool, {"×"},
                                           {.operand_min = 40000,
                                            .operand_max = 60000,
                                            .answer_min = int32_min,
                                            .answer_max = int32_max},
                                           200));
  for (const std::string& text : pool) {
    SCOPED_TRACE(text);
    EXPECT_LE(exact_value(parse(text, "×")), int32_max);
  }
}

// Operands of a range wider than 32,768 values come from all of it.
TEST(Sampling, WideOperandRangesReachTheirTop) {
  cmd_set_random_seed(11);
  question_pool pool;
  ASSERT_TRUE(sample_two_operand_questions(
      pool, {"+"}, {.operand_min = 0, .operand_max = 100000, .answer_min = 0, .answer_max = 200000},
      2000));
  // Start values at the opposite ends of the range, so the first operands seen replace them.
  int64_t highest = 0, lowest = 100000;
  for (const std::string& text : pool) {
    const parsed_question q = parse(text, "+");
    highest = std::max({highest, q.a, q.b});
    lowest = std::min({lowest, q.a, q.b});
  }
  // The 2000 questions hold 4000 operands. Were draws limited to 32,768 values, the highest could
  // not come near 90000.
  EXPECT_GT(highest, 90000);
  EXPECT_LT(lowest, 10000);
}

// About one pair in 100,000 qualifies: the gaps between acceptances stay far below the
// bound, while all attempts together go well past it.
TEST(Sampling, RareSettingsStillFill) {
  // Sums up to 44 come from 45×46/2 = 1035 of the 100,000,000 ordered pairs, about one in 96,600.
  // Twenty questions thus take around two million attempts.
  cmd_set_random_seed(3);
  question_pool pool;
  EXPECT_TRUE(sample_two_operand_questions(
      pool, {"+"}, {.operand_min = 0, .operand_max = 9999, .answer_min = 0, .answer_max = 44}, 20));
  EXPECT_EQ(20u, pool.size());
}

}  // namespace

namespace {

// ---- Progress reports and stopping ----

// Settings that fill, but with about one acceptance in tens of thousands of attempts: a
// stop after K questions leaves exactly those K.
TEST(SamplingProgress, StopAfterKQuestionsKeepsThoseK) {
  const struct {
    const char* name;
    sampling_settings settings;
    // The stop figure and also the expected pool size. 0 stops at the first report, before
    // anything is accepted.
    int64_t k;
  } rows[] = {
      {"sums_up_to_150", {{"+"}, {0, 32767, 0, 150, 1, 1, 1, 1}, 100000}, 5},
      {"differences_of_zero", {{"-"}, {0, 32767, 0, 0, 1, 1, 1, 1}, 100000}, 3},
      {"stop_before_any", {{"+", "-"}, {0, 32767, 0, 150, 1, 1, 1, 1}, 100000}, 0},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    cmd_set_random_seed(17);
    progress_log log;
    // Acceptances are so rare here that a report comes between one and the next, which is why the
    // pool holds exactly k and not a few more.
    log.stop_when = [&](int64_t made) { return made >= row.k; };
    question_pool pool;
    const sampling_settings& s = row.settings;
    EXPECT_FALSE(
        sample_two_operand_questions(pool, s.operators, s.limits, s.count, log.callback()));
    EXPECT_EQ(static_cast<int64_t>(pool.size()), row.k);
    EXPECT_EQ(log.last_made(), row.k);
    // The total in the reports is the full quota, not what the stopped run reached: 200000 for the
    // row with two operators.
    EXPECT_TRUE(log.figures_rise_to(static_cast<int64_t>(s.operators.size()) * s.count));
  }
}

// A callback that never stops changes no draw: the same pool, the same result and the
// generator left at the same place, for filled shares and for shares given up on.
TEST(SamplingProgress, ReportsChangeNoDraw) {
  // The last row can never fill: operands 1..100 give quotients up to 100, below the minimum of
  // 1000. It compares runs that are given up.
  const sampling_settings rows[] = {
      {all_operators, {0, 100, 0, 100, 1, 1, 1, 1}, 5000},
      {all_operators, {0, 100000, 0, 100000, 1, 1, 0, 0}, 100},
      {{"÷"}, {1, 100, 1000, 2000, 1, 1, 1, 1}, 90},
  };
  for (const sampling_settings& s : rows) {
    SCOPED_TRACE(std::to_string(s.limits.operand_max) + " " + std::to_string(s.count));
    cmd_set_random_seed(23);
    question_pool without;
    const bool filled_without = sample(without, s);
    // Marks where the silent run left the generator, and so has to be drawn before the next
    // seeding.
    const int32_t next_without = cmd_random_number(0, 30000);

    cmd_set_random_seed(23);
    progress_log log;
    question_pool with;
    const bool filled_with =
        sample_two_operand_questions(with, s.operators, s.limits, s.count, log.callback());
    EXPECT_EQ(with, without);
    EXPECT_EQ(filled_with, filled_without);
    EXPECT_EQ(cmd_random_number(0, 30000), next_without);
    // Makes sure that the callback was called at all, or the equality above would prove nothing.
    EXPECT_FALSE(log.reports.empty());
    EXPECT_TRUE(log.figures_rise_to(static_cast<int64_t>(s.operators.size()) * s.count));
  }
}

// Stopped part way, the pool is the start of the pool that the whole run makes.
TEST(SamplingProgress, StoppedPoolIsTheStartOfTheWholeOne) {
  const sampling_settings s{all_operators, {0, 100, 0, 100, 1, 1, 1, 1}, 5000};
  cmd_set_random_seed(31);
  question_pool whole;
  ASSERT_TRUE(sample(whole, s));
  // The whole run makes 20000 questions in shares of 5000. These figures stop it in the first
  // share twice, then in the third and in the fourth.
  for (int64_t stop_at : {1, 4000, 12000, 18000}) {
    SCOPED_TRACE(stop_at);
    cmd_set_random_seed(31);
    progress_log log;
    log.stop_when = [&](int64_t made) { return made >= stop_at; };
    question_pool part;
    EXPECT_FALSE(
        sample_two_operand_questions(part, s.operators, s.limits, s.count, log.callback()));
    // Sampling two operands has a single stage, so the last reported figure is the pool size
    // itself.
    EXPECT_EQ(static_cast<int64_t>(part.size()), log.last_made());
    // Fatal, since the comparison after it reads part.size() texts from whole.
    ASSERT_LT(part.size(), whole.size());
    EXPECT_TRUE(std::equal(part.begin(), part.end(), whole.begin()));
  }
}

}  // namespace
