// A settings source with given values, for tests and benchmarks; it records every read.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "generation/settings_source.h"

// The main window's defaults unless changed.
struct fixed_settings {
  std::string operand_count = "2";  // "" stands for no selection
  std::string operand_min = "0";
  std::string operand_max = "5";
  std::string answer_min = "0";
  std::string answer_max = "200";
  std::string question_count = "90";
  int32_t no_zero = 0;  // 选择框_乘除 ticked
};

class fixed_settings_source : public settings_source {
 public:
  fixed_settings_source() = default;
  explicit fixed_settings_source(fixed_settings given) : values(std::move(given)) {}

  // The values answered; they may change between calls.
  fixed_settings values;
  // The control name of every read, in order; an operand-count read records two
  // (the selected index, then the item text).
  std::vector<std::string> reads;
  // Benchmarks turn the recording off, so that they time the reads and not the log.
  bool recording = true;

  std::string edit_box_prop_content(std::string_view edit_box) override;
  int32_t check_box_prop_checked(std::string_view check_box) override;
  // The list holds "2" and "3", and the operand count as a third item when it is neither.
  int32_t combo_box_prop_current_index(std::string_view combo_box) override;
  std::string cmd_combo_item_text(std::string_view combo_box, int32_t index) override;
};
