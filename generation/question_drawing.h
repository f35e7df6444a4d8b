// Drawing a question from the pool of the current operand count.
#pragma once

#include <string>

#include "generation/global_arrays.h"
#include "generation/settings_source.h"

// A drawn question, removed from the pool; the empty text when the pool is empty.
std::string draw_question(global_arrays& arrays, settings_source& settings);
