// Character walking shared by the text commands and the reading of question texts.
#pragma once

#include <cstddef>
#include <string_view>

// Byte length of the character that starts at text[i]. A byte of 0x80 or more starts a
// multi-byte character; a byte that does not start a well-formed UTF-8 sequence counts as
// a character of its own, so arbitrary bytes are walked safely.
std::size_t character_length(std::string_view text, std::size_t i);

// The ASCII form of the character at text[i], advancing i past it: ASCII as is, the
// full-width forms U+FF01..U+FF5E as 0x21..0x7E, the ideographic space U+3000 as a blank.
// '\0' for any other character and at the end of the text.
char read_ascii_form(std::string_view text, std::size_t& i);

// White space as the C locale knows it; independent of the process locale.
inline bool is_blank(char c) {
  return c == ' ' || (c >= '\t' && c <= '\r');
}
inline bool is_digit(char c) {
  return c >= '0' && c <= '9';
}
