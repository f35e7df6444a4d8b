// Question texts: normalisation, operand count, evaluation and the small text routines.
#include "generation/question_text.h"
#include "generation/text_separators.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace {

constexpr float inf = std::numeric_limits<float>::infinity();
constexpr float nan_value = std::numeric_limits<float>::quiet_NaN();

// The count serves twice: normalisation must return it, and evaluation is then called with it. The
// value -1 marks a text that cannot be evaluated, but it is also the true result of 2-3.
struct evaluation_case {
  std::string text;
  int32_t operand_count;
  float value;
};

// GoogleTest finds this overload by argument-dependent lookup, so it must stay in the type's
// namespace; a failing parameter is then shown by its text.
void PrintTo(const evaluation_case& c, std::ostream* os) {
  *os << '"' << c.text << '"';
}

// NaN equals NaN and infinities compare by sign; finite values must be the exact float.
void expect_same_value(float expected, float actual) {
  // NaN is unequal to itself, so EXPECT_EQ would fail even on the right answer.
  if (std::isnan(expected)) {
    EXPECT_TRUE(std::isnan(actual)) << actual;
  } else {
    EXPECT_EQ(expected, actual);
  }
}

class Evaluation : public testing::TestWithParam<evaluation_case> {};

TEST_P(Evaluation, CountThenValueOfTheSameText) {
  const evaluation_case& c = GetParam();
  // Both routines rewrite the string they are given. With two copies, evaluation starts from the
  // raw text and cannot lean on the normalising done by the count.
  std::string for_count = c.text;
  std::string for_value = c.text;
  const int32_t count = normalise_and_count_operands(for_count);
  EXPECT_EQ(c.operand_count, count);
  expect_same_value(c.value, evaluate_question(for_value, count));
}

// Several rows tell apart rules that agree on easier sums. 7÷2×4 is 3.5×4 = 14, where whole-number
// division would give 12, and 3--2×4 is 3+8 = 11, since the second minus is a sign. ASCII * is no
// operator, so 3*4 counts one operand and gives -1.
INSTANTIATE_TEST_SUITE_P(
    QuestionTexts, Evaluation,
    testing::Values(evaluation_case{"12+7=", 2, 19.0f}, evaluation_case{"36÷4=", 2, 9.0f},
                    evaluation_case{"7÷2=", 2, 3.5f},
                    evaluation_case{"1÷3=", 2, static_cast<float>(1.0 / 3.0)},
                    evaluation_case{"2×3+4=", 3, 10.0f}, evaluation_case{"2+3×4=", 3, 14.0f},
                    evaluation_case{"9-6÷3=", 3, 7.0f}, evaluation_case{"8÷2÷2=", 3, 2.0f},
                    evaluation_case{"8÷4÷4=", 3, 0.5f}, evaluation_case{"1+2+3=", 3, 6.0f},
                    evaluation_case{"10-4-3=", 3, 3.0f}, evaluation_case{"7÷2×4=", 3, 14.0f},
                    evaluation_case{"1+5÷2=", 3, 3.5f},
                    evaluation_case{"1000×1000+1=", 3, 1000001.0f},
                    evaluation_case{"2-5-1=", 3, -4.0f}, evaluation_case{"-3-2=", 2, -5.0f},
                    evaluation_case{"3--2=", 2, 5.0f}, evaluation_case{"4×-2=", 2, -8.0f},
                    evaluation_case{"-3+2=", 2, -1.0f}, evaluation_case{"3--2×4=", 3, 11.0f},
                    evaluation_case{"12a+3=", 2, 15.0f}, evaluation_case{"5÷0=", 2, inf},
                    evaluation_case{"-5÷0=", 2, -inf}, evaluation_case{"0÷0=", 2, nan_value},
                    evaluation_case{"5=", 1, -1.0f}, evaluation_case{"1+2+3+4=", 4, -1.0f},
                    evaluation_case{"3*4=", 1, -1.0f}, evaluation_case{"", 1, -1.0f},
                    evaluation_case{"2-3=", 2, -1.0f}));

