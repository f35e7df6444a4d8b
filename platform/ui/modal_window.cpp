#include "platform/ui/modal_window.h"

#include <QApplication>
#include <QDialog>
#include <QEvent>
#include <QFont>
#include <QFontMetrics>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QWidget>
#include <algorithm>

namespace {

// Fixes the window's size at its present size, widened where its caption needs more room.
void fix_modal_size(QWidget& window) {
  const QSize now = window.size().expandedTo(window.minimumSizeHint());
  window.setFixedSize(std::max(now.width(), caption_fitting_width(window.windowTitle())),
                      now.height());
}

// Fixes the size of a modal window as it is shown, before the window manager maps it: the
// toolkit has sized it to its contents by then.
class fixed_on_show : public QObject {
 public:
  using QObject::QObject;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Show) {
      if (auto* window = qobject_cast<QWidget*>(watched)) fix_modal_size(*window);
    }
    return QObject::eventFilter(watched, event);
  }
};

}  // namespace

QWidget* modal_owner() {
  if (QWidget* modal = QApplication::activeModalWidget()) return modal;
  if (QWidget* active = QApplication::activeWindow()) return active;
  for (QWidget* top : QApplication::topLevelWidgets()) {
    if (top->isWindow() && top->isVisible() && top->windowType() == Qt::Window) return top;
  }
  return nullptr;
}

void prepare_modal_window(QDialog& dialog) {
  // A window manager keeps a dialog with the window it is transient for; one without an
  // owner is transient for the application's hidden leader window, which openbox does not
  // minimise or restore with the dialog.
  if (dialog.parentWidget() == nullptr) {
    if (QWidget* owner = modal_owner()) dialog.setParent(owner, dialog.windowFlags());
  }
  dialog.setWindowModality(Qt::ApplicationModal);
  // Setting the modality makes the window a plain dialog again: the hints come after it.
  // Without the customize hint a window manager is asked for minimise and maximise buttons.
  dialog.setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                        Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
  // One filter serves every dialog; installing it again does not install it twice.
  static QPointer<fixed_on_show> filter;
  if (filter.isNull()) filter = new fixed_on_show(QCoreApplication::instance());
  dialog.installEventFilter(filter);
}

int caption_fitting_width(const QString& caption) {
  QFont font = QApplication::font("QMdiSubWindowTitleBar");
  font.setBold(true);  // window managers mostly draw captions bold
  const QFontMetrics metrics(font);
  // A title bar about as high as its text with a margin; its icon and buttons about as wide
  // as it is high. Openbox's default layout has the icon on the left and minimise, maximise
  // and close on the right, whatever the window asked for, and centres the caption between
  // the wider side and its mirror image.
  const int bar = metrics.height() + 8;
  const int side = 3 * bar + bar / 2;
  return metrics.horizontalAdvance(caption) + 2 * side;
}
