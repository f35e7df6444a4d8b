/*
 * Answers reads of settings controls from the fixed strings in values, chosen by control name, and
 * notes each read in reads while recording is on.
 */
#include "tests/support/fixed_settings_source.h"

#include "generation/control_names.h"

namespace {

void record(fixed_settings_source& source, std::string_view control) {
  // Every getter calls this before looking at the name, so reads of unknown controls are kept as
  // well, in call order and with repeats.
  if (source.recording) source.reads.emplace_back(control);
}

}  // namespace

std::string fixed_settings_source::edit_box_prop_content(std::string_view edit_box) {
  record(*this, edit_box);
  if (edit_box == control_name::编辑框_参数范围_小) return values.operand_min;
  if (edit_box == control_name::编辑框_参数范围_大) return values.operand_max;
  if (edit_box == control_name::编辑框_范围_小) return values.answer_min;
  if (edit_box == control_name::编辑框_范围_大) return values.answer_max;
  if (edit_box == control_name::编辑框_题目数量) return values.question_count;
  return std::string();
}

int32_t fixed_settings_source::check_box_prop_checked(std::string_view check_box) {
  record(*this, check_box);
  return check_box == control_name::选择框_乘除 ? values.no_zero : 0;
}

int32_t fixed_settings_source::combo_box_prop_current_index(std::string_view combo_box) {
  record(*this, combo_box);
  // An empty operand count stands for no selection, -1.
  if (combo_box != control_name::组合框_运算元数 || values.operand_count.empty()) return -1;
  if (values.operand_count == "2") return 0;
  if (values.operand_count == "3") return 1;
  return 2;
}

std::string fixed_settings_source::cmd_combo_item_text(std::string_view combo_box, int32_t index) {
  record(*this, combo_box);
  if (combo_box != control_name::组合框_运算元数) return std::string();
  switch (index) {
    case 0:
      return "2";
    case 1:
      return "3";
    case 2:
      // Index 2 carries a count other than 2 or 3: with 4 set, the current index is 2 and its text
      // is 4.
      return values.operand_count == "2" || values.operand_count == "3" ? std::string()
                                                                        : values.operand_count;
    default:
      return std::string();
  }
}
