#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <string>

#include "commands/platform_commands.h"
#include "commands/text_chars.h"

int32_t cmd_to_integer(std::string_view text) {
  std::size_t i = 0;
  char c = read_ascii_form(text, i);
  while (is_blank(c)) c = read_ascii_form(text, i);
  const bool negative = c == '-';
  if (c == '-' || c == '+') c = read_ascii_form(text, i);
  // Too many digits clamp to the 32-bit range, as a typed number larger than any box can
  // hold is best read as the largest one.
  constexpr int64_t limit = int64_t{1} << 31;
  int64_t magnitude = 0;
  for (; is_digit(c); c = read_ascii_form(text, i)) {
    if (magnitude < limit) magnitude = magnitude * 10 + (c - '0');
  }
  if (negative) return static_cast<int32_t>(-std::min(magnitude, limit));
  return static_cast<int32_t>(std::min(magnitude, limit - 1));
}

int32_t cmd_to_integer(double value) {
  // Not a number and the infinities have no low bits: 0.
  if (!std::isfinite(value)) return 0;
  constexpr double two_to_32 = 4294967296.0;
  double low = std::fmod(std::trunc(value), two_to_32);  // exact
  if (low < 0) low += two_to_32;
  return static_cast<int32_t>(static_cast<uint32_t>(low));
}

double cmd_to_number(std::string_view text) {
  // Only what a pupil types as an answer counts as a number: sign, digits, point,
  // fraction and exponent; no hexadecimal, "inf" or "nan".
  std::string number;
  std::size_t i = 0;
  char c = read_ascii_form(text, i);
  while (is_blank(c)) c = read_ascii_form(text, i);
  const bool negative = c == '-';
  if (c == '-' || c == '+') c = read_ascii_form(text, i);
  int32_t whole_digits = 0;   // significant digits before the point
  int32_t leading_zeros = 0;  // zeros after the point before the first significant digit
  bool any_digit = false;
  bool significant = false;
  for (; is_digit(c); c = read_ascii_form(text, i)) {
    number += c;
    any_digit = true;
    significant = significant || c != '0';
    if (significant) ++whole_digits;
  }
  if (c == '.') {
    number += c;
    for (c = read_ascii_form(text, i); is_digit(c); c = read_ascii_form(text, i)) {
      number += c;
      any_digit = true;
      if (!significant && c == '0') ++leading_zeros;
      significant = significant || c != '0';
    }
  }
  if (!any_digit) return 0.0;
  int64_t exponent = 0;
  if (c == 'e' || c == 'E') {
    std::size_t j = i;
    std::string tail = "e";
    char d = read_ascii_form(text, j);
    if (d == '-' || d == '+') {
      tail += d;
      d = read_ascii_form(text, j);
    }
    const bool exponent_negative = tail.size() == 2 && tail[1] == '-';
    if (is_digit(d)) {
      for (; is_digit(d); d = read_ascii_form(text, j)) {
        tail += d;
        if (exponent < 100000) exponent = exponent * 10 + (d - '0');
      }
      if (exponent_negative) exponent = -exponent;
      number += tail;
    }
  }
  double value = 0.0;
  const auto result = std::from_chars(number.data(), number.data() + number.size(), value);
  if (result.ec == std::errc::result_out_of_range) {
    // Too large becomes infinite and too small zero, as a C reader would give.
    const int64_t magnitude =
        whole_digits > 0 ? whole_digits - 1 + exponent : exponent - leading_zeros - 1;
    value = magnitude > 0 ? std::numeric_limits<double>::infinity() : 0.0;
  }
  return negative ? -value : value;
}