// The sixteen three-operand forms, each with operands that tell the orders apart.
INSTANTIATE_TEST_SUITE_P(
    ThreeOperandForms, Evaluation,
    testing::Values(evaluation_case{"6+4+2=", 3, 12.0f}, evaluation_case{"6-4-2=", 3, 0.0f},
                    evaluation_case{"6×4×2=", 3, 48.0f}, evaluation_case{"6÷4÷2=", 3, 0.75f},
                    evaluation_case{"6+4×2=", 3, 14.0f}, evaluation_case{"6×4+2=", 3, 26.0f},
                    evaluation_case{"6-4×2=", 3, -2.0f}, evaluation_case{"6×4-2=", 3, 22.0f},
                    evaluation_case{"6×4÷2=", 3, 12.0f}, evaluation_case{"6÷4×2=", 3, 3.0f},
                    evaluation_case{"6+4-2=", 3, 8.0f}, evaluation_case{"6-4+2=", 3, 4.0f},
                    evaluation_case{"6+4÷2=", 3, 8.0f}, evaluation_case{"6÷4+2=", 3, 3.5f},
                    evaluation_case{"6-4÷2=", 3, 4.0f}, evaluation_case{"6÷4-2=", 3, -0.5f},
                    // Signed operands and zero divisors inside three-operand texts.
                    evaluation_case{"-6--4--2=", 3, 0.0f}, evaluation_case{"5--2-3=", 3, 4.0f},
                    evaluation_case{"4×-2+-3=", 3, -11.0f}, evaluation_case{"1+2÷0=", 3, inf},
                    evaluation_case{"1-2÷0=", 3, -inf}, evaluation_case{"0÷0+1=", 3, nan_value},
                    evaluation_case{"3×0÷0=", 3, nan_value}));

TEST(Normalisation, RemovesEqualsAndBlanksFromTheCallersText) {
  struct row {
    std::string text;
    int32_t count_passed;  // to evaluate_question
    std::string normalised;
    float value;
  };
  // The first four rows share one sum and differ in blanks or in the count passed: only the count
  // 2 gives 7, the others -1. The full-width digit stays in the text and yet has the value 1, so
  // its row gives 3.
  const std::vector<row> rows = {
      {"3 + 4 =", 2, "3+4", 7.0f},
      {" 3 + 4 = ", 3, "3+4", -1.0f},
      {"3 + 4 =", 1, "3+4", -1.0f},
      {"3 + 4 =", 4, "3+4", -1.0f},
      {"2 × 3 + 4 =", 3, "2×3+4", 10.0f},
      {"==1=+=2==", 2, "1+2", 3.0f},
      // Tabs, letters and full-width characters stay where they are.
      {"1\t+ 2a =", 2, "1\t+2a", 3.0f},
      {"１+2", 2, "１+2", 3.0f},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.text + " with count " + std::to_string(r.count_passed));
    std::string counted = r.text;
    normalise_and_count_operands(counted);
    EXPECT_EQ(r.normalised, counted);
    // A fresh copy shows that evaluation normalises the text by itself, and the check after it
    // holds for the rows that give -1 too.
    std::string evaluated = r.text;
    expect_same_value(r.value, evaluate_question(evaluated, r.count_passed));
    EXPECT_EQ(r.normalised, evaluated);
  }
}

TEST(EvaluationEdges, TwoOperandTextWithCountThreeGivesMinusOne) {
  // The loop takes each text by value because evaluation changes its argument.
  for (std::string text : {"3+4", "3-4", "3×4", "3÷4", "3+4="}) {
    SCOPED_TRACE(text);
    EXPECT_EQ(-1.0f, evaluate_question(text, 3));
  }
}

TEST(EvaluationEdges, EmptyTextGivesMinusOneWithAnyCount) {
  for (int32_t count : {-1, 0, 1, 2, 3, 4}) {
    SCOPED_TRACE(count);
    // Declared inside the loop so that every count meets a string no earlier call has touched.
    std::string text;
    EXPECT_EQ(-1.0f, evaluate_question(text, count));
  }
}

TEST(EvaluationEdges, OperandsAtTheLimitsOfThe32BitRange) {
  struct row {
    std::string text;
    int32_t count;
    float value;
  };
  // The results leave the 32-bit range although the operands fit: 46341×46341 is 2147488281, above
  // 2147483647. In the last row double arithmetic reaches 16777217, which rounds to 16777216 as a
  // float; rounding to float after each step would end at 16777215.
  const std::vector<row> rows = {
      {"2147483647+1=", 2, 2147483648.0f},
      {"-2147483648÷-1=", 2, 2147483648.0f},
      {"46341×46341=", 2, static_cast<float>(46341.0 * 46341.0)},
      {"2147483647×2147483647+1=", 3, static_cast<float>(2147483647.0 * 2147483647.0 + 1)},
      // Values come from double, rounded once to float at the end.
      {"16777217+1-1=", 3, 16777216.0f},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.text);
    std::string text = r.text;
    EXPECT_EQ(r.value, evaluate_question(text, r.count));
  }
}

