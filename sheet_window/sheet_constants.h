// The sheet's limits and colours, shared by the generate and answers commands, their tests
// and benchmarks.
#pragma once

#include <cstdint>

// The largest question count that the generate command lays out: beyond it the sheet
// would exhaust memory.
inline constexpr int32_t max_question_count = 100000;

// Colours of the answer cells, 0x00BBGGRR.
inline constexpr uint32_t shown_answer_back_colour = 0x00FFFFFF;
inline constexpr uint32_t shown_answer_text_colour = 0x00FF0000;
inline constexpr uint32_t wrong_answer_back_colour = 0x000000FF;
