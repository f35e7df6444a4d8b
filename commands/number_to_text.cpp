#include <charconv>
#include <cmath>
#include <string>

#include "commands/platform_commands.h"

// std::to_chars is used throughout, because printf follows the process locale, which the
// toolkit sets from the environment and which may use a decimal comma.

namespace {

std::string format_general(double value, int precision) {
  if (std::isnan(value)) return "nan";
  char buffer[64];
  const auto result =
      std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::general, precision);
  return std::string(buffer, result.ptr);
}

// A positive finite magnitude rounded to six significant digits, halves away from zero.
double round_to_six_digits(double magnitude) {
  if (magnitude < 1e6 && magnitude == std::trunc(magnitude)) return magnitude;
  // Twenty-one digits decide the seventh one unless all after it print as zeros (an exact
  // end or a carry); then the full expansion, at most 105 significant digits, decides.
  char buffer[160];
  auto result =
      std::to_chars(buffer, buffer + sizeof buffer, magnitude, std::chars_format::scientific, 20);
  if (std::string_view(buffer + 8, 14).find_first_not_of('0') == std::string_view::npos) {
    result = std::to_chars(buffer, buffer + sizeof buffer, magnitude, std::chars_format::scientific,
                           120);
  }
  const std::string_view digits(buffer, result.ptr - buffer);  // d.ddd...e±xx
  int64_t mantissa = digits[0] - '0';
  for (std::size_t k = 2; k <= 6; ++k) mantissa = mantissa * 10 + (digits[k] - '0');
  const std::size_t e = digits.find('e');
  int exponent = 0;
  std::from_chars(digits.data() + e + 2, digits.data() + digits.size(), exponent);
  if (digits[e + 1] == '-') exponent = -exponent;
  if (digits[7] >= '5') ++mantissa;
  if (mantissa == 1000000) {
    mantissa = 100000;
    ++exponent;
  }
  const std::string decimal = std::to_string(mantissa) + "e" + std::to_string(exponent - 5);
  double rounded = 0.0;
  std::from_chars(decimal.data(), decimal.data() + decimal.size(), rounded);
  return rounded;
}

}  // namespace

std::string cmd_to_text(int32_t value) {
  return std::to_string(value);
}

std::string cmd_to_text(double value) {
  return format_general(value, 13);
}

std::string cmd_to_text(float value) {
  if (std::isnan(value)) return "nan";
  if (std::isinf(value)) return value < 0 ? "-inf" : "inf";
  // A negative zero (0 ÷ -5) is shown as the 0 a pupil writes.
  if (value == 0.0f) return "0";
  const double rounded = round_to_six_digits(std::fabs(static_cast<double>(value)));
  return format_general(value < 0 ? -rounded : rounded, 6);
}

std::string cmd_to_text(std::string_view value) {
  return std::string(value);
}
