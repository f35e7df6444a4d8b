// Bytes that a pool holds: its slots, plus the heap of every text too long for the
// string's own buffer.
#pragma once

#include <cstddef>
#include <string>

#include "generation/question_types.h"

inline double pool_bytes(const question_pool& pool) {
  std::size_t bytes = pool.capacity() * sizeof(std::string);
  for (const std::string& text : pool) {
    if (text.capacity() > std::string().capacity()) bytes += text.capacity() + 1;
  }
  return static_cast<double>(bytes);
}
