// Fills the pool of the current operand count with one of the four generators.
#include "generation/pool_building.h"

#include "commands/platform_commands.h"
#include "generation/control_names.h"
#include "generation/three_operand_pools.h"
#include "generation/two_operand_pools.h"

namespace {

int32_t read_integer(settings_source& settings, std::string_view edit_box) {
  return cmd_to_integer(settings.edit_box_prop_content(edit_box));
}

// The tolerant greater-than: n is a whole number, so the tolerance never decides.
bool above_exhaustive_limit(double combinations) {
  return combinations - exhaustive_limit > 1e-7;
}

// Reads the settings of one generator call, in the window's order, and calls it; the
// pool's draw index starts afresh with the new entries.
bool fill_pool(global_arrays& arrays, settings_source& settings, drawable_pool& pool,
               bool random_mode, bool three_operands, const generation_progress& progress) {
  const int32_t zero_allowed =
      settings.check_box_prop_checked(control_name::选择框_乘除) != 0 ? 0 : 1;
  // The reads run in the order of the fields.
  const generator_limits limits{
      .operand_min = read_integer(settings, control_name::编辑框_参数范围_小),
      .operand_max = read_integer(settings, control_name::编辑框_参数范围_大),
      .answer_min = read_integer(settings, control_name::编辑框_范围_小),
      .answer_max = read_integer(settings, control_name::编辑框_范围_大),
      .zero_allowed_add = 1,
      .zero_allowed_sub = 1,
      .zero_allowed_mul = zero_allowed,
      .zero_allowed_div = zero_allowed,
  };
  const text_array& operators = arrays.selected_operators;
  bool filled = true;
  if (random_mode) {
    const int32_t count_per_operator = read_integer(settings, control_name::编辑框_题目数量);
    pool.rewrite([&](question_pool& entries) {
      filled = three_operands ? sample_three_operand_questions(entries, operators, limits,
                                                               count_per_operator, progress)
                              : sample_two_operand_questions(entries, operators, limits,
                                                             count_per_operator, progress);
    });
  } else if (three_operands) {
    pool.rewrite([&](question_pool& entries) {
      enumerate_three_operand_questions(entries, operators, limits);
    });
  } else {
    pool.rewrite([&](question_pool& entries) {
      enumerate_two_operand_questions(entries, operators, limits);
    });
  }
  return filled;
}

}  // namespace

std::string read_operand_count(settings_source& settings) {
  const int32_t index = settings.combo_box_prop_current_index(control_name::组合框_运算元数);
  return settings.cmd_combo_item_text(control_name::组合框_运算元数, index);
}

bool generate_question_pools(global_arrays& arrays, settings_source& settings,
                             const generation_progress& progress) {
  // The range read first serves only the size test; the generator gets fresh reads.
  const int32_t operand_min = read_integer(settings, control_name::编辑框_参数范围_小);
  const int32_t operand_max = read_integer(settings, control_name::编辑框_参数范围_大);
  // In double, so that no range of 32-bit operands overflows the powers.
  const double n = static_cast<double>(operand_max) - static_cast<double>(operand_min) + 1.0;
  bool filled = true;
  if (read_operand_count(settings) == "2") {
    arrays.two_operand_pool.rewrite([](question_pool& entries) { entries.clear(); });
    filled = fill_pool(arrays, settings, arrays.two_operand_pool, above_exhaustive_limit(n * n),
                       false, progress);
  }
  if (read_operand_count(settings) == "3") {
    // The generator empties the pool itself.
    filled = fill_pool(arrays, settings, arrays.three_operand_pool,
                       above_exhaustive_limit(n * n * n), true, progress);
  }
  return filled;
}
