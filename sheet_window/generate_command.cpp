// The generate button: checks the ranges, builds the pool and fills a fresh sheet.
#include <algorithm>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "commands/platform_commands.h"
#include "generation/pool_building.h"
#include "generation/question_drawing.h"
#include "platform/grid/grid.h"
#include "platform/ui/controls.h"
#include "platform/ui/message_box.h"
#include "platform/ui/progress_dialog.h"
#include "sheet_window/application_entry.h"
#include "sheet_window/handlers.h"
#include "sheet_window/sheet_constants.h"
#include "sheet_window/sheet_layout.h"

namespace {

int32_t edit_box_integer(const edit_box& box) {
  return cmd_to_integer(edit_box_prop_content(box));
}

void rebuild_selected_operators(text_array& operators, main_window& window) {
  operators.clear();
  if (check_box_prop_checked(window.选择框_加)) operators.emplace_back("+");
  if (check_box_prop_checked(window.选择框_减)) operators.emplace_back("-");
  if (check_box_prop_checked(window.选择框_乘)) operators.emplace_back("×");
  if (check_box_prop_checked(window.选择框_除)) operators.emplace_back("÷");
}

// Question cell font 18, read-only, centred; answer cell font 18, centred, typeable.
void fill_question_group(grid& sheet, int32_t row, int32_t question_column,
                         const std::string& question) {
  const int32_t answer_column = question_column + 1;
  grid_set_cell_content(sheet, row, question_column, grid_text_cell, question);
  grid_set_range_font_size(sheet, {row, question_column, row, question_column}, 18);
  grid_set_range_read_only(sheet, {row, question_column, row, question_column}, true);
  grid_set_range_alignment(sheet, {row, question_column, row, question_column}, grid_align_centre);
  grid_set_range_font_size(sheet, {row, answer_column, row, answer_column}, 18);
  grid_set_range_alignment(sheet, {row, answer_column, row, answer_column}, grid_align_centre);
  grid_set_range_read_only(sheet, {row, answer_column, row, answer_column}, false);
}

// How a generation ended: a random pool can give up, and 取消 stops any slow one. Either
// way what was made fills the sheet, which a give-up leaves at the count asked for.
enum class generation_end { filled, gave_up, cancelled };

// A slow generation shows its progress; the dialog is closed before the sheet is laid.
generation_end generate_with_progress(application_window& app) {
  progress_dialog progress(app.window.窗口.widget);
  const bool every_share_filled = generate_question_pools(
      app.arrays, app.settings,
      [&progress](int64_t made, int64_t total) { return progress.report(made, total); });
  if (progress.cancelled()) return generation_end::cancelled;
  return every_share_filled ? generation_end::filled : generation_end::gave_up;
}

// One draw for each question of the sheet, count in all; after a cancel the draws end
// with the pool, which holds only what was made.
std::vector<std::string> draw_questions(application_window& app, int32_t count,
                                        generation_end end) {
  std::vector<std::string> questions;
  questions.reserve(static_cast<size_t>(std::max(count, 0)));
  for (int32_t k = 0; k < count; ++k) {
    std::string question = draw_question(app.arrays, app.settings);
    if (question.empty() && end == generation_end::cancelled) break;
    questions.push_back(std::move(question));
  }
  return questions;
}

std::string end_message(generation_end end, int32_t questions_on_sheet) {
  switch (end) {
    case generation_end::filled:
      return "题目生成完毕!!!";
    case generation_end::gave_up:
      return "当前条件下无法生成足够的题目,请放宽运算范围或答案范围";
    case generation_end::cancelled:
      break;
  }
  return "已取消生成,试卷上保留已生成的 " + std::to_string(questions_on_sheet) + " 道题";
}

}  // namespace

void generate_button_handler(application_window& app) {
  main_window& window = app.window;
  const int32_t answer_min = edit_box_integer(window.编辑框_范围_小);
  const int32_t answer_max = edit_box_integer(window.编辑框_范围_大);
  if (answer_min > answer_max) {
    cmd_message_box("答案范围最小值不能比最大值大", message_box_ok);
    return;
  }
  const int32_t operand_min = edit_box_integer(window.编辑框_参数范围_小);
  const int32_t operand_max = edit_box_integer(window.编辑框_参数范围_大);
  if (operand_min > operand_max) {
    cmd_message_box("运算范围最小值不能比最大值大", message_box_ok);
    return;
  }
  const int32_t count = edit_box_integer(window.编辑框_题目数量);
  if (count > max_question_count) {
    cmd_message_box("题目数量不能大于" + std::to_string(max_question_count), message_box_ok);
    return;
  }

  global_arrays& arrays = app.arrays;
  rebuild_selected_operators(arrays.selected_operators, window);
  const generation_end end = generate_with_progress(app);

  // In sheet order: the k-th question drawn goes to serial number k. A pool that ran out
  // leaves the later cells empty; a cancelled one lays the sheet out for what it made, as
  // if that count had been asked for.
  const std::vector<std::string> questions = draw_questions(app, count, end);
  const auto questions_on_sheet = static_cast<int32_t>(
      std::count_if(questions.begin(), questions.end(), [](const auto& q) { return !q.empty(); }));
  const int32_t laid_out = end == generation_end::cancelled
                               ? questions_on_sheet
                               : edit_box_integer(window.编辑框_题目数量);
  grid& sheet = window.高级表格;
  sheet_layout(sheet, laid_out);
  size_t next = 0;
  walk_questions(laid_out, [&](const question_place& at) {
    fill_question_group(sheet, at.row, at.question_column,
                        next < questions.size() ? questions[next++] : std::string());
    return walk_step::next;
  });

  // A short exhaustive pool is no failure; a random one that gave up is.
  cmd_message_box(end_message(end, questions_on_sheet), message_box_ok);
}
