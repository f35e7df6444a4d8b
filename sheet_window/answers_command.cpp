// The answers button: shows the answers of the sheet's questions or grades typed ones.
#include <cmath>
#include <cstdint>
#include <optional>
#include <string>

#include "commands/platform_commands.h"
#include "generation/question_text.h"
#include "platform/grid/grid.h"
#include "platform/ui/controls.h"
#include "sheet_window/application_entry.h"
#include "sheet_window/handlers.h"
#include "sheet_window/sheet_constants.h"
#include "sheet_window/sheet_layout.h"

namespace {

// The answer as it is shown: the single-precision value with six significant digits.
// Both copies are worked on, so the question cell keeps its text.
std::string answer_text(const std::string& question) {
  std::string for_value = question;
  std::string for_count = question;
  const int32_t operand_count = normalise_and_count_operands(for_count);
  return cmd_to_text(evaluate_question(for_value, operand_count));
}

void show_answer(grid& sheet, int32_t row, int32_t column, const std::string& question) {
  grid_set_range_back_colour(sheet, {row, column, row, column}, shown_answer_back_colour);
  const std::string answer = answer_text(question);
  grid_set_range_text_colour(sheet, {row, column, row, column}, shown_answer_text_colour);
  grid_set_cell_content(sheet, row, column, grid_text_cell, answer);
}

// Right when the typed number lies within 1e-7 of the number that would be shown.
void grade_answer(grid& sheet, int32_t row, int32_t column, const std::string& question) {
  const std::string answer = answer_text(question);
  const double typed = cmd_to_number(grid_get_cell_content(sheet, row, column).value_or(""));
  const double expected = cmd_to_number(answer);
  if (std::fabs(typed - expected) > 1e-7) {
    grid_set_range_back_colour(sheet, {row, column, row, column}, wrong_answer_back_colour);
  }
}

}  // namespace

void answers_button_handler(application_window& app) {
  main_window& window = app.window;
  grid& sheet = window.高级表格;
  // The count in the box now, not that of the last generation.
  const int32_t count = cmd_to_integer(edit_box_prop_content(window.编辑框_题目数量));
  walk_questions(count, [&](const question_place& at) {
    const std::optional<std::string> content =
        grid_get_cell_content(sheet, at.row, at.question_column);
    // No later row exists either: a count beyond the sheet stops the whole walk.
    if (!content) return walk_step::stop;
    const std::string question = cmd_to_text(*content);
    // An empty question cell ends only the walk of its own sheet page.
    if (question.empty()) return walk_step::next_page;
    if (check_box_prop_checked(window.选择框_批卷)) {
      grade_answer(sheet, at.row, at.answer_column, question);
    } else {
      show_answer(sheet, at.row, at.answer_column, question);
    }
    return walk_step::next;
  });
}
