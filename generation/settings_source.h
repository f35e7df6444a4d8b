// Where a generation reads its settings: the main window, or a fixed source in tests.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

class settings_source {
 public:
  virtual ~settings_source() = default;
  // Controls are named as in the window's design; control_names.h spells those a generation
  // reads.
  virtual std::string edit_box_prop_content(std::string_view edit_box) = 0;
  virtual int32_t check_box_prop_checked(std::string_view check_box) = 0;
  virtual int32_t combo_box_prop_current_index(std::string_view combo_box) = 0;
  virtual std::string cmd_combo_item_text(std::string_view combo_box, int32_t index) = 0;
};
