#include "platform/ui/controls.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFocusEvent>
#include <QGroupBox>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QString>
#include <algorithm>
#include <cctype>
#include <cstdio>
#include <limits>
#include <utility>

#include "platform/grid/grid_view.h"

namespace {

QString to_q(std::string_view text) {
  return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

bool accepted_character(QChar c) {
  return c.unicode() < 32 || c.unicode() == 127 || c == QLatin1Char('-') ||
         (c >= QLatin1Char('0') && c <= QLatin1Char('9'));
}

// The characters of a typed text that an edit box takes, each judged on its own.
QString accepted_part(const QString& text) {
  QString kept;
  for (QChar c : text) {
    if (accepted_character(c)) kept += c;
  }
  return kept;
}

// An edit box that takes only digits, "-" and control characters from the keyboard;
// pasted text is not filtered. An integer box rewrites its text as a whole number when it
// loses the focus; every box then raises its lost-focus event.
class filtered_edit : public QLineEdit {
 public:
  filtered_edit(int32_t input_mode, event_handler lost_focus, QWidget* parent)
      : QLineEdit(parent), input_mode_(input_mode), lost_focus_(std::move(lost_focus)) {}

 protected:
  void keyPressEvent(QKeyEvent* event) override {
    const QString kept = accepted_part(event->text());
    if (kept == event->text()) {
      QLineEdit::keyPressEvent(event);
      return;
    }
    // The key with only the characters taken: commands such as select all or paste still
    // work, and a letter typed with Alt or Meta held is dropped as well.
    QKeyEvent filtered(event->type(), event->key(), event->modifiers(), event->nativeScanCode(),
                       event->nativeVirtualKey(), event->nativeModifiers(), kept,
                       event->isAutoRepeat(), static_cast<quint16>(event->count()));
    QLineEdit::keyPressEvent(&filtered);
    event->setAccepted(filtered.isAccepted());
  }

  void inputMethodEvent(QInputMethodEvent* event) override {
    const QString kept = accepted_part(event->commitString());
    if (kept == event->commitString()) {
      QLineEdit::inputMethodEvent(event);
      return;
    }
    QInputMethodEvent filtered(event->preeditString(), event->attributes());
    filtered.setCommitString(kept, event->replacementStart(), event->replacementLength());
    QLineEdit::inputMethodEvent(&filtered);
  }

  void focusOutEvent(QFocusEvent* event) override {
    QLineEdit::focusOutEvent(event);
    // The box's own context menu does not take the focus away; a window being closed (it is
    // hidden already when it gives up the focus) runs no handler any more.
    if (event->reason() == Qt::PopupFocusReason || window()->isHidden()) return;
    if (input_mode_ == input_mode_integer) {
      const std::string current = text().toStdString();
      const std::string rewritten = integer_input_text(current);
      if (rewritten != current) setText(to_q(rewritten));
    }
    if (lost_focus_) lost_focus_();
  }

 private:
  int32_t input_mode_;
  event_handler lost_focus_;
};

QString caption_of(const QWidget* widget) {
  if (auto* b = qobject_cast<const QPushButton*>(widget)) return b->text();
  if (auto* b = qobject_cast<const QCheckBox*>(widget)) return b->text();
  if (auto* l = qobject_cast<const QLabel*>(widget)) return l->text();
  if (auto* g = qobject_cast<const QGroupBox*>(widget)) return g->title();
  if (auto* e = qobject_cast<const QLineEdit*>(widget)) return e->text();
  if (auto* c = qobject_cast<const QComboBox*>(widget)) return c->currentText();
  return {};
}

}  // namespace

std::string edit_box_prop_content(const edit_box& box) {
  auto* edit = qobject_cast<QLineEdit*>(box.widget);
  return edit != nullptr ? edit->text().toStdString() : std::string();
}

void edit_box_prop_content(edit_box& box, std::string_view text) {
  if (auto* edit = qobject_cast<QLineEdit*>(box.widget)) edit->setText(to_q(text));
}

int32_t check_box_prop_checked(const check_box& box) {
  auto* check = qobject_cast<QCheckBox*>(box.widget);
  return check != nullptr && check->isChecked() ? 1 : 0;
}

void check_box_prop_checked(check_box& box, int32_t checked) {
  if (auto* check = qobject_cast<QCheckBox*>(box.widget)) check->setChecked(checked != 0);
}

int32_t combo_box_prop_current_index(const combo_box& list) {
  auto* combo = qobject_cast<QComboBox*>(list.widget);
  return combo != nullptr ? combo->currentIndex() : -1;
}

void combo_box_prop_current_index(combo_box& list, int32_t index) {
  if (auto* combo = qobject_cast<QComboBox*>(list.widget)) combo->setCurrentIndex(index);
}

std::string cmd_combo_item_text(const combo_box& list, int32_t index) {
  auto* combo = qobject_cast<QComboBox*>(list.widget);
  if (combo == nullptr || index < 0 || index >= combo->count()) return {};
  return combo->itemText(index).toStdString();
}

int32_t combo_box_item_count(const combo_box& list) {
  auto* combo = qobject_cast<QComboBox*>(list.widget);
  return combo != nullptr ? combo->count() : 0;
}

std::string control_prop_caption(const control& c) {
  return c.widget != nullptr ? caption_of(c.widget).toStdString() : std::string();
}

bool control_prop_enabled(const control& c) {
  return c.widget != nullptr && c.widget->isEnabled();
}

bool control_prop_visible(const control& c) {
  return c.widget != nullptr && !c.widget->isHidden();
}

std::string integer_input_text(std::string_view text) {
  size_t at = 0;
  while (at < text.size() && std::isspace(static_cast<unsigned char>(text[at])) != 0) ++at;
  bool negative = false;
  if (at < text.size() && (text[at] == '+' || text[at] == '-')) negative = text[at++] == '-';
  // Saturates rather than overflows: past the 32-bit range the clamp decides anyway.
  int64_t value = 0;
  constexpr int64_t ceiling = int64_t{1} << 40;
  for (; at < text.size() && text[at] >= '0' && text[at] <= '9'; ++at) {
    if (value < ceiling) value = value * 10 + (text[at] - '0');
  }
  if (negative) value = -value;
  value = std::clamp<int64_t>(value, std::numeric_limits<int32_t>::min(),
                              std::numeric_limits<int32_t>::max());
  if (value == 0) return {};
  char buffer[16];
  std::snprintf(buffer, sizeof buffer, "%d", static_cast<int>(value));
  return buffer;
}

QWidget* create_control_widget(control_design& design, QWidget* parent) {
  QWidget* widget = nullptr;
  const QString caption = to_q(design.caption);
  switch (design.kind) {
    case control_kind::grid:
      if (design.model == nullptr) return nullptr;
      widget = create_grid_view(*design.model, parent);
      break;
    case control_kind::group_box:
      widget = new QGroupBox(caption, parent);
      break;
    case control_kind::label: {
      auto* text = new QLabel(caption, parent);
      text->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
      text->setWordWrap(design.wrapped);
      if (design.text_colour != 0) {
        const uint32_t c = design.text_colour;
        text->setStyleSheet(QStringLiteral("color: rgb(%1, %2, %3);")
                                .arg(c & 0xFF)
                                .arg((c >> 8) & 0xFF)
                                .arg((c >> 16) & 0xFF));
      }
      widget = text;
      break;
    }
    case control_kind::edit_box: {
      auto* edit = new filtered_edit(design.input_mode, design.handler, parent);
      edit->setText(caption);
      edit->setAlignment(Qt::AlignCenter);
      // A line edit keeps two pixels of its own inside its frame on either side; given back,
      // a 40-pixel box shows five digits of the window's font whole, as a desktop box does.
      edit->setTextMargins(-2, 0, -2, 0);
      widget = edit;
      break;
    }
    case control_kind::combo_box: {
      auto* combo = new QComboBox(parent);
      for (std::string_view item : design.items) combo->addItem(to_q(item));
      combo->setCurrentIndex(design.checked);
      widget = combo;
      break;
    }
    case control_kind::check_box: {
      auto* check = new QCheckBox(caption, parent);
      check->setChecked(design.checked != 0);
      widget = check;
      break;
    }
    case control_kind::button: {
      auto* push = new QPushButton(caption, parent);
      push->setAutoDefault(false);
      push->setDefault(false);
      if (design.handler) {
        QObject::connect(push, &QPushButton::clicked, push,
                         [handler = design.handler] { handler(); });
      }
      widget = push;
      break;
    }
  }
  widget->setObjectName(to_q(design.name));
  widget->setGeometry(design.left, design.top, design.width, design.height);
  widget->setEnabled((design.state & state_disabled) == 0);
  widget->setFocusPolicy((design.state & state_tab_stop) != 0 ? Qt::StrongFocus : Qt::NoFocus);
  widget->setVisible((design.state & state_visible) != 0);
  if (design.handle != nullptr) design.handle->widget = widget;
  return widget;
}
