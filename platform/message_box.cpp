#include "platform/message_box.h"

#include <QApplication>
#include <QFont>
#include <QFontMetrics>
#include <QMessageBox>
#include <QShowEvent>
#include <QString>
#include <QStyle>
#include <cstdio>

namespace {

// The least width of a box with this caption: the caption in the title bar's font, with
// room for the title bar's buttons.
int caption_width(const QString& caption) {
  QFont font = QApplication::font("QMdiSubWindowTitleBar");
  font.setBold(true);  // window managers mostly draw captions bold
  const int bar = QApplication::style()->pixelMetric(QStyle::PM_TitleBarHeight);
  // The window's icon and the close button, each about as wide as the bar is high, and the
  // frame's margins on either side.
  return QFontMetrics(font).horizontalAdvance(caption) + 3 * bar;
}

// A box with only a close button in its title bar, as the system's own boxes have, and wide
// enough for its caption beside that button and the window's icon. Without the customize
// hint a window manager gives every window minimise and maximise buttons, which leave a
// short box's caption no room.
class caption_wide_box : public QMessageBox {
 public:
  caption_wide_box(Icon icon, const QString& caption, const QString& text)
      : QMessageBox(icon, caption, text, QMessageBox::Ok) {
    // Setting the modality makes the box a plain dialog again: the hints come after it.
    setWindowModality(Qt::ApplicationModal);
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                   Qt::CustomizeWindowHint);
  }

 protected:
  // The box sizes itself to its text as it is shown; the caption's width comes on top.
  void showEvent(QShowEvent* event) override {
    QMessageBox::showEvent(event);
    const int wide = caption_width(windowTitle());
    if (width() < wide) setFixedWidth(wide);
  }
};

modal_box_hook& hook() {
  static modal_box_hook installed;
  return installed;
}

void show_box(const modal_box& box) {
  if (hook()) {
    hook()(box);
    return;
  }
  if (QApplication::instance() == nullptr) {
    // Before the toolkit runs there is nothing to show a box on.
    std::fprintf(stderr, "%s: %s\n", box.caption.c_str(), box.text.c_str());
    return;
  }
  // No owner: the box blocks every window of the application until it is closed.
  caption_wide_box message(box.error_icon ? QMessageBox::Critical : QMessageBox::NoIcon,
                           QString::fromStdString(box.caption), QString::fromStdString(box.text));
  message.exec();
}

}  // namespace

void cmd_message_box(const std::string& text, int32_t /*flags*/) {
  show_box({"信息：", text, false});
}

void platform_error_box(const std::string& caption, const std::string& text) {
  show_box({caption, text, true});
}

void set_modal_box_hook(modal_box_hook hook_to_set) {
  hook() = std::move(hook_to_set);
}
