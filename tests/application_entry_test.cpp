// The application's entry as the program runs it, in a process where no toolkit runs yet:
// the entry starts the toolkit, loads the window, runs the loop until the window is closed,
// deletes the widgets while the toolkit still runs, ends the toolkit and returns 0. At
// process end the exit routine frees the arrays and the window object; a fault there (a use
// of the toolkit after its end, an object freed twice) fails the process after the test.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCoreApplication>
#include <QTimer>
#include <QWidget>

#include "platform/ui/message_box.h"
#include "sheet_window/application_entry.h"

namespace {

struct entry_observations {
  bool window_seen = false;
  bool widgets_deleted_while_toolkit_ran = false;
};

entry_observations& observed() {
  static entry_observations seen;
  return seen;
}

// Runs in the constructor of the application object that the entry makes: once the loop
// runs, the main window is closed as a user closes it. A loop that does not end fails the
// test instead of hanging.
void close_main_window_in_loop() {
  QTimer::singleShot(0, [] {
    QTimer::singleShot(10000, [] {
      ADD_FAILURE() << "the loop did not end";
      QApplication::exit(1);
    });
    for (QWidget* top : QApplication::topLevelWidgets()) {
      if (top->windowTitle() != QStringLiteral("Tabrino2.1")) continue;
      observed().window_seen = true;
      QObject::connect(top, &QObject::destroyed, [] {
        observed().widgets_deleted_while_toolkit_ran = QCoreApplication::instance() != nullptr;
      });
      top->close();
    }
  });
}

TEST(ApplicationEntry, ClosingTheWindowDeletesItsWidgetsThenEndsTheToolkitAndReturnsZero) {
  ASSERT_EQ(QCoreApplication::instance(), nullptr);
  int shown_messages = 0;
  set_modal_box_hook([&](const modal_box&) { ++shown_messages; });
  qAddPreRoutine(close_main_window_in_loop);
  EXPECT_EQ(application_entry(), 0);
  set_modal_box_hook(nullptr);
  EXPECT_TRUE(observed().window_seen);
  EXPECT_TRUE(observed().widgets_deleted_while_toolkit_ran);
  EXPECT_EQ(QCoreApplication::instance(), nullptr) << "the application object outlives the entry";
  EXPECT_EQ(shown_messages, 0);
}

}  // namespace
