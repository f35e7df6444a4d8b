// The generate button: checks the ranges, builds the pool and fills a fresh sheet.
#include <cstdint>
#include <string>

#include "commands/platform_commands.h"
#include "generation/pool_building.h"
#include "platform/controls.h"
#include "platform/grid.h"
#include "platform/message_box.h"
#include "platform/progress_dialog.h"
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

// A slow random generation shows its progress, and 取消 stops it: what was made fills
// the sheet, as when a generation gives up. The dialog is closed before the sheet is laid.
bool generate_with_progress(application_window& app) {
  progress_dialog progress(app.window.窗口.widget);
  return generate_question_pools(
      app.arrays, app.settings,
      [&progress](int64_t made, int64_t total) { return progress.report(made, total); });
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
  const bool every_share_filled = generate_with_progress(app);
  sheet_layout(window.高级表格, edit_box_integer(window.编辑框_题目数量));

  // In sheet order: the k-th question drawn goes to serial number k.
  grid& sheet = window.高级表格;
  walk_questions(count, [&](const question_place& at) {
    fill_question_group(sheet, at.row, at.question_column, draw_question(arrays, app.settings));
    return walk_step::next;
  });

  // A short exhaustive pool is no failure; a random one that gave up is.
  cmd_message_box(every_share_filled ? "题目生成完毕!!!"
                                     : "当前条件下无法生成足够的题目,请放宽运算范围或答案范围",
                  0);
}
