// The platform's text, number and random commands. Texts are UTF-8 byte strings;
// positions are 1-based byte positions and matches begin only at a character start.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// A text read as a decimal integer after full-width forms (U+FF01..U+FF5E) and the
// ideographic space (U+3000) are read as ASCII: leading white space, an optional sign,
// then digits; 0 without digits. A value beyond 32 bits clamps to INT32_MIN or INT32_MAX.
int32_t cmd_to_integer(std::string_view text);
// A real truncated toward zero, keeping the low 32 bits; NaN and the infinities give 0.
int32_t cmd_to_integer(double value);

std::string cmd_to_text(int32_t value);  // "%d"
std::string cmd_to_text(double value);   // "%.13g"
// Six significant digits, halves away from zero, then "%.6g"; a negative zero is "0".
std::string cmd_to_text(float value);
std::string cmd_to_text(std::string_view value);  // a copy
inline std::string cmd_to_text(const char* value) {
  return std::string(value);
}
inline std::string cmd_to_text(const std::string& value) {
  return value;
}

// Replaces occurrences of sought, scanning by whole characters. The defaults remove
// every occurrence. count < 0 means every occurrence from start on; an empty sought
// text replaces nothing.
std::string cmd_replace_text(std::string_view text, std::string_view sought,
                             std::string_view replacement = {}, int32_t start = 1,
                             int32_t count = -1, bool case_sensitive = true);

// 1-based position of the first match at or after start, or -1 (also for an empty sought
// text). ignore_case folds the ASCII letters only.
int32_t cmd_find_text(std::string_view text, std::string_view sought, int32_t start = 1,
                      bool ignore_case = false);

// The leading number of a text as a double (full-width digits, signs and points read as
// ASCII, leading blanks skipped); 0 for an empty text or one that does not begin with one.
// Only decimal numbers count: sign, digits, point, fraction, exponent.
double cmd_to_number(std::string_view text);

// The one-character UTF-8 text of a Unicode code point; empty for 0 and invalid codes.
std::string cmd_char_from_code(int32_t code);

// The process's one generator holds this seed until it is seeded: what a test seeds to put
// it back to where the process started.
inline constexpr uint32_t start_up_random_seed = 1;
// A whole number between two inclusive bounds from the process's one generator:
// a negative bound counts as 0 and the bounds are put in order. A span of up to 32,768
// values gives lo + (r mod (hi - lo + 1)) with r the generator's next 15-bit value; a
// wider span joins two or three such values and draws evenly over all of it.
int32_t cmd_random_number(int32_t lo, int32_t hi);
void cmd_set_random_seed();               // from the tick count
void cmd_set_random_seed(uint32_t seed);  // repeatable runs
