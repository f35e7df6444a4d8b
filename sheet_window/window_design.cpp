/*
 * Describes the main window as a table with one row for each control: its place, starting
 * contents, state, event handler and the main_window member it belongs to. The application_window
 * constructor builds this design from its own window member, and started_application then loads
 * the window from it and later unloads it with the same design. The settings source reads the
 * controls through these rows too, so the names in the table matter beyond this file. The design
 * holds pointers into the window object, which therefore has to stay at its address for as long as
 * the design is used.
 */
#include "sheet_window/window_design.h"

#include "generation/control_names.h"
#include "sheet_window/handlers.h"
#include "sheet_window/main_window.h"

namespace {

// State flags are combined with |, and the one-letter names keep the table's columns narrow enough
// to line up.
constexpr int32_t V = state_visible;
constexpr int32_t D = state_disabled;
// Labels and the group box go without this flag, so Tab moves only between controls the user can
// operate.
constexpr int32_t T = state_tab_stop;

using k = control_kind;
// The four range boxes take this mode; the question count box takes the integer mode below.
constexpr int32_t digits = input_mode_digits;
constexpr int32_t integer = input_mode_integer;

}  // namespace

// Handlers here are plain functions taking an application_window, and bound wraps each one so that
// it runs on the object that owns w. That object is still being constructed when this is called,
// so bound may only store the handler, not run it. Since w's address goes into the rows, w must
// already exist: application_window declares window before design for this reason, and forbids
// copying, which would leave the pointers aimed at the old object.
window_design main_window_design(main_window& w, const handler_binding& bound) {
  // The unquoted names are those that the generators read through the settings source.
  using namespace control_name;
  // Children of the group box are placed within it; it must come before them.
  constexpr std::string_view box = "分组框_生成条件";
  // Fields are matched by position, and those left off the end of a row keep their defaults, so a
  // late field such as the colour needs all earlier ones written out. The grid passes its model in
  // the last field instead of a handle. Child positions count from the group box: the count box at
  // 80, 16 lies at 832, 24 in the window. The starting 90 fills one sheet page and matches both
  // the sheet laid out at start-up and the value restored after a count below 1; change them
  // together. The starting ranges, 0 to 5 and 0 to 200, pass the generate command's checks.
  return {
      "Tabrino2.1",
      main_window_outer_width,
      main_window_outer_height,
      main_window_client_width,
      main_window_client_height,
      // clang-format off
      {
  // kind          name                   caption or contents             left top  width height state      parent handler                                   handle                  input mode, ticked or selected, items, colour, wrapped, model
  {k::grid,        "高级表格",             "",                              0,   0,   744, 528, V | T,     "",  nullptr,                                  nullptr,                0, 0, {}, 0, false, &w.高级表格},
  {k::group_box,   box,                   "生成条件",                       752, 8,   208, 520, V,         "",  nullptr,                                  &w.分组框_生成条件},
  {k::label,       "透明标签_题目数量",     "题目数量：",                     16,  16,  64,  32,  V,         box, nullptr,                                  &w.透明标签_题目数量},
  {k::edit_box,    编辑框_题目数量,         "90",                            80,  16,  104, 24,  V | T,     box, bound(question_count_lost_focus_handler), &w.编辑框_题目数量, integer},
  {k::label,       "透明标签_运算元数",     "运算元数：",                     16,  53,  96,  32,  V,         box, nullptr,                                  &w.透明标签_运算元数},
  {k::combo_box,   组合框_运算元数,         "",                              80,  56,  104, 24,  V | T,     box, nullptr,                                  &w.组合框_运算元数,       0, 0, {"2", "3"}},
  {k::label,       "透明标签_参数范围",     "参数范围：",                     15,  94,  64,  32,  V,         box, nullptr,                                  &w.透明标签_参数范围},
  {k::edit_box,    编辑框_参数范围_小,      "0",                             79,  94,  40,  24,  V | T,     box, nullptr,                                  &w.编辑框_参数范围_小,    digits},
  {k::label,       "透明标签_参数范围_至",  "至",                            124, 90,  23,  32,  V,         box, nullptr,                                  &w.透明标签_参数范围_至},
  {k::edit_box,    编辑框_参数范围_大,      "5",                             143, 94,  40,  24,  V | T,     box, nullptr,                                  &w.编辑框_参数范围_大,    digits},
  {k::label,       "透明标签_答案范围",     "答案范围：",                     16,  136, 64,  32,  V,         box, nullptr,                                  &w.透明标签_答案范围},
  {k::edit_box,    编辑框_范围_小,          "0",                             80,  136, 40,  24,  V | T,     box, nullptr,                                  &w.编辑框_范围_小,        digits},
  {k::label,       "透明标签_至",           "至",                            125, 132, 23,  32,  V,         box, nullptr,                                  &w.透明标签_至},
  {k::edit_box,    编辑框_范围_大,          "200",                           144, 136, 40,  24,  V | T,     box, nullptr,                                  &w.编辑框_范围_大,        digits},
  {k::label,       "透明标签_运算符",       "运算符：",                       16,  178, 96,  32,  V,         box, nullptr,                                  &w.透明标签_运算符},
  {k::check_box,   "选择框_加",             "加",                            40,  210, 40,  24,  V | T,     box, nullptr,                                  &w.选择框_加,             0, 1},
  {k::check_box,   "选择框_减",             "减",                            120, 210, 40,  24,  V | T,     box, nullptr,                                  &w.选择框_减},
  {k::check_box,   "选择框_乘",             "乘",                            40,  242, 40,  24,  V | T,     box, nullptr,                                  &w.选择框_乘},
  {k::check_box,   "选择框_除",             "除",                            120, 242, 40,  24,  V | T,     box, nullptr,                                  &w.选择框_除},
  {k::button,      "按钮_生成题目",         "生成题目",                       16,  269, 80,  40,  V | T,     box, bound(generate_button_handler),           &w.按钮_生成题目},
  {k::button,      "按钮_答案",             "答案",                          112, 269, 80,  40,  V | T,     box, bound(answers_button_handler),            &w.按钮_答案},
  {k::check_box,   选择框_乘除,             "乘除去零",                       16,  312, 80,  24,  V | T,     box, nullptr,                                  &w.选择框_乘除},
  {k::check_box,   "选择框_批卷",           "批卷",                          112, 312, 80,  24,  V | T,     box, nullptr,                                  &w.选择框_批卷},
  {k::button,      "按钮_打印",             "打印",                          16,  361, 80,  40,  V | T,     box, bound(print_button_handler),              &w.按钮_打印},
  {k::button,      "按钮_打印预览",         "打印预览",                       112, 361, 80,  40,  V | T,     box, bound(print_preview_button_handler),      &w.按钮_打印预览},
  {k::button,      "按钮_导出试卷",         "导出试卷",                       16,  424, 80,  40,  V | T,     box, bound(export_button_handler),             &w.按钮_导出试卷},
  {k::button,      "按钮_导入试卷",         "导入试卷",                       112, 424, 80,  40,  V | D | T, box, nullptr,                                  &w.按钮_导入试卷},
  {k::label,       "透明标签_说明",         "生成三元运算时较慢,请等待...",     16,  489, 184, 32,  V,         box, nullptr,                                  &w.透明标签_说明,         0, 0, {}, 0x000000FF, true},
      },
      // clang-format on
      bound(window_created_handler),
  };
}
