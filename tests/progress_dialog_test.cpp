// The progress dialog of long tasks: when it shows, what it shows, and its 取消 button.
#include "platform/ui/progress_dialog.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QProgressBar>
#include <QProgressDialog>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>
#include <QWidget>
#include <array>
#include <cstdint>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "modal_driver.h"

namespace {

// A task of many short steps that reports after each one, as the generation does, until
// it is stopped or has run for limit_ms. Returns the steps done.
int64_t run_task(progress_dialog& progress, int64_t total, qint64 limit_ms) {
  QElapsedTimer clock;
  clock.start();
  int64_t made = 0;
  while (clock.elapsed() < limit_ms) {
    std::this_thread::sleep_for(std::chrono::microseconds(200));
    if (!progress.report(++made, total)) break;
  }
  return made;
}

TEST(ProgressDialog, ShortTaskShowsNothing) {
  QWidget owner;
  progress_dialog progress(&owner);
  run_task(progress, 1000, progress_dialog_delay_ms / 2);
  EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

// A long task opens a modal dialog over its owner that says what is being done and shows
// the share done as a percentage, with no figure of the task's own; 取消 or Escape stops
// the task at its next report, every later report says stop too, and the dialog goes with
// its object.
TEST(ProgressDialog, CancelOrEscapeStopsTheTask) {
  struct stop_case {
    const char* name;
    bool escape;  // else a click on 取消
  };
  const std::array<stop_case, 2> cases{{{"取消", false}, {"Escape", true}}};
  for (const stop_case& row : cases) {
    SCOPED_TRACE(row.name);
    QWidget owner;
    owner.show();
    QString label;
    QString caption;
    QString bar_text;
    bool over_owner = false;
    when_modal_opens([&](QWidget* modal) {
      auto* dialog = qobject_cast<QProgressDialog*>(modal);
      ASSERT_NE(dialog, nullptr);
      over_owner = dialog->parentWidget() == &owner && dialog->isModal();
      caption = dialog->windowTitle();
      label = dialog->findChild<QLabel*>()->text();
      bar_text = dialog->findChild<QProgressBar*>()->text();
      QPushButton* cancel = dialog->findChild<QPushButton*>();
      ASSERT_NE(cancel, nullptr);
      EXPECT_EQ(cancel->text(), QStringLiteral("取消"));
      if (row.escape) {
        dialog->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(dialog));
        QTest::keyClick(dialog, Qt::Key_Escape);
      } else {
        QTest::mouseClick(cancel, Qt::LeftButton);
      }
    });
    int64_t made = 0;
    constexpr int64_t total = 10'000;
    {
      progress_dialog progress(&owner);
      made = run_task(progress, total, 20'000);
      EXPECT_FALSE(progress.report(made + 1, total));
      EXPECT_TRUE(progress.cancelled());
    }
    EXPECT_TRUE(over_owner);
    EXPECT_EQ(caption, QStringLiteral("生成题目"));
    EXPECT_EQ(label, QStringLiteral("正在生成题目…"));
    const QRegularExpressionMatch percent =
        QRegularExpression(QStringLiteral("^(\\d+)%$")).match(bar_text);
    ASSERT_TRUE(percent.hasMatch()) << bar_text.toStdString();
    EXPECT_LE(percent.captured(1).toInt(), 100);
    EXPECT_LT(made, total);
    QApplication::processEvents();
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
  }
}

// The bar shows the share of the task done, whatever the task counts in.
TEST(ProgressDialog, TheBarShowsTheShareDone) {
  struct share_case {
    int64_t made, total;
    const char* shown;
  };
  const std::array<share_case, 5> cases{{
      {700'000, 800'000, "87%"},
      {0, 5, "0%"},
      {5, 5, "100%"},
      {9, 5, "100%"},
      {3'000'000'000, 6'000'000'000, "50%"},
  }};
  QWidget owner;
  owner.show();
  for (const share_case& row : cases) {
    SCOPED_TRACE(row.shown);
    QString shown;
    QString label;
    when_modal_opens([&](QWidget* modal) {
      shown = modal->findChild<QProgressBar*>()->text();
      label = modal->findChild<QLabel*>()->text();
    });
    progress_dialog progress(&owner);
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < 20'000 && shown.isEmpty()) {
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
      progress.report(row.made, row.total);
    }
    EXPECT_EQ(shown, QString::fromUtf8(row.shown));
    EXPECT_EQ(label, QStringLiteral("正在生成题目…"));
  }
}

// With the hook set no dialog opens: the hook gets the figures after the delay, and its
// answer is the 取消 button.
TEST(ProgressDialog, HookAnswersInsteadOfTheDialog) {
  std::vector<std::pair<int64_t, int64_t>> seen;
  bool modal_seen = false;
  set_progress_dialog_hook([&](int64_t made, int64_t total) {
    seen.emplace_back(made, total);
    modal_seen = modal_seen || QApplication::activeModalWidget() != nullptr;
    return seen.size() == 3;
  });
  QWidget owner;
  progress_dialog progress(&owner);
  const int64_t made = run_task(progress, 5000, 20'000);
  set_progress_dialog_hook(nullptr);

  ASSERT_EQ(seen.size(), 3u);
  EXPECT_FALSE(modal_seen);
  EXPECT_EQ(seen.back(), std::make_pair(made, int64_t{5000}));
  // Refreshes are spaced: many reports pass between two calls.
  EXPECT_GT(seen[1].first - seen[0].first, 5);
  EXPECT_FALSE(progress.report(made + 1, 5000));
  EXPECT_EQ(seen.size(), 3u);
}

}  // namespace
