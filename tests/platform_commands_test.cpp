// The text, number and random commands.
#include "commands/platform_commands.h"
#include "commands/random_range.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <set>
#include <string>
#include <vector>

namespace {

// Runs tables of inputs and expected results through the commands that turn text into numbers and
// back, search and replace in UTF-8 text, encode code points and draw random numbers. The table
// loops set a trace first, so that a failure names its row. The random tests share one generator
// that belongs to the process, so each of them seeds it before its first draw and does not depend
// on the order in which tests run. random_range is checked against cmd_random_number, whose own
// output is pinned by recorded sequences.
struct text_to_integer_case {
  const char* text;
  int32_t expected;
};

// Reading skips white space, takes at most one sign and then digits up to the first other
// character: "12.9" gives 12, and "- 17" gives 0 because the space comes before any digit. A text
// without a leading number gives 0, so the result alone cannot tell it from a text that says 0.
TEST(CmdToInteger, ReadsTextsAsDecimalIntegers) {
  // Some literals are split because a hex escape takes in all the hex digits that follow it: \x80
  // with 90 right behind it would be read as the single escape \x8090.
  const text_to_integer_case cases[] = {
      {"", 0},
      {"abc", 0},
      {"-", 0},
      {"+", 0},
      {"42", 42},
      {"  42", 42},
      {"\t\n42", 42},
      {"-17", -17},
      {"+17", 17},
      {"- 17", 0},
      {"12abc", 12},
      {"12.9", 12},
      {"3+4=", 3},
      {"007", 7},
      {"\xEF\xBC\x97", 7},               // full-width 7
      {"\xEF\xBC\x91\xEF\xBC\x92", 12},  // full-width 12
      {"\xEF\xBC\x8D\xEF\xBC\x95", -5},  // full-width minus, 5
      {"\xEF\xBC\x8B\xEF\xBC\x95", 5},   // full-width plus, 5
      {"\xE3\x80\x80"
       "90",
       90},                                         // ideographic space
      {"\xE3\x80\x80\xE3\x80\x80\xEF\xBC\x99", 9},  // two ideographic spaces, full-width 9
      {"1\xEF\xBC\x92"
       "3",
       123},  // mixed widths
      {"\xC3\x97"
       "5",
       0},              // a multiplication sign is no digit
      {"\xEF\xBC", 0},  // a cut-off full-width character
      {"2147483647", 2147483647},
      {"-2147483648", INT32_MIN},
      // Beyond 32 bits the value clamps rather than wrapping into a different number.
      {"2147483648", INT32_MAX},
      {"99999999999999999999", INT32_MAX},
      {"-2147483649", INT32_MIN},
      {"-99999999999999999999", INT32_MIN},
      {"00000000000000000000012", 12},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    // The cast states that the text overload is meant, since the same name also takes doubles.
    EXPECT_EQ(cmd_to_integer(std::string_view(c.text)), c.expected);
  }
}

// Reals wrap where texts clamp: the fraction is dropped toward zero and the low 32 bits are kept
// as a signed value. 4294967301.5 becomes 2^32 + 5 and so 5, and 2147483648.0, one past the
// largest int32_t, becomes INT32_MIN. Infinities and NaN give 0.
TEST(CmdToInteger, TruncatesRealsAndKeepsTheLow32Bits) {
  const double infinity = std::numeric_limits<double>::infinity();
  const struct {
    double value;
    int32_t expected;
  } cases[] = {
      {0.0, 0},
      {-0.0, 0},
      {7.9, 7},
      {-7.9, -7},
      {0.999999, 0},
      {-0.5, 0},
      {2147483647.0, INT32_MAX},
      {-2147483648.0, INT32_MIN},
      {2147483648.0, INT32_MIN},
      {4294967296.0, 0},
      {4294967301.5, 5},
      {-4294967297.0, -1},
      {1e300, 0},
      {infinity, 0},
      {-infinity, 0},
      {std::nan(""), 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.value);
    EXPECT_EQ(cmd_to_integer(c.value), c.expected);
  }
}

// Doubles are written with up to 13 significant digits and no trailing zeros. 1234567890123 has
// exactly 13 and stays plain; 12345678901234 has 14, so it takes the exponent form and its last
// digit is rounded away.
TEST(CmdToText, FormatsIntegersAndDoubles) {
  // The braces make the argument an int32_t, so that the integer overload formats it and not the
  // one for reals.
  EXPECT_EQ(cmd_to_text(int32_t{0}), "0");
  EXPECT_EQ(cmd_to_text(int32_t{-42}), "-42");
  EXPECT_EQ(cmd_to_text(INT32_MIN), "-2147483648");
  const struct {
    double value;
    const char* expected;
  } cases[] = {
      {0.0, "0"},
      {7.0, "7"},
      {-2147483648.0, "-2147483648"},
      {2147483647.0, "2147483647"},
      {0.1, "0.1"},
      {1.0 / 3.0, "0.3333333333333"},
      {1234567890123.0, "1234567890123"},
      {12345678901234.0, "1.234567890123e+13"},
      {1e-5, "1e-05"},
      {std::numeric_limits<double>::infinity(), "inf"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.expected);
    EXPECT_EQ(cmd_to_text(c.value), c.expected);
  }
}

// The form is chosen after rounding: 999999.0f stays plain, while 999999.5f rounds up to 1000000,
// which has seven digits, and becomes 1e+06. Negative zero and NaN lose their sign, but infinity
// keeps it.
TEST(CmdToText, FormatsSinglePrecisionWithSixDigitsHalvesAwayFromZero) {
  const struct {
    // The values must be floats to reach the single-precision overload; 1.0 / 3.0 as a double
    // would print 13 digits. The halves in the table, such as 1234565, fit a float exactly, so
    // they are true ties.
    float value;
    const char* expected;
  } cases[] = {
      {7.0f, "7"},
      {-2.0f, "-2"},
      {3.5f, "3.5"},
      {1.0f / 3.0f, "0.333333"},
      {2.0f / 3.0f, "0.666667"},
      {-2.0f / 3.0f, "-0.666667"},
      {1e6f, "1e+06"},
      {999999.0f, "999999"},
      {1234567.0f, "1.23457e+06"},
      // Exact halves: printf would round these to even.
      {1234565.0f, "1.23457e+06"},
      {-1234565.0f, "-1.23457e+06"},
      {123456.5f, "123457"},
      {100000.5f, "100001"},
      {9999995.0f, "1e+07"},
      {999999.5f, "1e+06"},
      {0.1f, "0.1"},
      {0.0001f, "0.0001"},
      {0.00001f, "1e-05"},
      {100.0f / 7.0f, "14.2857"},
      {288037.28f, "288037"},
      {1.5e-10f, "1.5e-10"},
      {-2.52913e-16f, "-2.52913e-16"},
      {1.172384e26f, "1.17238e+26"},
      {6.884058e-40f, "6.88406e-40"},  // subnormal
      {0.0f, "0"},
      {-0.0f, "0"},
      {std::numeric_limits<float>::infinity(), "inf"},
      {-std::numeric_limits<float>::infinity(), "-inf"},
      {std::numeric_limits<float>::quiet_NaN(), "nan"},
      {-std::numeric_limits<float>::quiet_NaN(), "nan"},
      {std::numeric_limits<float>::max(), "3.40282e+38"},
      {std::numeric_limits<float>::denorm_min(), "1.4013e-45"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.expected);
    EXPECT_EQ(cmd_to_text(c.value), c.expected);
  }
}

// Texts pass through byte for byte, whether they come as a literal, a std::string or a
// string_view, and an empty one stays empty.
TEST(CmdToText, CopiesTexts) {
  EXPECT_EQ(cmd_to_text("3+4="), "3+4=");
  EXPECT_EQ(cmd_to_text(std::string("2\xC3\x97"
                                    "3=")),
            "2\xC3\x97"
            "3=");
  EXPECT_EQ(cmd_to_text(std::string_view("")), "");
}

// The longest decimal prefix counts. An exponent belongs to it only if a digit follows, so "1e+"
// is 1 and "1E+2" is 100. Forms that strtod would accept are left out: "0x1A" stops at the x and
// gives 0, and "inf" has no digit to read. A value too large becomes infinity and one too small
// becomes 0.
TEST(CmdToNumber, ReadsTheLeadingDecimalNumber) {
  const struct {
    const char* text;
    double expected;
  } cases[] = {
      {"7", 7.0},
      {"\xEF\xBC\x97", 7.0},  // full-width 7
      {" 7", 7.0},
      {"\xE3\x80\x80"
       "7",
       7.0},
      {"7.00000001", 7.00000001},
      {"7abc", 7.0},
      {"abc", 0.0},
      {"", 0.0},
      {"-3.5", -3.5},
      {"\xEF\xBC\x91\xEF\xBC\x92\xEF\xBC\x8E\xEF\xBC\x95", 12.5},  // full-width 12.5
      {"\xEF\xBC\x8D\xEF\xBC\x93", -3.0},                          // full-width -3
      {"+4", 4.0},
      {".5", 0.5},
      {"5.", 5.0},
      {".", 0.0},
      {"-", 0.0},
      {"-.25", -0.25},
      {"1e3", 1000.0},
      {"1E+2", 100.0},
      {"2.5e-1", 0.25},
      {"1e", 1.0},
      {"1e+", 1.0},
      {"3e x", 3.0},
      {"0.333333", 0.333333},
      {"1.23457e+06", 1234570.0},
      {"3,5", 3.0},
      {"0x1A", 0.0},
      {"inf", 0.0},
      {"nan", 0.0},
      {"infinity", 0.0},
      {"1e999", std::numeric_limits<double>::infinity()},
      {"-1e999", -std::numeric_limits<double>::infinity()},
      {"1e-999", 0.0},
      {"0.0000001e-999", 0.0},
      {"\xC3\x97"
       "7",
       0.0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    // The comparison is exact, without a tolerance, so reading must round to the same double as
    // the literal in the row.
    EXPECT_EQ(cmd_to_number(c.text), c.expected);
  }
}

// Positions are byte offsets from 1, so the "a" after the three bytes of "中" is at 4. A start
// below 1 searches from the beginning, one past the end finds nothing, and one inside a character
// moves forward: start 2 in "中中" finds the second one at 4. An absent or empty sought text gives
// -1.
TEST(CmdFindText, MatchesOnlyAtCharacterStarts) {
  // "×" is C3 97 and "÷" C3 B7; "é" is C3 A9; "中" is E4 B8 AD.
  const struct {
    const char* text;
    const char* sought;
    int32_t start;
    // True folds case here, whereas the last flag of cmd_replace_text has the opposite sense, and
    // the compiler cannot tell the two apart.
    bool ignore_case;
    int32_t expected;
  } cases[] = {
      {"3+4=", "+", 1, false, 2},
      {"3+4=", "=", 1, false, 4},
      {"3+4=", "-", 1, false, -1},
      {"3+4=", "", 1, false, -1},
      {"", "+", 1, false, -1},
      {"2\xC3\x97"
       "3=",
       "\xC3\x97", 1, false, 2},
      {"2\xC3\xB7"
       "3=",
       "\xC3\xB7", 1, false, 2},
      // The trail byte of "×" (0x97) never starts a match.
      {"2\xC3\x97"
       "3=",
       "\x97", 1, false, -1},
      // The trail byte of "中" followed by ASCII is no match; the real "\xAD" is not there.
      {"\xE4\xB8\xAD"
       "a",
       "\xAD"
       "a",
       1, false, -1},
      {"\xE4\xB8\xAD"
       "a",
       "\xB8\xAD", 1, false, -1},
      {"\xE4\xB8\xAD"
       "a",
       "a", 1, false, 4},
      // A sought lead byte does match at the start of its character.
      {"2\xC3\x97"
       "3",
       "\xC3", 1, false, 2},
      // A start inside a character moves on to the next character.
      {"\xE4\xB8\xAD\xE4\xB8\xAD", "\xE4\xB8\xAD", 2, false, 4},
      {"1+2+3", "+", 3, false, 4},
      {"1+2+3", "+", 5, false, -1},
      {"1+2+3", "+", 0, false, 2},
      {"1+2+3", "+", -9, false, 2},
      {"1+2+3", "+", 99, false, -1},
      {"1+2+3", "+", INT32_MAX, false, -1},
      {"abcABC", "ABC", 1, false, 4},
      {"abcABC", "ABC", 1, true, 1},
      {"\xC3\xA9"
       "E",
       "e", 1, true, 3},  // only ASCII letters fold
      {"\xC3\x89", "\xC3\xA9", 1, true, -1},
      // Stray bytes count as characters of their own.
      {"\x97\x97+", "+", 1, false, 3},
      {"\xC3", "\xC3", 1, false, 1},
      {"ab", "abc", 1, false, -1},
  };
  for (const auto& c : cases) {
    // Several rows share a text, so the trace joins the text, the sought text and the start.
    SCOPED_TRACE(std::string(c.text) + " / " + c.sought + " / " + std::to_string(c.start));
    EXPECT_EQ(cmd_find_text(c.text, c.sought, c.start, c.ignore_case), c.expected);
  }
}

// The text is scanned once from left to right, without overlaps and without looking again at what
// was put in: "aaa" with "aa" turned into "b" gives "ba", and "x" turned into "xx" ends after one
// step. What lies before the start is kept in the result.
TEST(CmdReplaceText, ReplacesByWholeCharacters) {
  const struct {
    const char* text;
    // A lone trail byte matches where it stands as a stray: in C3 97 97 the first 97 belongs to
    // "×" and stays, and the second is replaced.
    const char* sought;
    const char* replacement;
    int32_t start;
    // -1 sets no limit, 0 replaces nothing, and 1 stops after the first match from the start
    // position on.
    int32_t count;
    bool case_sensitive;
    const char* expected;
  } cases[] = {
      {"3 + 4 =", " ", "", 1, -1, true, "3+4="},
      {"3+4=", "=", "", 1, -1, true, "3+4"},
      {"3+4", "=", "", 1, -1, true, "3+4"},
      {"", "=", "", 1, -1, true, ""},
      {"3+4=", "", "x", 1, -1, true, "3+4="},
      {"1+2+3", "+", "-", 1, -1, true, "1-2-3"},
      {"1+2+3", "+", "-", 1, 1, true, "1-2+3"},
      {"1+2+3", "+", "-", 1, 0, true, "1+2+3"},
      {"1+2+3", "+", "-", 3, -1, true, "1+2-3"},
      {"1+2+3", "+", "-", 0, -1, true, "1-2-3"},
      {"1+2+3", "+", "-", 99, -1, true, "1+2+3"},
      {"aaaa", "aa", "b", 1, -1, true, "bb"},
      {"aaa", "aa", "b", 1, -1, true, "ba"},
      {"x", "x", "xx", 1, -1, true, "xx"},
      {"2\xC3\x97"
       "3",
       "\xC3\x97", "*", 1, -1, true, "2*3"},
      {"2\xC3\x97"
       "3\xC3\xB7"
       "4",
       "\xC3\xB7", "/", 1, -1, true,
       "2\xC3\x97"
       "3/4"},
      // Trail bytes are not matches.
      {"\xE4\xB8\xAD\xE4\xB8\xAD", "\xAD", "!", 1, -1, true, "\xE4\xB8\xAD\xE4\xB8\xAD"},
      {"2\xC3\x97\x97", "\x97", "!", 1, -1, true, "2\xC3\x97!"},
      {"\xE3\x80\x80"
       "3 = ",
       " ", "", 1, -1, true,
       "\xE3\x80\x80"
       "3="},
      {"aBcAbC", "abc", "x", 1, -1, false, "xx"},
      {"aBcAbC", "abc", "x", 1, -1, true, "aBcAbC"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.text) + " / " + c.sought + " / " + std::to_string(c.start));
    EXPECT_EQ(cmd_replace_text(c.text, c.sought, c.replacement, c.start, c.count, c.case_sensitive),
              c.expected);
  }
  // The defaults remove every occurrence.
  EXPECT_EQ(cmd_replace_text("1 2 3 ", " "), "123");
}

// Code 0 gives an empty text, not one that holds a zero byte. -1, the surrogate 0xD800 and
// 0x110000, one past the last code point, have no UTF-8 form and give an empty text too. The other
// rows cover encodings of one to four bytes.
TEST(CmdCharFromCode, EncodesCodePoints) {
  const struct {
    int32_t code;
    const char* expected;
  } cases[] = {
      {65, "A"},
      {10, "\n"},
      {0xD7, "\xC3\x97"},
      {0x4E2D, "\xE4\xB8\xAD"},
      {0x1F600, "\xF0\x9F\x98\x80"},
      {0, ""},
      {-1, ""},
      {0xD800, ""},
      {0x110000, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.code);
    EXPECT_EQ(cmd_char_from_code(c.code), c.expected);
  }
}

// A negative bound is raised to 0 and reversed bounds are swapped: -5..-1 gives just 0, 3..-4
// gives 0..3 and 9..2 gives 2..9.
TEST(CmdRandomNumber, HandlesNegativeReversedAndEqualBounds) {
  cmd_set_random_seed(12345u);
  const struct {
    int32_t lo, hi, min, max;
  } cases[] = {
      {5, 5, 5, 5},
      {-5, -1, 0, 0},
      {-10, 3, 0, 3},
      {9, 2, 2, 9},
      {3, -4, 0, 3},
      {0, 1, 0, 1},
      {INT32_MAX, INT32_MAX, INT32_MAX, INT32_MAX},
      {INT32_MIN, INT32_MAX, 0, INT32_MAX},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.lo) + ".." + std::to_string(c.hi));
    std::set<int32_t> seen;
    // The widest range whose values are all looked for has 8 of them, so the chance that 2000
    // draws miss one is negligible.
    for (int k = 0; k < 2000; ++k) {
      const int32_t r = cmd_random_number(c.lo, c.hi);
      ASSERT_GE(r, c.min);
      ASSERT_LE(r, c.max);
      seen.insert(r);
    }
    // Only small ranges are checked for completeness, since 2000 draws cannot cover 0..INT32_MAX.
    // The expected bounds are not negative, so the difference cannot overflow.
    if (c.max - c.min < 20) {
      EXPECT_EQ(seen.size(), static_cast<size_t>(c.max - c.min + 1));
    }
  }
}

