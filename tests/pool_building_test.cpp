// Pool building and drawing, driven by a recording settings source.
#include "generation/pool_building.h"
#include "generation/question_drawing.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <ostream>
#include <set>
#include <string>
#include <vector>

#include "commands/platform_commands.h"
#include "progress_log.h"
#include "tests/support/fixed_settings_source.h"

namespace {

using names = std::vector<std::string>;

// Fills question pools from a settings source that records its reads, then draws questions from
// them one at a time. A test sets the operators, the settings and the seed;
// generate_question_pools fills the pool that the operand count selects, and draw_question takes a
// random entry out of that pool until it gives empty texts. The results are compared with counts
// worked out by hand, with a plain model that removes and shifts, and with recorded hashes.
// Generation and drawing share the process's random generator, so the seed must be set before the
// step whose outcome is compared.
const std::string 小 = "编辑框_参数范围_小";
const std::string 大 = "编辑框_参数范围_大";
const std::string 答小 = "编辑框_范围_小";
const std::string 答大 = "编辑框_范围_大";
// Read just when questions are sampled at random, so its presence among the recorded reads tells
// which way of generating ran.
const std::string 数量 = "编辑框_题目数量";
const std::string 乘除 = "选择框_乘除";
const std::string 运算元数 = "组合框_运算元数";

// Gives each test empty pools, "+" as the one operator, the source's default settings and a fixed
// seed. A test changes what it needs before it calls generate_question_pools.
struct pools_fixture : ::testing::Test {
  void SetUp() override {
    init_global_arrays(arrays);
    arrays.selected_operators = {"+"};
    // The generator outlives a test, so without this the numbers drawn would depend on which tests
    // ran before.
    cmd_set_random_seed(12345u);
  }
  void TearDown() override { free_global_arrays(arrays); }

  // Any text other than "3" gives the two-operand pool here, unlike in generation, where such a
  // text selects no pool. Callers therefore pass just "2" or "3".
  drawable_pool& pool_of(const std::string& operand_count) {
    return operand_count == "3" ? arrays.three_operand_pool : arrays.two_operand_pool;
  }

