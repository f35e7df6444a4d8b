// Occurrence counting and taking a text apart at a separator.
#include <string_view>

#include "generation/question_text.h"
#include "generation/text_scan.h"
#include "platform/commands/platform_commands.h"

int32_t count_occurrences(const std::string& text, const std::string& sought, bool case_sensitive) {
  if (text.empty() || sought.empty()) return 0;
  int32_t count = 0;
  const auto step = static_cast<int32_t>(sought.size());
  for (int32_t at = cmd_find_text(text, sought, 1, !case_sensitive); at > 0;
       at = cmd_find_text(text, sought, at + step, !case_sensitive)) {
    ++count;
  }
  return count;
}

std::string text_after_separator(const std::string& text, const std::string& separator) {
  const size_t at = rfind_at_character_start(text, separator);
  if (at == std::string_view::npos) return {};
  return text.substr(at + separator.size());
}

std::string text_before_separator(const std::string& text, const std::string& separator) {
  const size_t at = find_at_character_start(text, separator);
  if (at == std::string_view::npos) return {};
  return text.substr(0, at);
}
