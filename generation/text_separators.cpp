// Occurrence counting and taking a text apart at a separator.
#include "generation/text_separators.h"

#include "commands/platform_commands.h"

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
  // Searching on from the character after each match finds the last one, also where it
  // overlaps the one before.
  int32_t last = -1;
  for (int32_t at = cmd_find_text(text, separator); at > 0;
       at = cmd_find_text(text, separator, at + 1)) {
    last = at;
  }
  if (last < 0) return {};
  return text.substr(static_cast<size_t>(last) - 1 + separator.size());
}

std::string text_before_separator(const std::string& text, const std::string& separator) {
  const int32_t at = cmd_find_text(text, separator);
  if (at < 0) return {};
  return text.substr(0, static_cast<size_t>(at) - 1);
}
