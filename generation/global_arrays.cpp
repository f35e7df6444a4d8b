// The process-wide arrays: created empty at start-up, freed at exit.
#include "generation/pool_building.h"

void init_global_arrays(global_arrays& arrays) {
  arrays.selected_operators = text_array();
  arrays.two_operand_pool = question_pool();
  arrays.three_operand_pool = question_pool();
  arrays.two_operand_index = pool_index();
  arrays.three_operand_index = pool_index();
}

// Assigning an empty array releases the texts and the storage, not only the texts.
void free_global_arrays(global_arrays& arrays) {
  arrays.selected_operators = text_array();
  arrays.two_operand_pool = question_pool();
  arrays.three_operand_pool = question_pool();
  arrays.two_operand_index = pool_index();
  arrays.three_operand_index = pool_index();
}
