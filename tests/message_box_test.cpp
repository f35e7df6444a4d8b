// The message boxes as a window manager shows them: the hints of their title bar and room
// for their caption.
#include "platform/message_box.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QFont>
#include <QFontMetrics>
#include <QMessageBox>
#include <QStyle>
#include <array>
#include <functional>
#include <string>

#include "modal_driver.h"

namespace {

TEST(MessageBox, OnlyACloseButtonAndRoomForTheCaption) {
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
    QString caption;
    when_modal_opens([&](QWidget* modal) {
      auto* box = qobject_cast<QMessageBox*>(modal);
      ASSERT_NE(box, nullptr);
      flags = box->windowFlags();
      minimum_width = box->minimumWidth();
      width = box->width();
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
  }
}

}  // namespace
