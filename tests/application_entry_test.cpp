// The application's entry as the platform's start-up runs it: the loop ends when the window
// is closed, the window's widgets are gone, and at process end the exit routine frees the
// window object. A fault there (a use of the toolkit's statics after their end, a routine
// destroyed before it runs) fails the process after the test has passed.
#include <gtest/gtest.h>

#include <QApplication>
#include <QTimer>
#include <QWidget>

#include "platform/message_box.h"
#include "sheet_window/application_entry.h"
#include "window_driver.h"

namespace {

QWidget* main_window_widget() {
  for (QWidget* top : QApplication::topLevelWidgets()) {
    if (top->windowTitle() == QStringLiteral("Tabrino2.1")) return top;
  }
  return nullptr;
}

TEST(ApplicationEntry, ClosingTheWindowReturnsZeroAndRemovesIt) {
  int shown_messages = 0;
  set_modal_box_hook([&](const modal_box&) { ++shown_messages; });
  QWidget* seen = nullptr;
  QTimer::singleShot(0, [&] {
    seen = main_window_widget();
    if (seen != nullptr) seen->close();
  });
  loop_guard guard;
  EXPECT_EQ(application_entry(), 0);
  set_modal_box_hook(nullptr);
  EXPECT_NE(seen, nullptr);
  EXPECT_EQ(main_window_widget(), nullptr);
  EXPECT_EQ(shown_messages, 0);
}

}  // namespace
