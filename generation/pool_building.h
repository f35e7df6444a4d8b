// Building the pool of the current operand count and drawing questions from it.
#pragma once

#include <cstdint>
#include <string>

#include "generation/drawable_pool.h"
#include "generation/generation_progress.h"
#include "generation/question_types.h"
#include "generation/settings_source.h"

inline constexpr double exhaustive_limit = 666;

// The three process-wide arrays.
struct global_arrays {
  text_array selected_operators;
  drawable_pool two_operand_pool;
  drawable_pool three_operand_pool;
};

void init_global_arrays(global_arrays& arrays);
void free_global_arrays(global_arrays& arrays);

// Returns whether the generator filled every share: always true for an exhaustive pool,
// however small, and when no generator runs (an operand count neither "2" nor "3").
// Random sampling reports to progress as it goes; when progress asks to stop, the pool
// keeps what was made and the result is false. Enumeration is quick and never reports.
bool generate_question_pools(global_arrays& arrays, settings_source& settings,
                             const generation_progress& progress = {});
// A drawn question, removed from the pool; the empty text when the pool is empty.
std::string draw_question(global_arrays& arrays, settings_source& settings);

// The operand count as the window holds it: the text of the selected item of the list.
std::string read_operand_count(settings_source& settings);
