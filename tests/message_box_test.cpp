// The message boxes as a window manager is asked to show them: the hints of their title bar,
// room for their caption, a fixed size, and the window they belong to. What a real window
// manager makes of them is window_manager_test's.
#include "platform/ui/message_box.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QFont>
#include <QFontMetrics>
#include <QMessageBox>
#include <QSize>
#include <QStyle>
#include <QWidget>
#include <QWindow>
#include <array>
#include <functional>
#include <string>

#include "modal_driver.h"

namespace {

// A box belongs to the window it blocks: with no box in front and none active, the window of
// the application that is shown.
TEST(MessageBox, OnlyACloseButtonAndRoomForTheCaption) {
  QWidget owner;
  owner.show();
  struct box_case {
    const char* caption;
    std::function<void()> show;
  };
  const std::array<box_case, 3> cases{{
      {"信息：", [] { cmd_message_box("题目生成完毕!!!", message_box_ok); }},
      {"信息：", [] { cmd_message_box("90", message_box_ok); }},
      {"错误", [] { platform_error_box("错误", "打印机初始化出错,请检查打印设置!"); }},
  }};
  QFont title_font = QApplication::font("QMdiSubWindowTitleBar");
  title_font.setBold(true);
  // The window's icon and the close button beside the caption.
  const int buttons = 2 * QApplication::style()->pixelMetric(QStyle::PM_TitleBarHeight);
  for (const box_case& row : cases) {
    SCOPED_TRACE(row.caption);
    Qt::WindowFlags flags;
    int minimum_width = 0;
    int width = 0;
    QSize minimum, maximum;
    bool over_owner = false;
    QString caption;
    when_modal_opens([&](QWidget* modal) {
      auto* box = qobject_cast<QMessageBox*>(modal);
      ASSERT_NE(box, nullptr);
      flags = box->windowFlags();
      minimum_width = box->minimumWidth();
      width = box->width();
      minimum = box->minimumSize();
      maximum = box->maximumSize();
      over_owner = box->parentWidget() == &owner && box->windowHandle() != nullptr &&
                   box->windowHandle()->transientParent() == owner.windowHandle() &&
                   box->windowModality() == Qt::ApplicationModal;
      caption = box->windowTitle();
      box->accept();
    });
    row.show();
    EXPECT_EQ(caption.toStdString(), row.caption);
    EXPECT_EQ(flags & Qt::WindowType_Mask, Qt::Dialog);
    for (Qt::WindowType hint :
         {Qt::WindowTitleHint, Qt::WindowCloseButtonHint, Qt::CustomizeWindowHint}) {
      EXPECT_TRUE(flags.testFlag(hint)) << hint;
    }
    for (Qt::WindowType hint : {Qt::WindowMinimizeButtonHint, Qt::WindowMaximizeButtonHint,
                                Qt::WindowContextHelpButtonHint}) {
      EXPECT_FALSE(flags.testFlag(hint)) << hint;
    }
    const int caption_width = QFontMetrics(title_font).horizontalAdvance(caption) + buttons;
    EXPECT_GE(minimum_width, caption_width);
    EXPECT_GE(width, minimum_width);
    EXPECT_EQ(minimum, maximum);
    EXPECT_TRUE(over_owner);
  }
}

}  // namespace
