// The main window as the settings source of a generation: a control's name finds its row
// of the window's design, whose kind says what the control can answer.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <string_view>

#include "generation/settings_source.h"
#include "platform/ui/controls.h"

class window_settings_source : public settings_source {
 public:
  // The design must outlive the source; its handles are the window's controls.
  explicit window_settings_source(const window_design& design);
  std::string edit_box_prop_content(std::string_view name) override;
  int32_t check_box_prop_checked(std::string_view name) override;
  int32_t combo_box_prop_current_index(std::string_view name) override;
  std::string cmd_combo_item_text(std::string_view name, int32_t index) override;

 private:
  std::map<std::string_view, const control_design*, std::less<>> rows_;
};