  global_arrays arrays;
  fixed_settings_source source;
};

// Distinct texts, so that a draw tells which slot it came from.
question_pool numbered_pool(int32_t size) {
  question_pool pool;
  // Slot k holds the text of k + 1, so cmd_to_integer turns a drawn text back into its position
  // counted from 1.
  for (int32_t i = 1; i <= size; ++i) pool.push_back(cmd_to_text(i));
  return pool;
}

// ---- The order and number of the reads ----

struct read_case {
  // Becomes part of the test's name, so it must be unique and made of letters, digits and
  // underscores.
  const char* label;
  std::string operand_count;
  std::string operand_max;
  names expected;
};

// Joins the fixture with a parameter, so each row runs as a test of its own with fresh arrays and
// a fresh source.
class read_order : public pools_fixture, public ::testing::WithParamInterface<read_case> {};

// The whole list of reads is compared, so a setting read once too often, left out or read too
// early fails here even if the pools come out right.
TEST_P(read_order, GenerationReadsInTheWindowsOrder) {
  const read_case& c = GetParam();
  source.values.operand_count = c.operand_count;
  source.values.operand_max = c.operand_max;
  // Four questions keep the random rows short; the exhaustive rows do not read this setting.
  source.values.question_count = "4";
  generate_question_pools(arrays, source);
  EXPECT_EQ(source.reads, c.expected);
}

// The operand count is read twice for each pool that is considered, whatever its value.
const names combo = {运算元数, 运算元数};

// Concatenates in the order given, so an expected list reads like the steps of the generation.
names join(std::initializer_list<names> parts) {
  names all;
  for (const names& part : parts) all.insert(all.end(), part.begin(), part.end());
  return all;
}

// The reads after the first pair of operand counts belong to the two-operand pool, those after the
// second pair to the three-operand pool, and a text that selects neither leaves just the pairs.
// The random rows also read the question count: 0..25 has 26 * 26 = 676 pairs and 0..8 has 729
// triples, while the exhaustive rows have 36 and 216.
INSTANTIATE_TEST_SUITE_P(
    cases, read_order,
    ::testing::Values(read_case{"two_exhaustive", "2", "5",
                                join({{小, 大}, combo, {乘除, 小, 大, 答小, 答大}, combo})},
                      read_case{"two_random", "2", "25",
                                join({{小, 大}, combo, {乘除, 小, 大, 答小, 答大, 数量}, combo})},
                      read_case{"three_exhaustive", "3", "5",
                                join({{小, 大}, combo, combo, {乘除, 小, 大, 答小, 答大}})},
                      read_case{"three_random", "3", "8",
                                join({{小, 大}, combo, combo, {乘除, 小, 大, 答小, 答大, 数量}})},
                      read_case{"no_selection", "", "5", join({{小, 大}, combo, combo})},
                      read_case{"other_text", "4", "5", join({{小, 大}, combo, combo})}),
    [](const auto& row) { return std::string(row.param.label); });

// A draw makes four reads, a pair for each pool. Both pools are empty here, so the reads do not
// depend on there being anything to draw.
TEST_F(pools_fixture, DrawReadsTheOperandCountTwice) {
  for (const std::string count : {"2", "3", "", "4"}) {
    SCOPED_TRACE(count);
    source.values.operand_count = count;
    // The record grows over the loop, so it is emptied before each count.
    source.reads.clear();
    draw_question(arrays, source);
    EXPECT_EQ(source.reads, join({combo, combo}));
  }
}

// ---- Exhaustive or random ----

struct mode_case {
  std::string operand_count;
  std::string operand_min;
  std::string operand_max;
  bool random;
  int32_t exhaustive_size;  // "+" alone, answers unbounded in practice
};

// Each row lies at or near the size where enumeration gives way to sampling, or tries signed and
// single-value ranges.
class mode_boundary : public pools_fixture, public ::testing::WithParamInterface<mode_case> {};

// The choice follows the number of operand combinations. For two operands 25 * 25 = 625 is
// enumerated and 26 * 26 = 676 is sampled; for three, 8 * 8 * 8 = 512 is enumerated and 729 is
// sampled. The signed range -5..5 has 11 values, so its 121 pairs are enumerated and its 1331
// triples are not.
TEST_P(mode_boundary, SizeTestChoosesTheGenerator) {
  const mode_case& c = GetParam();
  // Answers from -1000 to 1000 let every sum of these operands through, so an enumerated pool
  // holds all combinations. With one operator and a question count of 3, a sampled pool holds 3.
  source.values = {c.operand_count, c.operand_min, c.operand_max, "-1000", "1000", "3", 0};
  EXPECT_TRUE(generate_question_pools(arrays, source));
  // Exactly one read is asked for, so reading the count a second time would fail the random rows.
  const bool read_count = std::count(source.reads.begin(), source.reads.end(), 数量) == 1;
  EXPECT_EQ(read_count, c.random);
  EXPECT_EQ(pool_of(c.operand_count).remaining_entry_count(),
            static_cast<int32_t>(c.random ? 3 : c.exhaustive_size));
}

INSTANTIATE_TEST_SUITE_P(
    cases, mode_boundary,
    ::testing::Values(mode_case{"2", "0", "24", false, 625}, mode_case{"2", "0", "25", true, 0},
                      mode_case{"3", "0", "7", false, 512}, mode_case{"3", "0", "8", true, 0},
                      mode_case{"2", "-5", "5", false, 121}, mode_case{"3", "-5", "5", true, 0},
                      mode_case{"2", "7", "7", false, 1}, mode_case{"3", "7", "7", false, 1}));

// ---- The window's defaults ----

TEST_F(pools_fixture, DefaultsGiveThe36SumsOnceThenEmptyTexts) {
  // The default settings span operands 0..5, hence 6 * 6 = 36 sums.
  EXPECT_TRUE(generate_question_pools(arrays, source));
  names expected;
  for (int32_t a = 0; a <= 5; ++a) {
    for (int32_t b = 0; b <= 5; ++b)
      expected.push_back(cmd_to_text(a) + "+" + cmd_to_text(b) + "=");
  }
  names drawn;
  for (int32_t i = 0; i < 36; ++i) drawn.push_back(draw_question(arrays, source));
  // Drawing past the end must go on giving empty texts and must not refill the pool or bring an
  // entry back.
  for (int32_t i = 36; i < 90; ++i) EXPECT_EQ(draw_question(arrays, source), "") << i;
  // Draws come in random order, so both lists are sorted; equality then shows that each sum was
  // drawn exactly once.
  std::sort(drawn.begin(), drawn.end());
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(drawn, expected);
  EXPECT_EQ(arrays.two_operand_pool.remaining_entry_count(), 0);
}

// ---- Zero flags, seen through the pool of one operator over 0..5 ----

struct zero_case {
  std::string op;
  int32_t ticked;
  std::size_t size;
};

class zero_flags : public pools_fixture, public ::testing::WithParamInterface<zero_case> {};

// Over 0..5 the 21 differences are the pairs whose result is not negative, 6 + 5 + 4 + 3 + 2 + 1.
// Without zero, multiplication keeps 5 * 5 = 25 of its 36 pairs. Division takes only exact
// quotients: divisors 1 to 5 give 5 + 2 + 1 + 1 + 1 = 10, and allowing a zero dividend adds 5
// more, while a zero divisor stays out in both rows.
TEST_P(zero_flags, TickedBoxKeepsZeroOutOfMultiplicationAndDivisionOnly) {
  const zero_case& c = GetParam();
  arrays.selected_operators = {c.op};
  source.values.no_zero = c.ticked;
  generate_question_pools(arrays, source);
  EXPECT_EQ(arrays.two_operand_pool.remaining_entry_count(), static_cast<int32_t>(c.size));
}

INSTANTIATE_TEST_SUITE_P(cases, zero_flags,
                         ::testing::Values(zero_case{"+", 1, 36}, zero_case{"+", 0, 36},
                                           zero_case{"-", 1, 21}, zero_case{"-", 0, 21},
                                           zero_case{"×", 1, 25}, zero_case{"×", 0, 36},
                                           zero_case{"÷", 1, 10}, zero_case{"÷", 0, 15}));

// ---- Short pools and the result ----

TEST_F(pools_fixture, NoOperatorGivesAnEmptyPool) {
  arrays.selected_operators.clear();
  // 5 leads to enumeration and 30 to random sampling, since 31 * 31 = 961 pairs are too many to
  // list. Without an operator neither has a quota to miss, so both report success.
  for (const std::string max : {"5", "30"}) {
    SCOPED_TRACE(max);
    source.values.operand_max = max;
    EXPECT_TRUE(generate_question_pools(arrays, source));
    EXPECT_TRUE(arrays.two_operand_pool.empty());
    EXPECT_EQ(draw_question(arrays, source), "");
  }
}

// With both bounds at 4 there is one candidate, the smallest pool that is not empty. Its last draw
// must leave a count of 0 and not a leftover entry.
TEST_F(pools_fixture, PoolOfOneIsDrawnOnce) {
  source.values.operand_min = "4";
  source.values.operand_max = "4";
  generate_question_pools(arrays, source);
  EXPECT_EQ(arrays.two_operand_pool.remaining_entry_count(), 1);
  EXPECT_EQ(draw_question(arrays, source), "4+4=");
  EXPECT_EQ(arrays.two_operand_pool.remaining_entry_count(), 0);
  EXPECT_EQ(draw_question(arrays, source), "");
}

// Operands up to 30 add up to at most 60, so no sum reaches the least answer of 1000. The range is
// large enough to be sampled, and sampling must give up and return false where it could otherwise
// run without end.
TEST_F(pools_fixture, UnreachableQuotaIsReported) {
  source.values = {"2", "0", "30", "1000", "2000", "5", 0};
  EXPECT_FALSE(generate_question_pools(arrays, source));
}

TEST_F(pools_fixture, RegenerationReplacesTheRestOfThePool) {
  generate_question_pools(arrays, source);
  // Ten draws leave 26 entries. A count of 36 after the next generation shows that the new pool
  // replaced them and was not appended, which would give 62.
  for (int32_t i = 0; i < 10; ++i) draw_question(arrays, source);
  generate_question_pools(arrays, source);
  EXPECT_EQ(arrays.two_operand_pool.remaining_entry_count(), 36);
  // Enumeration starts from the lowest operands, so a fresh pool begins with this text again.
  EXPECT_EQ(arrays.two_operand_pool.remaining_entries().front(), "0+0=");
}

// ---- Pools beyond the random range ----

// A first draw lands anywhere in a pool of 40,000, its back part included, and the
// draws hand out every entry once.
TEST_F(pools_fixture, FirstDrawsReachTheWholeOfALargePool) {
  // More than the 32,768 values that one 15-bit number can tell apart; a draw limited to those
  // would never reach the back of the pool.
  const int32_t size = 40'000;
  const question_pool full = numbered_pool(size);
  names drawn;
  int32_t lowest = size, highest = 0;
  for (uint32_t seed = 1; seed <= 300; ++seed) {
    // Assigning the full pool again makes each seed's draw a first draw.
    arrays.two_operand_pool = full;
    cmd_set_random_seed(seed);
    drawn.assign(1, draw_question(arrays, source));
    const int32_t position = cmd_to_integer(drawn.front());
    lowest = std::min(lowest, position);
    highest = std::max(highest, position);
  }
  // The lowest position must fall in the first tenth and the highest in the last. 300 even draws
  // miss a given tenth with a chance of 0.9^300, far below one in a billion.
  EXPECT_LT(lowest, size / 10);
  EXPECT_GT(highest, size / 10 * 9);
  arrays.two_operand_pool = full;
  // Starts the list anew with one draw; the loop adds the other 39,999.
  drawn.assign(1, draw_question(arrays, source));
  for (int32_t i = 1; i < size; ++i) drawn.push_back(draw_question(arrays, source));
  EXPECT_EQ(draw_question(arrays, source), "");
  // Both lists are sorted as texts, where "10" comes before "2". The order does not matter as long
  // as it is the same on both sides.
  std::sort(drawn.begin(), drawn.end());
  question_pool all = numbered_pool(size);
  std::sort(all.begin(), all.end());
  EXPECT_EQ(drawn, all);
}

// 100,000 questions of each operator make a pool of 400,000 in operator order: the 90
// questions of a first page still mix all four.
TEST_F(pools_fixture, FirstPageOfALargeSheetHasEveryOperator) {
  arrays.selected_operators = {"+", "-", "×", "÷"};
  source.values = {"2", "0", "100", "0", "10000", "100000", 0};
  // The reads are not looked at here, and hundreds of draws with four reads each need no record.
  source.recording = false;
  for (uint32_t seed : {1u, 2u, 3u}) {
    SCOPED_TRACE(seed);
    cmd_set_random_seed(seed);
    ASSERT_TRUE(generate_question_pools(arrays, source));
    ASSERT_EQ(arrays.two_operand_pool.remaining_entry_count(), 400'000);
    std::set<std::string> operators;
    // Draws confined to the first 32,768 slots would show just "+", whose questions fill the first
    // 100,000. With even draws over the pool, a given operator is missing from 90 questions with a
    // chance of 0.75^90.
    for (int32_t i = 0; i < 90; ++i) {
      const std::string question = draw_question(arrays, source);
      // Operands run from 0 to 100, so a "-" in a question is the operator and not the sign of a
      // number.
      for (const std::string op : {"+", "-", "×", "÷"}) {
        if (question.find(op) != std::string::npos) operators.insert(op);
      }
    }
    EXPECT_EQ(operators.size(), 4u);
  }
}

// ---- Progress ----

// Random sampling reports and can be stopped: the pool keeps the questions made, and
// they are drawn as any others. Enumeration never reports.
TEST_F(pools_fixture, ProgressReachesRandomSamplingOnly) {
  const struct {
    const char* name;
    fixed_settings settings;
    bool reports;
    // The entries left in the pool afterwards: the full enumeration for the first two rows, 25^2
    // and 8^3, and what was finished before the stop for the others. A stopped run may leave none.
    int64_t kept;
  } rows[] = {
      {"two_exhaustive", {"2", "0", "24", "0", "200", "90", 0}, false, 625},
      {"three_exhaustive", {"3", "0", "7", "0", "200", "90", 0}, false, 512},
      {"two_random_rare_sums", {"2", "0", "32767", "0", "150", "100000", 0}, true, 4},
      {"three_random_in_prefixes", {"3", "0", "100", "1", "1", "100000", 0}, true, 0},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    // The rare sums need luck: 11,476 of the 2^30 pairs from 0..32767 add up to at most 150, about
    // one in 94,000, so a quota of 100,000 is far from met when the stop comes.
    source.values = row.settings;
    progress_log log;
    log.stop_when = [](int64_t made) { return made >= 4; };
    // A stopped run returns false, as an unmet quota does, and an enumeration that never asks the
    // callback returns true.
    EXPECT_EQ(generate_question_pools(arrays, source, log.callback()), !row.reports);
    EXPECT_EQ(log.reports.empty(), !row.reports);
    // An assertion, because the loop below relies on this number of entries being there.
    ASSERT_EQ(pool_of(row.settings.operand_count).remaining_entry_count(), row.kept);
    for (int64_t i = 0; i < row.kept; ++i) EXPECT_NE(draw_question(arrays, source), "");
    EXPECT_EQ(draw_question(arrays, source), "");
  }
}

// ---- Operand counts ----

TEST_F(pools_fixture, SwitchingTheOperandCountLeavesTheOtherPoolAlone) {
  generate_question_pools(arrays, source);
  for (int32_t i = 0; i < 5; ++i) draw_question(arrays, source);
  // A copy of the 36 - 5 = 31 entries left, against which the two-operand pool is compared after
  // the other pool is filled and again after it is drawn from.
  const text_array two_rest = arrays.two_operand_pool.remaining_entries();
  ASSERT_EQ(two_rest.size(), 31u);

  source.values.operand_count = "3";
  generate_question_pools(arrays, source);
  EXPECT_EQ(arrays.two_operand_pool.remaining_entries(), two_rest);
  const int32_t three_size = arrays.three_operand_pool.remaining_entry_count();
  ASSERT_GT(three_size, 0);
  const std::string drawn = draw_question(arrays, source);
  // Two plus signs mean three operands, so the question came from the three-operand pool.
  EXPECT_EQ(std::count(drawn.begin(), drawn.end(), '+'), 2) << drawn;
  EXPECT_EQ(arrays.three_operand_pool.remaining_entry_count(), three_size - 1);
  EXPECT_EQ(arrays.two_operand_pool.remaining_entries(), two_rest);
}

TEST_F(pools_fixture, OtherOperandCountsFillAndDrawNothing) {
  arrays.two_operand_pool = question_pool{"1+1="};
  arrays.three_operand_pool = question_pool{"1+1+1="};
  // The operand count is compared as text: a trailing space or a full-width 3 does not match,
  // although cmd_to_integer would read a number from either.
  for (const std::string count : {"", "4", "2 ", "３"}) {
    SCOPED_TRACE(count);
    source.values.operand_count = count;
    // Selecting no pool counts as success, not as an unmet quota.
    EXPECT_TRUE(generate_question_pools(arrays, source));
    EXPECT_EQ(draw_question(arrays, source), "");
    EXPECT_EQ(arrays.two_operand_pool.remaining_entries(), question_pool{"1+1="});
    EXPECT_EQ(arrays.three_operand_pool.remaining_entries(), question_pool{"1+1+1="});
  }
}

TEST(global_arrays_lifecycle, InitAndFreeLeaveEverythingEmpty) {
  global_arrays arrays;
  init_global_arrays(arrays);
  EXPECT_TRUE(arrays.selected_operators.empty());
  EXPECT_TRUE(arrays.two_operand_pool.empty());
  EXPECT_TRUE(arrays.three_operand_pool.empty());
  arrays.selected_operators = {"+", "-"};
  arrays.two_operand_pool = numbered_pool(50);
  arrays.three_operand_pool = numbered_pool(5);
  fixed_settings_source source;
  // Drawing before the release leaves a pool that is partly used, so freeing must also reset
  // whatever drawing keeps beside the entries.
  draw_question(arrays, source);
  free_global_arrays(arrays);
  EXPECT_TRUE(arrays.selected_operators.empty());
  EXPECT_TRUE(arrays.two_operand_pool.empty());
  EXPECT_TRUE(arrays.three_operand_pool.empty());
  EXPECT_EQ(arrays.two_operand_pool.remaining_entry_count(), 0);
}

// ---- The same draws as a pool that removes and shifts ----

// Remove-and-shift on the slots of the pool, which shifts as cheaply as plain integers.
struct reference_pool {
  explicit reference_pool(const question_pool& given) : texts(given) {
    for (std::size_t slot = 0; slot < texts.size(); ++slot) slots.push_back(slot);
  }
  std::string draw() {
    // An empty pool returns before the generator is touched, so draws past the end do not shift
    // later numbers.
    if (slots.empty()) return std::string();
    // With one slot left the bounds are equal, and cmd_random_number then returns 1 without using
    // up a number. The real pool must do the same to stay in step.
    const int32_t position = cmd_random_number(1, static_cast<int32_t>(slots.size()));
    const std::size_t slot = slots[static_cast<std::size_t>(position - 1)];
    slots.erase(slots.begin() + (position - 1));
    return texts[slot];
  }
  names remaining() const {
    names rest;
    for (std::size_t slot : slots) rest.push_back(texts[slot]);
    return rest;
  }
  question_pool texts;
  // Indexes into texts, which itself never changes after construction.
  std::vector<std::size_t> slots;
};

struct equivalence_case {
  std::string operand_count;
  int32_t size;
  // May exceed the size; the draws past the end must then be empty texts on both sides.
  int32_t draws;
  uint32_t seed;
};

class same_as_remove_and_shift : public pools_fixture,
                                 public ::testing::WithParamInterface<equivalence_case> {};

// Both pools start from the same entries and the same seed, so one number taken too many or too
// few makes the lists part from that draw on.
TEST_P(same_as_remove_and_shift, SameSeedSameTextsSameOrder) {
  const equivalence_case& c = GetParam();
  source.values.operand_count = c.operand_count;
  // Sizes and contents vary with the seed; a few repeats stay separate entries.
  cmd_set_random_seed(c.seed);
  question_pool pool = numbered_pool(c.size);
  for (int32_t i = 0; i < c.size / 10; ++i) {
    // Positions may repeat, so at most a tenth of the entries become equal texts. They show that
    // entries are removed by slot and not by what they say.
    pool[static_cast<std::size_t>(cmd_random_number(0, c.size - 1))] = "dup";
  }
  reference_pool reference(pool);
  pool_of(c.operand_count) = pool;

  cmd_set_random_seed(c.seed);
  names expected;
  for (int32_t i = 0; i < c.draws; ++i) expected.push_back(reference.draw());
  cmd_set_random_seed(c.seed);
  names actual;
  for (int32_t i = 0; i < c.draws; ++i) actual.push_back(draw_question(arrays, source));

  EXPECT_EQ(actual, expected);
  // The remaining entries are compared in order, which also catches a wrong removal that the draws
  // so far have not revealed.
  EXPECT_EQ(pool_of(c.operand_count).remaining_entries(), reference.remaining());
  EXPECT_EQ(pool_of(c.operand_count).remaining_entry_count(),
            static_cast<int32_t>(reference.slots.size()));
}

// Small pools are drawn past their end, and 1000 draws empty a pool of 1000 exactly. The pool of
// 33,000 falls to 32,768 entries after 232 draws, so its run crosses from joined 15-bit values to
// single ones; the pool of 70,000 stays above that size throughout.
INSTANTIATE_TEST_SUITE_P(
    cases, same_as_remove_and_shift,
    ::testing::Values(equivalence_case{"2", 1, 3, 1}, equivalence_case{"3", 2, 2, 2},
                      equivalence_case{"2", 7, 10, 3}, equivalence_case{"3", 100, 60, 4},
                      equivalence_case{"2", 1000, 1000, 5}, equivalence_case{"3", 4097, 4100, 6},
                      equivalence_case{"2", 33'000, 3000, 7},
                      equivalence_case{"3", 70'000, 1500, 8}));

// Each draw foresees the next one from where it leaves the generator: a draw after other
// numbers were drawn, or after a new seed, must find its own entry instead.
TEST_F(pools_fixture, DrawsBetweenOtherDrawsMatchTheReference) {
  source.values.operand_count = "3";
  const question_pool pool = numbered_pool(5000);
  reference_pool reference(pool);
  arrays.three_operand_pool = pool;
  // The draws of a sheet, with other numbers drawn and seeds set between some of them.
  auto draws = [](const std::function<std::string()>& draw) {
    // Seeding inside the lambda gives the reference and the real pool the same start.
    cmd_set_random_seed(77u);
    names drawn;
    for (int32_t i = 0; i < 600; ++i) {
      drawn.push_back(draw());
      // These numbers go into the list as well, so a draw that leaves the generator in a wrong
      // state shows up here even when its own text was right.
      if (i % 3 == 1) drawn.push_back(cmd_to_text(cmd_random_number(1, 10)));
      // Happens at i = 7, 57 and so on up to 557, twelve times in a run, so a next draw worked out
      // in advance becomes stale.
      if (i % 50 == 7) cmd_set_random_seed(static_cast<uint32_t>(i));
    }
    return drawn;
  };
  const names expected = draws([&] { return reference.draw(); });
  EXPECT_EQ(draws([&] { return draw_question(arrays, source); }), expected);
  EXPECT_EQ(arrays.three_operand_pool.remaining_entries(), reference.remaining());
}

// Generated pools, refilled between draws, against the reference.
TEST_F(pools_fixture, DrawsAcrossRegenerationsMatchTheReference) {
  arrays.selected_operators = {"+", "-", "×", "÷"};
  // 41 * 41 = 1681 pairs are too many to enumerate, so each of the four operators samples 300
  // questions, 1200 in all.
  source.values = {"2", "0", "40", "0", "100", "300", 1};
  for (uint32_t seed : {11u, 22u, 33u}) {
    SCOPED_TRACE(seed);
    cmd_set_random_seed(seed);
    // From the second seed on, this replaces a pool with 500 undrawn entries, so nothing kept from
    // the earlier draws may survive into the new pool.
    generate_question_pools(arrays, source);
    // The copy is taken before the first draw, while the pool is still whole.
    reference_pool reference(arrays.two_operand_pool.remaining_entries());
    ASSERT_EQ(reference.slots.size(), 1200u);
    cmd_set_random_seed(seed + 1);
    names expected;
    for (int32_t i = 0; i < 700; ++i) expected.push_back(reference.draw());
    cmd_set_random_seed(seed + 1);
    names actual;
    for (int32_t i = 0; i < 700; ++i) actual.push_back(draw_question(arrays, source));
    EXPECT_EQ(actual, expected);
  }
}

// ---- The same questions for the same seed ----

// FNV-1a over the texts, each closed by a zero byte, so that a split or a moved byte
// changes it as a changed character does.
uint64_t hash_of(const names& texts) {
  // With no texts this start value is also the result, which is why the row that draws no
  // questions records it as its sheet hash.
  uint64_t hash = 14695981039346656037u;
  for (const std::string& text : texts) {
    // The cast matters for bytes above 0x7F, such as those of "×": a signed char would extend its
    // sign and change the upper bits of the hash as well. The product wraps modulo 2^64, as
    // unsigned arithmetic does.
    for (const char c : text) hash = (hash ^ static_cast<unsigned char>(c)) * 1099511628211u;
    // Combining with a zero byte changes nothing, so the multiplication alone remains of that
    // step. It is what sets "ab" apart from "a" followed by "b".
    hash = hash * 1099511628211u;
  }
  return hash;
}

// One recorded run: the inputs that determine it, then the size and hash of the pool in its order,
// and the hash of the sheet in the order drawn.
struct recorded_case {
  const char* name;
  text_array operators;
  fixed_settings settings;
  uint32_t seed;
  int32_t pool_size;
  uint64_t pool_hash;
  uint64_t sheet_hash;  // the question_count draws that fill a sheet
};

// googletest finds this by argument-dependent lookup, so it must stay in the namespace of the
// type. Without it a failing row would be printed as raw bytes.
void PrintTo(const recorded_case& row, std::ostream* os) {
  *os << row.name;
}

class recorded_pools : public pools_fixture, public ::testing::WithParamInterface<recorded_case> {};

// What a seed gives is recorded: a faster generator or draw index must give the same pool
// and the same sheet, byte for byte, question for question.
TEST_P(recorded_pools, SeedGivesTheRecordedPoolAndSheet) {
  const recorded_case& row = GetParam();
  arrays.selected_operators = row.operators;
  source.values = row.settings;
  source.recording = false;
  cmd_set_random_seed(row.seed);
  // The result is not checked, since some rows have shares that give up. The seed is not set again
  // before the draws, so the sheet hash also depends on how many numbers generation used.
  generate_question_pools(arrays, source);
  const drawable_pool& pool = pool_of(row.settings.operand_count);
  // Copied before the sheet is drawn, because each draw takes an entry out of the pool.
  const names entries = pool.remaining_entries();
  names sheet;
  const int32_t count = cmd_to_integer(row.settings.question_count);
  for (int32_t i = 0; i < count; ++i) sheet.push_back(draw_question(arrays, source));
  EXPECT_EQ(static_cast<int32_t>(entries.size()), row.pool_size);
  EXPECT_EQ(hash_of(entries), row.pool_hash);
  EXPECT_EQ(hash_of(sheet), row.sheet_hash);
}

// The order is part of the recording, since questions are generated operator by operator.
const text_array all_four = {"+", "-", "×", "÷"};

// Sampled pools hold the question count for each operator that fills its share, such as 4 * 90 =
// 360; a share that gives up is missing, so 20 stand where two operators asked for 40. The first
// row's 108 is 36 + 21 + 36 + 15, the unticked sizes of the zero-flag test. With operands -10..0 a
// sum of three reaches the least answer, 0, just as 0+0+0, so equal texts fill that row and its
// pool and sheet hash alike.
INSTANTIATE_TEST_SUITE_P(
    cases, recorded_pools,
    ::testing::Values(
        // Two operands, every pair of the range.
        recorded_case{"two_exhaustive",
                      all_four,
                      {"2", "0", "5", "0", "200", "90", 0},
                      1,
                      108,
                      1005526600714696654u,
                      12290647719212835226u},
        recorded_case{"two_exhaustive_signed_no_zero",
                      all_four,
                      {"2", "-12", "12", "-50", "50", "90", 1},
                      2,
                      1778,
                      4399769825498599945u,
                      12778727811872964167u},
        // Two operands, random pairs: one 15-bit value per operand, or joined ones.
        recorded_case{"two_random",
                      all_four,
                      {"2", "0", "100", "0", "100", "90", 0},
                      3,
                      360,
                      5977783372818149847u,
                      10654194153896104566u},
        recorded_case{"two_random_no_zero",
                      all_four,
                      {"2", "0", "100", "0", "100", "90", 1},
                      4,
                      360,
                      6044834647624278275u,
                      4470391718294880216u},
        recorded_case{"two_random_wide",
                      {"+", "÷"},
                      {"2", "0", "100000", "0", "1000000", "500", 0},
                      5,
                      1000,
                      18203497323817480188u,
                      5886378070424751667u},
        recorded_case{"two_random_largest_sheet",
                      all_four,
                      {"2", "0", "100", "0", "10000", "100000", 0},
                      6,
                      400000,
                      13538403739282993029u,
                      3160772588833551482u},
        // Three operands, every candidate of the range.
        recorded_case{"three_exhaustive",
                      all_four,
                      {"3", "0", "7", "0", "200", "90", 0},
                      7,
                      4459,
                      7547283643417273587u,
                      3987312119314883794u},
        recorded_case{"three_exhaustive_signed_no_zero",
                      all_four,
                      {"3", "-3", "4", "-20", "20", "90", 1},
                      8,
                      5034,
                      221400934230639953u,
                      17594024827714779066u},
        // Three operands, random: prefixes, products and third operands.
        recorded_case{"three_random",
                      all_four,
                      {"3", "0", "99", "0", "99", "90", 0},
                      9,
                      360,
                      8350446766155190215u,
                      6775065275475525920u},
        recorded_case{"three_random_no_zero",
                      all_four,
                      {"3", "0", "99", "0", "99", "90", 1},
                      10,
                      360,
                      11530505342377351125u,
                      18151829647405669664u},
        recorded_case{"three_random_small_range_no_zero",
                      all_four,
                      {"3", "1", "20", "0", "50", "300", 1},
                      11,
                      1200,
                      8883328167287403653u,
                      16054129764390696376u},
        recorded_case{"three_random_signed_answers",
                      all_four,
                      {"3", "-30", "30", "-100", "100", "300", 0},
                      12,
                      1200,
                      4965334060961476292u,
                      2997520065389616271u},
        recorded_case{"three_random_large_products",
                      {"×", "÷"},
                      {"3", "0", "46340", "0", "2147483647", "300", 0},
                      13,
                      600,
                      3931830329188388294u,
                      10062929320673811945u},
        recorded_case{"three_random_wide_no_zero",
                      {"+", "÷"},
                      {"3", "1", "1000000", "0", "2000000000", "300", 1},
                      14,
                      600,
                      9094115903147903559u,
                      18173543879011715947u},
        recorded_case{"three_random_count_zero",
                      all_four,
                      {"3", "0", "99", "0", "99", "0", 0},
                      15,
                      3,
                      12436246708543151569u,
                      14695981039346656037u},
        // Operands of 31 bits, written in full; the shares of "-" and "÷" give up.
        recorded_case{"three_random_largest_operands",
                      {"+", "-", "÷"},
                      {"3", "2147483000", "2147483647", "0", "2147483647", "20", 0},
                      20,
                      20,
                      14951070878738297659u,
                      15446948126196574757u},
        // Shares that give up: the later share still fills, and the draws that follow
        // show how many numbers the given-up attempts took.
        recorded_case{"three_random_minus_gives_up",
                      {"-", "×"},
                      {"3", "10", "20", "-1000", "5", "20", 0},
                      16,
                      20,
                      11055082696774690353u,
                      11284774410096471781u},
        recorded_case{"three_random_divide_gives_up",
                      {"+", "÷"},
                      {"3", "-10", "0", "0", "100", "20", 0},
                      17,
                      20,
                      10118912034306645129u,
                      10118912034306645129u},
        // The window's largest sheet.
        recorded_case{"three_random_largest_sheet",
                      all_four,
                      {"3", "0", "99", "0", "99", "100000", 0},
                      18,
                      400000,
                      14009896457066994331u,
                      10577017840681476300u},
        recorded_case{"three_random_largest_sheet_no_zero",
                      all_four,
                      {"3", "0", "99", "0", "99", "100000", 1},
                      19,
                      400000,
                      14468956155241774773u,
                      1592972180785087775u}),
    [](const auto& row) { return std::string(row.param.name); });

}  // namespace