// Beyond 32,768 values the whole span is reached, evenly: ten equal parts of it each get
// close to a tenth of the draws.
TEST(CmdRandomNumber, WideSpansReachTheirWholeRangeEvenly) {
  cmd_set_random_seed(7u);
  // 0..32768 holds 32,769 values, which makes it the smallest span that a single 15-bit value
  // cannot cover.
  const struct {
    int32_t lo, hi, min, max;
  } spans[] = {
      {0, 100000, 0, 100000},
      {-5, 100000, 0, 100000},
      {0, 32768, 0, 32768},
      {50000, 150000, 50000, 150000},
      {1000, INT32_MAX, 1000, INT32_MAX},
      {0, INT32_MAX, 0, INT32_MAX},
      {INT32_MIN, INT32_MAX, 0, INT32_MAX},
      {(1 << 30) + 1, 0, 0, (1 << 30) + 1},
      {INT32_MAX - 40000, INT32_MAX, INT32_MAX - 40000, INT32_MAX},
  };
  constexpr int draws = 5000;
  for (const auto& s : spans) {
    SCOPED_TRACE(std::to_string(s.lo) + ".." + std::to_string(s.hi));
    // Worked out in double because INT32_MAX - 0 + 1 does not fit an int32_t.
    const double span = static_cast<double>(s.max) - s.min + 1;
    std::vector<int> parts(10, 0);
    for (int k = 0; k < draws; ++k) {
      const int32_t r = cmd_random_number(s.lo, s.hi);
      ASSERT_GE(r, s.min);
      ASSERT_LE(r, s.max);
      // Maps a value to its tenth, 0 to 9. In 0..100000 the top value gives 100000 / 100001 * 10,
      // just under 10, so the index stays inside the vector.
      ++parts[static_cast<std::size_t>((r - static_cast<double>(s.min)) / span * 10)];
    }
    for (int part : parts) {
      // The limits come to 350 and 650 around an expected 500. The standard deviation is about 21,
      // so even draws stay well inside them.
      EXPECT_GT(part, draws / 10 * 7 / 10);
      EXPECT_LT(part, draws / 10 * 13 / 10);
    }
  }
}

