// Drawing a question from the pool of the current operand count.
#include "generation/question_drawing.h"

#include "generation/pool_building.h"

std::string draw_question(global_arrays& arrays, settings_source& settings) {
  std::string result;
  if (read_operand_count(settings) == "2") arrays.two_operand_pool.draw(result);
  if (read_operand_count(settings) == "3") arrays.three_operand_pool.draw(result);
  return result;
}
