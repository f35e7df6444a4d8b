// The main window as the settings source of a generation: control names map to controls.
#pragma once

#include <map>
#include <string>
#include <string_view>

#include "generation/settings_source.h"
#include "sheet_window/main_window.h"

class window_settings_source : public settings_source {
 public:
  explicit window_settings_source(main_window& w);
  std::string edit_box_prop_content(std::string_view name) override;
  int32_t check_box_prop_checked(std::string_view name) override;
  int32_t combo_box_prop_current_index(std::string_view name) override;
  std::string cmd_combo_item_text(std::string_view name, int32_t index) override;

 private:
  std::map<std::string, control*, std::less<>> controls_;
};