// A wide draw takes its values from the same generator: a seed repeats it.
TEST(CmdRandomNumber, WideSpansRepeatForTheSameSeed) {
  // The lambda seeds first, so the two calls in an expectation may run in either order. Narrow
  // draws lie between the wide ones: if a wide draw took a different number of values from the
  // generator, the later entries would shift.
  auto draw = [](uint32_t seed) {
    cmd_set_random_seed(seed);
    std::vector<int32_t> values;
    for (int k = 0; k < 50; ++k) {
      values.push_back(cmd_random_number(0, 100000));
      values.push_back(cmd_random_number(1, 6));
      values.push_back(cmd_random_number(0, INT32_MAX));
    }
    return values;
  };
  EXPECT_EQ(draw(42u), draw(42u));
  EXPECT_NE(draw(42u), draw(43u));
}

// These sequences were recorded from the generator, and every seeded sheet depends on them
// staying so. Spans of at most 32,768 values draw one 15-bit value each; wider spans join
// 15-bit values and draw again past the last whole multiple, which the draws of a large pool
// and the operands of wide ranges depend on.
TEST(CmdRandomNumber, SpansKeepTheirRecordedSequences) {
  // Two joined 15-bit values tell 2^30 = 1,073,741,824 numbers apart. The span from 5 to
  // 1073741824 holds 1,073,741,820 and fits, while the one from 0 to 1073741825 holds
  // 1,073,741,826 and does not, so these two rows stand on either side of that limit.
  const struct {
    uint32_t seed;
    int32_t lo, hi;
    std::vector<int32_t> values;
  } rows[] = {
      // narrow spans
      {1u, 0, 1, {1, 1, 0, 0, 1, 0, 0, 0}},
      {2u, 1, 6, {4, 3, 1, 6, 1, 1, 5, 2}},
      {3u, 0, 99, {48, 96, 94, 91, 31, 77, 2, 3}},
      {4u, 0, 32767, {51, 17945, 27159, 386, 17345, 27504, 20815, 20576}},
      {5u, 1, 32768, {55, 28694, 12256, 24450, 27661, 31431, 23928, 17650}},
      {6u, 9, 2, {4, 3, 9, 3, 8, 7, 2, 4}},
      {7u, -3, 10, {6, 9, 2, 0, 0, 4, 1, 2}},
      {8u, 100, 32867, {164, 28270, 411, 31203, 25935, 10543, 597, 8967}},
      {9u, 1, 90, {69, 32, 86, 79, 53, 60, 10, 1}},
      {20240601u, 1, 400, {269, 56, 225, 249, 181, 181, 215, 159}},
      // wide spans
      {11u, 0, 32768, {27574, 16622, 30981, 23020, 281, 24359}},
      {12u, 1, 400000, {128765, 239229, 278695, 277223, 215780, 56534}},
      {13u, 0, 100000, {70558, 90181, 47882, 43049, 65511, 5625}},
      {14u, 5, 1073741824, {2779642, 301215104, 727024856, 628219404, 400959328, 123957298}},
      {15u, 0, 1073741825, {167307522, 1064992054, 692830772, 119132587, 625883450, 589738519}},
      {16u, 0, 2147483647, {519516025, 329261953, 596947147, 1188032645, 94321468, 394815040}},
      {17u,
       2147443647,
       2147483647,
       {2147470364, 2147474411, 2147454765, 2147458495, 2147454591, 2147482113}},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(std::to_string(row.seed) + ": " + std::to_string(row.lo) + ".." +
                 std::to_string(row.hi));
    // Seeding for each row keeps the rows independent, so one can be added without disturbing the
    // others.
    cmd_set_random_seed(row.seed);
    std::vector<int32_t> drawn;
    for (std::size_t k = 0; k < row.values.size(); ++k) {
      drawn.push_back(cmd_random_number(row.lo, row.hi));
    }
    EXPECT_EQ(drawn, row.values);
  }
}

