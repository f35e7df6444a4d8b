// Occurrence counting and taking a text apart at a separator.
#pragma once

#include <cstdint>
#include <string>

// Non-overlapping occurrences of sought; 0 when either text is empty.
int32_t count_occurrences(const std::string& text, const std::string& sought, bool case_sensitive);
// What follows the last occurrence of the separator; empty when absent.
std::string text_after_separator(const std::string& text, const std::string& separator);
// What precedes the first occurrence of the separator; empty when absent.
std::string text_before_separator(const std::string& text, const std::string& separator);
