// Character steps over UTF-8 texts, so that searches match only at a character start.
#pragma once

#include <cstddef>
#include <string_view>

// Bytes of the character that starts at pos: a well-formed UTF-8 sequence as a whole;
// any other byte is a character of its own, so arbitrary bytes are walked safely. This is
// the walk of the platform's text commands.
inline size_t utf8_character_length(std::string_view text, size_t pos) {
  const auto lead = static_cast<unsigned char>(text[pos]);
  size_t length = 1;
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
  }
  for (size_t k = 1; k < length; ++k) {
    if (pos + k >= text.size() || (static_cast<unsigned char>(text[pos + k]) & 0xC0) != 0x80)
      return 1;
  }
  return length;
}

// Byte offset of the first match at a character start at or after from (itself a
// character start), or npos.
inline size_t find_at_character_start(std::string_view text, std::string_view sought,
                                      size_t from = 0) {
  if (sought.empty()) return std::string_view::npos;
  for (size_t pos = from; pos < text.size(); pos += utf8_character_length(text, pos)) {
    if (text.substr(pos, sought.size()) == sought) return pos;
  }
  return std::string_view::npos;
}

// Byte offset of the last match at a character start, or npos.
inline size_t rfind_at_character_start(std::string_view text, std::string_view sought) {
  size_t last = std::string_view::npos;
  if (sought.empty()) return last;
  for (size_t pos = 0; pos < text.size(); pos += utf8_character_length(text, pos)) {
    if (text.substr(pos, sought.size()) == sought) last = pos;
  }
  return last;
}
