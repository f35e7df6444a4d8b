#include "platform/ui/message_box.h"

#include <QApplication>
#include <QGridLayout>
#include <QMargins>
#include <QMessageBox>
#include <QSizePolicy>
#include <QSpacerItem>
#include <QString>
#include <cstdio>

#include "platform/ui/modal_window.h"

namespace {

// A box set up as every modal window is (modal_window.h). It sizes itself to its layout
// whenever it is shown or its contents change, so the caption's room is an item of the
// layout: an empty row as wide as the caption needs.
class caption_wide_box : public QMessageBox {
 public:
  caption_wide_box(Icon icon, const QString& caption, const QString& text)
      : QMessageBox(icon, caption, text, QMessageBox::Ok) {
    prepare_modal_window(*this);
    if (auto* grid = qobject_cast<QGridLayout*>(layout())) {
      const QMargins margins = grid->contentsMargins();
      const int room = caption_fitting_width(caption) - margins.left() - margins.right();
      grid->addItem(new QSpacerItem(room, 0, QSizePolicy::Fixed, QSizePolicy::Minimum),
                    grid->rowCount(), 0, 1, grid->columnCount());
    }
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
  // The box blocks every window of the application until it is closed.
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
