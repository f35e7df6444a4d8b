// What the tests of the window share: a fresh window for every test, its boxes typed into
// and ticked as a user does, the cells of a serial number, and the messages shown.
#pragma once

#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QTest>
#include <QTimer>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "generation/pool_building.h"
#include "platform/grid/grid.h"
#include "platform/print/grid_page_renderer.h"
#include "platform/ui/controls.h"
#include "platform/ui/message_box.h"
#include "sheet_window/application_entry.h"
#include "sheet_window/main_window.h"
#include "sheet_window/sheet_layout.h"

// A message loop that a test runs must end: after ten seconds this fails the test and ends
// the loop, so that a fault shows as a failure rather than a hang.
class loop_guard {
 public:
  loop_guard() {
    timer_.setSingleShot(true);
    QObject::connect(&timer_, &QTimer::timeout, [] {
      ADD_FAILURE() << "the loop did not end";
      QApplication::exit(1);
    });
    timer_.start(10000);
  }

 private:
  QTimer timer_;
};

// The window object of the running test, made by WindowCommandTest::SetUp and destroyed
// by its TearDown; null between tests.
inline application_window*& driven_window() {
  static application_window* current = nullptr;
  return current;
}
inline application_window& window_object() {
  return *driven_window();
}
inline main_window& window() {
  return window_object().window;
}
inline grid& sheet() {
  return window().高级表格;
}
inline global_arrays& window_arrays() {
  return window_object().arrays;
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

// Where serial number s (from 1) sits: its row and the columns of its group.
using cell_place = question_place;
inline cell_place place_of(int32_t serial) {
  return place_of_serial(serial);
}

inline bool same_cell(const grid_cell& a, const grid_cell& b) {
  return a.text == b.text && a.back_colour == b.back_colour && a.text_colour == b.text_colour &&
         a.font_height == b.font_height && a.font_style == b.font_style &&
         a.alignment == b.alignment && a.read_only == b.read_only;
}

// A fresh window for the test, as start-up leaves it, with the process-wide print margins
// back at their start-up values; the texts of the message boxes are collected instead of
// shown.
class WindowCommandTest : public testing::Test {
 protected:
  void SetUp() override {
    process_print_margins() = default_print_margins;
    made_.emplace();
    driven_window() = &**made_;
    set_modal_box_hook([this](const modal_box& box) { messages.push_back(box.text); });
  }
  void TearDown() override {
    set_modal_box_hook(nullptr);
    driven_window() = nullptr;
    made_.reset();
  }

  std::vector<std::string> messages;

 private:
  std::optional<started_application> made_;
};