TEST(OperandCount, SignRule) {
  struct row {
    std::string text;
    int32_t count;
  };
  // The count is one more than the operators that are not signs. A minus at the start or right
  // after another operator is a sign, so 4÷-2-1 has two operators and three operands. A plus is
  // not taken as a sign, so 3-+4 counts three. Operands may be missing: 3- still counts two.
  const std::vector<row> rows = {
      {"-3", 1},  {"-3-2", 2}, {"3--2", 2},  {"4×-2", 2}, {"4÷-2-1", 3}, {"-", 1},
      {"--", 1},  {"3-", 2},   {"3+-", 2},   {"3-+4", 3}, {"a-b", 2},    {"×-1", 2},
      {"3×4", 2}, {"3÷4", 2},  {"3*4/5", 1}, {"1－2", 1},  // full-width minus
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.text);
    std::string text = r.text;
    EXPECT_EQ(r.count, normalise_and_count_operands(text));
  }
}

// "×" is C3 97 and "÷" C3 B7: a lone trailing byte or a different lead must not match.
TEST(CharacterStarts, OperatorsMatchOnlyAtACharacterStart) {
  struct row {
    std::string text;
    int32_t count;
    float value;  // with the count 2
  };
  // The literals are split after a hex escape because the escape would otherwise take the
  // following digit 4 as part of itself.
  const std::vector<row> rows = {
      {"3\x97"
       "4",
       1, -1.0f},  // a stray trailing byte of "×"
      {"3\xC4\x97"
       "4",
       1, -1.0f},  // "ė": same trailing byte, other lead
      {"3\xE4\xB8\x80"
       "4",
       1, -1.0f},
      {"3中+4", 2, 7.0f},
      {"3\xC3+4", 2, 7.0f},  // a broken lead does not swallow the "+"
      {"\xC3", 1, -1.0f},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.text);
    std::string counted = r.text;
    EXPECT_EQ(r.count, normalise_and_count_operands(counted));
    std::string evaluated = r.text;
    // The count is fixed at 2 even where one operand was counted, so -1 shows that evaluation
    // finds no operator in those bytes either.
    EXPECT_EQ(r.value, evaluate_question(evaluated, 2));
  }
}

TEST(Occurrences, CountsNonOverlappingMatches) {
  struct row {
    std::string text;
    std::string sought;
    bool case_sensitive;
    int32_t count;
  };
  // The search goes on after the end of a match: in aaaaa it finds aa at 0 and 2 and leaves the
  // fifth letter. An empty sought text counts 0, and so does a lone trailing byte of × inside a
  // real ×.
  const std::vector<row> rows = {
      {"", "a", false, 0},       {"abc", "", false, 0},    {"", "", true, 0},
      {"aaaa", "aa", true, 2},   {"aaaaa", "aa", true, 2}, {"2×3×4", "×", false, 2},
      {"2÷3×4", "÷", false, 1},  {"AbaB", "ab", false, 2}, {"AbaB", "ab", true, 0},
      {"2×3", "\x97", false, 0}, {"×××", "××", false, 1},  {"12", "123", false, 0},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.text + " / " + r.sought);
    EXPECT_EQ(r.count, count_occurrences(r.text, r.sought, r.case_sensitive));
  }
}

TEST(Separators, AfterTheLastAndBeforeTheFirst) {
  struct row {
    std::string text;
    std::string separator;
    std::string after;
    std::string before;
  };
  // An empty result has two meanings: the separator is missing or empty, or it stands at that end
  // of the text. In 1aaa2 the first aa starts at 1 and the last at 2, so 1 comes before and 2
  // after; a search without overlaps would leave a2 after it.
  const std::vector<row> rows = {
      {"12×34×5", "×", "5", "12"},
      {"12×", "×", "", "12"},
      {"×5", "×", "5", ""},
      {"12+5", "×", "", ""},
      {"", "×", "", ""},
      {"12×34", "", "", ""},
      {"×", "×", "", ""},
      {"1aXa2", "a", "2", "1"},
      {"1aaa2", "aa", "2", "1"},  // the last match may overlap an earlier one
      {"2×3", "\x97", "", ""},    // never inside a character
      {"中×文×字", "×", "字", "中"},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.text + " / " + r.separator);
    EXPECT_EQ(r.after, text_after_separator(r.text, r.separator));
    EXPECT_EQ(r.before, text_before_separator(r.text, r.separator));
  }
}

}  // namespace
