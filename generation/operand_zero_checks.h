// Whether a question text has an operand that is "0".
#pragma once

#include <cstdint>
#include <string>

// 1 when an operand of the text is "0"; both normalise the caller's text.
int32_t three_operand_text_has_zero(std::string& text);
int32_t two_operand_text_has_zero(std::string& text);
