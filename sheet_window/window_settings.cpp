#include "sheet_window/window_settings.h"

#include "platform/controls.h"

window_settings_source::window_settings_source(main_window& w) {
  controls_ = {
      {"编辑框_题目数量", &w.编辑框_题目数量},
      {"编辑框_参数范围_小", &w.编辑框_参数范围_小},
      {"编辑框_参数范围_大", &w.编辑框_参数范围_大},
      {"编辑框_范围_小", &w.编辑框_范围_小},
      {"编辑框_范围_大", &w.编辑框_范围_大},
      {"组合框_运算元数", &w.组合框_运算元数},
      {"选择框_加", &w.选择框_加},
      {"选择框_减", &w.选择框_减},
      {"选择框_乘", &w.选择框_乘},
      {"选择框_除", &w.选择框_除},
      {"选择框_乘除", &w.选择框_乘除},
      {"选择框_批卷", &w.选择框_批卷},
  };
}

// A name that is not a control of the window reads as an empty control would.
std::string window_settings_source::edit_box_prop_content(std::string_view name) {
  auto found = controls_.find(name);
  if (found == controls_.end()) return {};
  return ::edit_box_prop_content(static_cast<const edit_box&>(*found->second));
}

int32_t window_settings_source::check_box_prop_checked(std::string_view name) {
  auto found = controls_.find(name);
  if (found == controls_.end()) return 0;
  return ::check_box_prop_checked(static_cast<const check_box&>(*found->second));
}

int32_t window_settings_source::combo_box_prop_current_index(std::string_view name) {
  auto found = controls_.find(name);
  if (found == controls_.end()) return -1;
  return ::combo_box_prop_current_index(static_cast<const combo_box&>(*found->second));
}

std::string window_settings_source::cmd_combo_item_text(std::string_view name, int32_t index) {
  auto found = controls_.find(name);
  if (found == controls_.end()) return {};
  return ::cmd_combo_item_text(static_cast<const combo_box&>(*found->second), index);
}
