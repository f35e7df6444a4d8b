#include "platform/number_box.h"

#include <QFocusEvent>
#include <QLineEdit>
#include <QSpinBox>

namespace {

class number_box : public QSpinBox {
 protected:
  void focusInEvent(QFocusEvent* event) override {
    QSpinBox::focusInEvent(event);
    // Qt selects on Tab only; a dialog that opens, or comes back to the front, gives its
    // box the focus with the window.
    switch (event->reason()) {
      case Qt::TabFocusReason:
      case Qt::BacktabFocusReason:
      case Qt::ActiveWindowFocusReason:
        selectAll();
        break;
      default:
        break;
    }
  }
};

}  // namespace

QSpinBox* new_number_box(int minimum, int maximum, int value) {
  auto* box = new number_box;
  box->setRange(minimum, maximum);
  box->setValue(value);
  return box;
}
