// Building the pool of the current operand count, and reading which count that is.
#pragma once

#include <cstdint>
#include <string>

#include "generation/generation_progress.h"
#include "generation/global_arrays.h"
#include "generation/settings_source.h"

inline constexpr double exhaustive_limit = 666;

// Returns whether the generator filled every share: always true for an exhaustive pool,
// however small, and when no generator runs (an operand count neither "2" nor "3").
// Random sampling reports to progress as it goes; when progress asks to stop, the pool
// keeps what was made and the result is false. Enumeration is quick and never reports.
bool generate_question_pools(global_arrays& arrays, settings_source& settings,
                             const generation_progress& progress = {});

// The operand count as the window holds it: the text of the selected item of the list.
std::string read_operand_count(settings_source& settings);
