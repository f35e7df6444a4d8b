// The selected operators and the two question pools that every generation and draw works on.
#pragma once

#include "generation/drawable_pool.h"
#include "generation/question_types.h"

// One set per window object, which creates it empty and frees it at exit.
struct global_arrays {
  text_array selected_operators;
  drawable_pool two_operand_pool;
  drawable_pool three_operand_pool;
};

void init_global_arrays(global_arrays& arrays);
void free_global_arrays(global_arrays& arrays);
