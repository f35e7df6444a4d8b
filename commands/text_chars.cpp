/*
 * Walks UTF-8 text by character and encodes single code points. character_length measures the
 * character at a byte index, and read_ascii_form uses that length to advance its caller's index,
 * so repeated calls read a text front to back. No state is kept between calls.
 */
#include "commands/text_chars.h"

#include <cstdint>
#include <string>

#include "commands/platform_commands.h"

namespace {

bool is_continuation(std::string_view text, std::size_t i) {
  return i < text.size() && (static_cast<unsigned char>(text[i]) & 0xC0) == 0x80;
}

}  // namespace

// Needs i < text.size(), since the lead byte is read unchecked.
std::size_t character_length(std::string_view text, std::size_t i) {
  const auto lead = static_cast<unsigned char>(text[i]);
  std::size_t length = 1;
  // C0, C1 and F5 upwards never lead well-formed UTF-8, so they keep length 1, as stray
  // continuation bytes do.
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
  }
  // A cut-off sequence counts byte by byte: E4 B8 at the end of the text is two characters.
  for (std::size_t k = 1; k < length; ++k) {
    if (!is_continuation(text, i + k)) return 1;
  }
  return length;
}

char read_ascii_form(std::string_view text, std::size_t& i) {
  if (i >= text.size()) return '\0';
  const auto lead = static_cast<unsigned char>(text[i]);
  const std::size_t length = character_length(text, i);
  const std::size_t at = i;
  // The index moves even when the result is '\0', so only i tells an unmapped character from the
  // end.
  i += length;
  if (lead < 0x80) return static_cast<char>(lead);
  if (length != 3) return '\0';
  const auto second = static_cast<unsigned char>(text[at + 1]);
  const auto third = static_cast<unsigned char>(text[at + 2]);
  // U+FF01..U+FF3F is EF BC 81..BF, U+FF40..U+FF5E is EF BD 80..9E.
  if (lead == 0xEF && second == 0xBC && third >= 0x81)
    return static_cast<char>(0x21 + third - 0x81);
  // third is at least 0x80 here, because character_length checked it; EF BD 81 gives 0x61, 'a'.
  if (lead == 0xEF && second == 0xBD && third <= 0x9E)
    return static_cast<char>(0x60 + third - 0x80);
  if (lead == 0xE3 && second == 0x80 && third == 0x80) return ' ';
  return '\0';
}

std::string cmd_char_from_code(int32_t code) {
  // A code is a Unicode code point; NUL, surrogates and codes beyond Unicode give no character.
  std::string text;
  if (code <= 0 || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return text;
  const auto c = static_cast<uint32_t>(code);
  if (c < 0x80) {
    text += static_cast<char>(c);
  } else if (c < 0x800) {
    text += static_cast<char>(0xC0 | (c >> 6));
    text += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    // Four, six and six bits: U+4E2D becomes E4 B8 AD.
    text += static_cast<char>(0xE0 | (c >> 12));
    text += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    text += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    text += static_cast<char>(0xF0 | (c >> 18));
    text += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    text += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    text += static_cast<char>(0x80 | (c & 0x3F));
  }
  return text;
}