// A prepared range draws what cmd_random_number draws, on the process's generator or on a
// copy of its state that runs ahead, and leaves the generator where the calls would.
TEST(RandomRange, DrawsWhatCmdRandomNumberDraws) {
  // The ranges sit at the edges between ways of drawing: a single value, negative and reversed
  // bounds, 32,767 to 32,769 values, and spans around and above 2^30.
  const struct {
    int32_t lo, hi;
  } ranges[] = {
      {0, 1},
      {1, 2},
      {0, 99},
      {7, 7},
      {-5, -1},
      {9, 2},
      {-10, 3},
      {1, 32767},
      {0, 32767},
      {1, 32768},
      {0, 32768},
      {1, 400000},
      {3, 1 << 30},
      {0, 1 << 30},
      {0, (1 << 30) + 1},
      {0, INT32_MAX},
      {INT32_MIN, INT32_MAX},
      {INT32_MAX - 5, INT32_MAX},
      {1000, 1000000},
  };
  for (const auto& r : ranges) {
    SCOPED_TRACE(std::to_string(r.lo) + ".." + std::to_string(r.hi));
    for (uint32_t seed : {1u, 2u, 77u, 4242u, 0xFFFFFFFFu}) {
      cmd_set_random_seed(seed);
      std::vector<int32_t> expected;
      for (int k = 0; k < 300; ++k) expected.push_back(cmd_random_number(r.lo, r.hi));
      // One more draw stands for the state after the 300 draws; the last check repeats it on the
      // generator as random_range left it.
      const int32_t expected_next = cmd_random_number(0, 32767);

      const random_range range(r.lo, r.hi);
      // Seeding again puts the process's generator back to where the expected draws began, and the
      // copy is taken before anything is drawn from it.
      cmd_set_random_seed(seed);
      uint32_t ahead = random_generator_state();
      std::vector<int32_t> on_copy;
      // This overload advances the caller's copy, so the process's generator still stands at the
      // seed when the next loop starts.
      for (int k = 0; k < 300; ++k) on_copy.push_back(range.draw(ahead));
      // 200 single draws and 50 pairs make the same 300 values, which shows that a pair equals two
      // single draws with the earlier value first.
      std::vector<int32_t> on_process;
      for (int k = 0; k < 200; ++k) on_process.push_back(range.draw());
      for (int k = 0; k < 50; ++k) {
        int32_t first = 0;
        int32_t second = 0;
        range.draw_two(first, second);
        on_process.push_back(first);
        on_process.push_back(second);
      }
      EXPECT_EQ(on_copy, expected);
      EXPECT_EQ(on_process, expected);
      // Equal states show that both ways took the same amount from the generator, which the values
      // cannot show for a range such as 7..7.
      EXPECT_EQ(ahead, random_generator_state());
      EXPECT_EQ(cmd_random_number(0, 32767), expected_next);
    }
  }
}

TEST(CmdRandomNumber, SameSeedGivesTheSameSequence) {
  auto draw = [](uint32_t seed) {
    cmd_set_random_seed(seed);
    std::vector<int32_t> values;
    for (int k = 0; k < 100; ++k) values.push_back(cmd_random_number(0, 1000000));
    return values;
  };
  EXPECT_EQ(draw(42u), draw(42u));
  EXPECT_NE(draw(42u), draw(43u));
  // Equal bounds do not draw from the generator.
  cmd_set_random_seed(9u);
  // The first value after seed 9 is the witness: if the draw with equal bounds used up a number,
  // the draw after it would give the second value of the sequence.
  const int32_t first = cmd_random_number(0, 32767);
  cmd_set_random_seed(9u);
  EXPECT_EQ(cmd_random_number(4, 4), 4);
  EXPECT_EQ(cmd_random_number(0, 32767), first);
  // Seeding from the clock still yields values in range.
  cmd_set_random_seed();
  const int32_t r = cmd_random_number(10, 20);
  // The seed is not known here, so the range is all that can be checked.
  EXPECT_GE(r, 10);
  EXPECT_LE(r, 20);
}

}  // namespace
