// What the tests of the window's commands share: the window started once, its boxes typed
// into and ticked as a user does, the cells of a serial number, and the messages shown.
#pragma once

#include <gtest/gtest.h>

#include <QLineEdit>
#include <QTest>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/controls.h"
#include "platform/grid.h"
#include "platform/message_box.h"
#include "sheet_window/application_entry.h"
#include "sheet_window/main_window.h"

inline main_window& window() {
  return the_main_window();
}
inline grid& sheet() {
  return window().高级表格;
}

// Types into a box as a user does: select everything, then the keys.
inline void type_into(edit_box& box, const std::string& text) {
  auto* line = qobject_cast<QLineEdit*>(box.widget);
  line->selectAll();
  QTest::keyClick(line, Qt::Key_Backspace);
  QTest::keyClicks(line, QString::fromStdString(text));
  ASSERT_EQ(edit_box_prop_content(box), text);
}

inline void tick(check_box& box, bool ticked) {
  if ((check_box_prop_checked(box) != 0) != ticked) {
    QTest::mouseClick(box.widget, Qt::LeftButton);
  }
  ASSERT_EQ(check_box_prop_checked(box) != 0, ticked);
}

struct cell_place {
  int32_t row, question_column, answer_column;
};

// Where serial number s (from 1) sits.
inline cell_place place_of(int32_t serial) {
  const int32_t page = (serial - 1) / 90;
  const int32_t k = (serial - 1) % 90;
  const int32_t column = 3 * (k % 3) + 1;
  return {32 * page + k / 3 + 2, column, column + 1};
}

inline bool same_cell(const grid_cell& a, const grid_cell& b) {
  return a.text == b.text && a.back_colour == b.back_colour && a.text_colour == b.text_colour &&
         a.font_height == b.font_height && a.font_style == b.font_style &&
         a.alignment == b.alignment && a.read_only == b.read_only;
}

// The window started, and the texts of the message boxes collected instead of shown.
class WindowCommandTest : public testing::Test {
 protected:
  void SetUp() override {
    start_application();
    set_modal_box_hook([this](const modal_box& box) { messages.push_back(box.text); });
  }
  void TearDown() override { set_modal_box_hook(nullptr); }

  std::vector<std::string> messages;
};
