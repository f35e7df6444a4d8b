// A question text written piece by piece into a buffer of its own, then stored once.
#pragma once

#include <charconv>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#include "generation/question_types.h"

// Numbers are written as "%d" writes them (no locale, no leading zeros). Three operands of
// 32 bits, two operators and "=" always fit. Hundreds of thousands of questions are
// written per generation, so the operands of the usual ranges take a short way.
class question_builder {
 public:
  // Said out, so that a builder made as question_builder() does not clear its buffer.
  question_builder() : end_(buffer_) {}

  question_builder& number(int64_t value) {
    if (value >= 0 && value < 100) {
      if (value >= 10) *end_++ = static_cast<char>('0' + value / 10);
      *end_++ = static_cast<char>('0' + value % 10);
      return *this;
    }
    end_ = std::to_chars(end_, buffer_ + sizeof buffer_, value).ptr;
    return *this;
  }

  // An operator, "=" or another piece of at most a few bytes.
  question_builder& text(std::string_view piece) {
    for (const char c : piece) *end_++ = c;
    return *this;
  }

  std::string_view view() const { return {buffer_, static_cast<std::size_t>(end_ - buffer_)}; }

  // Appends the text to the pool: a new entry that is then assigned the text, which takes
  // less than making the entry from it.
  void append_to(question_pool& pool) const { pool.emplace_back().assign(view()); }

 private:
  char buffer_[96];
  char* end_;
};
