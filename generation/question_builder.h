// A question text written piece by piece into a buffer of its own, then stored once.
#pragma once

#include <charconv>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

// Numbers are written as "%d" writes them (std::to_chars: no locale, no leading zeros).
// Three operands of 32 bits, two operators and "=" always fit.
class question_builder {
 public:
  question_builder& number(int64_t value) {
    end_ = std::to_chars(end_, buffer_ + sizeof buffer_, value).ptr;
    return *this;
  }
  question_builder& text(std::string_view piece) {
    std::memcpy(end_, piece.data(), piece.size());
    end_ += piece.size();
    return *this;
  }
  std::string_view view() const { return {buffer_, static_cast<std::size_t>(end_ - buffer_)}; }
  std::string str() const { return std::string(view()); }

 private:
  char buffer_[96];
  char* end_ = buffer_;
};
