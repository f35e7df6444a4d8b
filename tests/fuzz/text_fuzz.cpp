// Arbitrary bytes, invalid UTF-8 included, through the text readers and the question
// evaluation. Besides not crashing, a few properties that hold for every input are checked.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "commands/platform_commands.h"
#include "generation/question_text.h"

namespace {

void check(bool holds) {
  if (!holds) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // The first byte picks how many of the following bytes form a sought text.
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  const size_t sought_length = size > 0 ? static_cast<uint8_t>(input[0]) % 5 : 0;
  const std::string_view rest = size > 0 ? input.substr(1) : input;
  const std::string_view sought = rest.substr(0, sought_length);
  const std::string_view text = rest.substr(std::min(sought_length, rest.size()));
  const bool ignore_case = size > 0 && (input[0] & 0x80) != 0;

  const int32_t integer = cmd_to_integer(input);
  check(cmd_to_integer(cmd_to_text(integer)) == integer);

  const double number = cmd_to_number(input);
  check(!std::isnan(number));
  (void)cmd_to_integer(number);
  (void)cmd_to_text(number);
  const float single = static_cast<float>(number);
  const std::string shown = cmd_to_text(single);
  if (std::isfinite(single) && single != 0.0f) {
    // Six significant digits read back within half a unit of the sixth digit.
    const double back = cmd_to_number(shown);
    check(std::fabs(back - single) <= 5.1e-6 * std::fabs(single));
  }

  const int32_t position = cmd_find_text(text, sought, 1, ignore_case);
  if (position > 0) {
    check(static_cast<size_t>(position) - 1 + sought.size() <= text.size());
    if (!ignore_case) check(text.substr(position - 1, sought.size()) == sought);
  }
  check(cmd_replace_text(text, sought, sought, 1, -1, true) == text);
  const std::string removed = cmd_replace_text(text, sought);
  check(removed.size() <= text.size());
  (void)cmd_replace_text(text, sought, "\xC3\x97", position, 2, !ignore_case);

  std::string question(input);
  const int32_t operand_count = normalise_and_count_operands(question);
  check(question.find('=') == std::string::npos && question.find(' ') == std::string::npos);
  for (int32_t count : {operand_count, int32_t{2}, int32_t{3}}) {
    std::string again(input);
    (void)evaluate_question(again, count);
  }
  return 0;
}
