/*
 * Finds and replaces text by comparing bytes, but only at character starts. Both commands turn the
 * 1-based start into a byte index with first_character_at, then step by character_length and test
 * each stop with matches_at, so a match cannot begin inside a well-formed character.
 */
#include <string>

#include "commands/platform_commands.h"
#include "commands/text_chars.h"

namespace {

char fold_ascii(char c) {
  return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

bool matches_at(std::string_view text, std::size_t at, std::string_view sought,
                bool case_sensitive) {
  // Callers keep at within the text, so the unsigned subtraction cannot wrap.
  if (text.size() - at < sought.size()) return false;
  for (std::size_t k = 0; k < sought.size(); ++k) {
    const char a = text[at + k];
    const char b = sought[k];
    if (case_sensitive ? a != b : fold_ascii(a) != fold_ascii(b)) return false;
  }
  return true;
}

// The first character start at or after the 1-based position start.
std::size_t first_character_at(std::string_view text, int32_t start) {
  const std::size_t from = start < 1 ? 0 : static_cast<std::size_t>(start) - 1;
  std::size_t i = 0;
  while (i < from && i < text.size()) i += character_length(text, i);
  // A start inside a character moves on to the next one: with a three-byte first character, start
  // 2 gives index 3. A start past the end gives text.size().
  return i;
}

}  // namespace

int32_t cmd_find_text(std::string_view text, std::string_view sought, int32_t start,
                      bool ignore_case) {
  if (sought.empty()) return -1;
  for (std::size_t i = first_character_at(text, start); i < text.size();
       i += character_length(text, i)) {
    if (matches_at(text, i, sought, !ignore_case)) return static_cast<int32_t>(i + 1);
  }
  return -1;
}

std::string cmd_replace_text(std::string_view text, std::string_view sought,
                             std::string_view replacement, int32_t start, int32_t count,
                             bool case_sensitive) {
  std::size_t i = first_character_at(text, start);
  std::string result(text.substr(0, i));
  result.reserve(text.size());
  int32_t replaced = 0;
  while (i < text.size()) {
    // The empty check also keeps the loop moving, as an empty match would advance i by nothing.
    if (!sought.empty() && (count < 0 || replaced < count) &&
        matches_at(text, i, sought, case_sensitive)) {
      result += replacement;
      // Scanning resumes after the match in the source, so replaced text is not searched again:
      // "a" to "aa" ends.
      i += sought.size();
      ++replaced;
      continue;
    }
    const std::size_t length = character_length(text, i);
    result += text.substr(i, length);
    i += length;
  }
  return result;
}
