#include "platform/ui/number_box.h"

#include <QFocusEvent>
#include <QLineEdit>
#include <QSpinBox>
#include <QValidator>
#include <algorithm>
#include <optional>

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

  // Qt refuses a key that takes the number out of range, so 1500 typed into a box of up to
  // 1112 would read 150. Such a number is kept as typed, to be brought into range later.
  QValidator::State validate(QString& input, int& pos) const override {
    const QValidator::State state = QSpinBox::validate(input, pos);
    if (state != QValidator::Invalid) return state;
    // A sign alone starts a number, which may be below the minimum.
    const QString text = input.trimmed();
    if (text == QLatin1String("-") || text == QLatin1String("+") || nearest_in_range(text))
      return QValidator::Intermediate;
    return state;
  }

  void fixup(QString& input) const override {
    if (const std::optional<int> nearest = nearest_in_range(input)) {
      input = textFromValue(*nearest);
      return;
    }
    QSpinBox::fixup(input);
  }

 private:
  // The number in range nearest to a whole number's text, of any length; nothing for a text
  // that is no whole number.
  std::optional<int> nearest_in_range(const QString& input) const {
    const QString text = input.trimmed();
    const bool negative = text.startsWith(QLatin1Char('-'));
    const QStringView digits =
        QStringView(text).mid(negative || text.startsWith(QLatin1Char('+')) ? 1 : 0);
    if (digits.isEmpty()) return std::nullopt;
    for (const QChar c : digits)
      if (c < QLatin1Char('0') || c > QLatin1Char('9')) return std::nullopt;
    bool fits = false;
    const qlonglong number = text.toLongLong(&fits);
    if (!fits) return negative ? minimum() : maximum();
    return static_cast<int>(std::clamp<qlonglong>(number, minimum(), maximum()));
  }
};

}  // namespace

QSpinBox* new_number_box(int minimum, int maximum, int value) {
  auto* box = new number_box;
  box->setRange(minimum, maximum);
  box->setValue(value);
  return box;
}

int number_box_value(QSpinBox* box) {
  box->interpretText();
  return box->value();
}
