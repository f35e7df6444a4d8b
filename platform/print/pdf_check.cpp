/*
 * Judges whether a PDF is complete by following its own pointers from the end: the end mark, the
 * startxref offset before it, the cross-reference table there, and from each entry in use the head
 * of its object. What the objects hold is not read. The first check that fails gives false.
 */
#include "platform/print/pdf_check.h"

#include <algorithm>
#include <charconv>
#include <cstddef>

namespace {

bool is_space(char c) {
  return c == ' ' || c == '\n' || c == '\r' || c == '\t' || c == '\f' || c == '\0';
}

size_t skip_space(std::string_view text, size_t at) {
  while (at < text.size() && is_space(text[at])) ++at;
  return at;
}

// The number at text[at], after any white space; at moves past it. False when there is none.
bool read_number(std::string_view text, size_t& at, size_t& number) {
  at = skip_space(text, at);
  const char* first = text.data() + at;
  const auto [last, error] = std::from_chars(first, text.data() + text.size(), number);
  if (error != std::errc() || last == first) return false;
  at += static_cast<size_t>(last - first);
  return true;
}

bool word_at(std::string_view text, size_t at, std::string_view word) {
  // substr cuts the piece short at the end of the text, so a word broken off there compares
  // unequal; at must not lie beyond the end.
  return text.substr(at, word.size()) == word;
}

// "n g obj" at the offset that the table gives for object n.
bool object_at(std::string_view pdf, size_t offset, size_t object) {
  size_t at = offset, number = 0, generation = 0;
  if (!read_number(pdf, at, number) || number != object || at == offset) return false;
  if (!read_number(pdf, at, generation)) return false;
  return word_at(pdf, skip_space(pdf, at), "obj");
}

}  // namespace

bool pdf_is_whole(std::string_view pdf) {
  constexpr std::string_view end_mark = "%%EOF", start_word = "startxref";
  size_t end = pdf.size();
  while (end > 0 && is_space(pdf[end - 1])) --end;
  if (end < end_mark.size() || pdf.substr(end - end_mark.size(), end_mark.size()) != end_mark)
    return false;
  const size_t start = pdf.rfind(start_word);
  if (start == std::string_view::npos) return false;
  size_t at = start + start_word.size(), table = 0;
  // Only white space may stand between the offset and the end mark.
  if (!read_number(pdf, at, table) || skip_space(pdf, at) != end - end_mark.size()) return false;
  if (table >= start || !word_at(pdf, table, "xref")) return false;

  // Subsections of "first count", then count entries of 20 bytes: "offset generation n|f".
  at = table + 4;
  size_t entries = 0;
  for (;;) {
    size_t first = 0, count = 0, after = at;
    // No number here means the subsections are over; what follows must then be the trailer.
    if (!read_number(pdf, after, first)) break;
    if (!read_number(pdf, after, count)) return false;
    at = skip_space(pdf, after);
    // Dividing the room left avoids the overflow that count * 20 could give: with 100 bytes before
    // startxref, a count of 6 is refused.
    if (count > (start - at) / 20) return false;
    for (size_t i = 0; i < count; ++i, at += 20) {
      const std::string_view entry = pdf.substr(at, 20);
      size_t offset = 0, field = 0;
      if (entry.size() != 20 || !read_number(entry, field, offset)) return false;
      // A free entry has no object to look up.
      if (entry[17] == 'f') continue;
      if (entry[17] != 'n' || offset >= table || !object_at(pdf, offset, first + i)) return false;
    }
    // Subsections "0 6" and "8 2" give 10, which /Size must equal; gaps between them are accepted.
    entries = std::max(entries, first + count);
  }
  at = skip_space(pdf, at);
  if (!word_at(pdf, at, "trailer")) return false;
  // The search stops at startxref but still counts from the start of the file, so size_key is a
  // position in pdf.
  const size_t size_key = pdf.substr(0, start).find("/Size", at);
  if (size_key == std::string_view::npos) return false;
  at = size_key + 5;
  size_t size = 0;
  return read_number(pdf, at, size) && size == entries && entries > 0;
}
