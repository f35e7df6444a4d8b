/*
 * Lets the user page through the grid as it will print and change paper and margins on the way.
 * One printer, prepared in the constructor, is handed to the preview, the print job and the page
 * set-up, while the margins live in process_print_margins(). After a change to either, the preview
 * updates its pages and the page number is brought back within the new count. The two small
 * dialogs return an empty optional on cancel, which changes nothing.
 */
#include "platform/print/print_preview_dialog.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPageLayout>
#include <QPageSetupDialog>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>
#include <algorithm>
#include <array>

#include "platform/print/grid_page_preview.h"
#include "platform/print/grid_print.h"
#include "platform/ui/modal_window.h"
#include "platform/ui/number_box.h"

namespace {

// Margins up to 20 cm: more leaves no paper for the table.
constexpr int largest_margin = 2000;

QPushButton* add_button(QBoxLayout* row, const char* caption) {
  auto* button = new QPushButton(QString::fromUtf8(caption));
  // In a dialog a push button is auto-default unless told otherwise, and Enter would then press
  // one of the bar's buttons.
  button->setAutoDefault(false);
  row->addWidget(button);
  return button;
}

// "确定(&O)", the button that Enter presses, and "取消(&C)" at the foot of a small dialog.
QPushButton* add_ok_cancel(QDialog& dialog, QBoxLayout* row) {
  QPushButton* ok = add_button(row, "确定(&O)");
  ok->setDefault(true);
  QObject::connect(add_button(row, "取消(&C)"), &QPushButton::clicked, &dialog, &QDialog::reject);
  // Left unconnected, as the margin dialog must check its values before it accepts.
  return ok;
}

}  // namespace

// The grid is kept by reference, so it must outlive the dialog.
PrintPreviewDialog::PrintPreviewDialog(const grid& g, QWidget* parent, int32_t rows_kept_together)
    : QDialog(parent),
      grid_(g),
      rows_kept_together_(rows_kept_together),
      printer_(QPrinter::HighResolution) {
  setWindowTitle(QStringLiteral("打印预览"));
  prepare_modal_window(*this);
  resize(900, 700);
  prepare_printer(printer_);

  auto* layout = new QVBoxLayout(this);
  auto* bar = new QHBoxLayout;
  layout->addLayout(bar);
  preview_ = new GridPagePreview(g, printer_, rows_kept_together, this);
  layout->addWidget(preview_, 1);

  connect(add_button(bar, "打印"), &QPushButton::clicked, this, [this] { print_sheet(); });
  connect(add_button(bar, "页边距"), &QPushButton::clicked, this, [this] { edit_margins(); });
  connect(add_button(bar, "打印设置"), &QPushButton::clicked, this, [this] { page_setup(); });
  // This can ask for page 0, and the next button for one past the last; show_page ignores both.
  connect(add_button(bar, "上页"), &QPushButton::clicked, this, [this] { show_page(page_ - 1); });
  connect(add_button(bar, "下页"), &QPushButton::clicked, this, [this] { show_page(page_ + 1); });
  connect(add_button(bar, "到指定页"), &QPushButton::clicked, this, [this] { go_to_page(); });
  connect(add_button(bar, "放大"), &QPushButton::clicked, this, [this] { preview_->zoom_in(); });
  connect(add_button(bar, "缩小"), &QPushButton::clicked, this, [this] { preview_->zoom_out(); });
  connect(add_button(bar, "等宽"), &QPushButton::clicked, this,
          [this] { preview_->fit_to_width(); });
  connect(add_button(bar, "等高"), &QPushButton::clicked, this,
          [this] { preview_->fit_in_view(); });
  connect(add_button(bar, "退出"), &QPushButton::clicked, this, &QDialog::reject);
  indicator_ = new QLabel;
  indicator_->setMinimumWidth(80);
  indicator_->setAlignment(Qt::AlignCenter);
  bar->addWidget(indicator_);
  bar->addStretch(1);

  // Scrolling in the preview turns the page as well.
  preview_->on_view_changed = [this] {
    // While show_page turns the page, the number asked for stands against what the preview
    // reports.
    if (!turning_) page_ = preview_->current_page();
    update_indicator();
  };
  update_indicator();
}

QString PrintPreviewDialog::indicator_text() const {
  return indicator_->text();
}

void PrintPreviewDialog::update_indicator() {
  // The inner max keeps the upper bound at 1 or more, as clamp needs: page 5 of 3 becomes 3, and
  // with no pages the text is "1 / 0".
  page_ = std::clamp(page_, 1, std::max(1, preview_->page_count()));
  indicator_->setText(QStringLiteral("%1 / %2").arg(page_).arg(preview_->page_count()));
}

void PrintPreviewDialog::show_page(int page) {
  if (page < 1 || page > preview_->page_count()) return;
  page_ = page;
  // Scrolling may call on_view_changed before set_current_page returns; the flag keeps page_ from
  // being overwritten then.
  turning_ = true;
  preview_->set_current_page(page);
  turning_ = false;
  update_indicator();
}

void PrintPreviewDialog::print_sheet() {
  grid_print_on(grid_, printer_, this, parentWidget(), rows_kept_together_);
  preview_->update_pages();
  update_indicator();
}

void PrintPreviewDialog::page_setup() {
  // Only a real printer has a set-up; without one Qt would draw to a PDF file.
  if (printer_.outputFormat() != QPrinter::NativeFormat) {
    printer_error_box();
    return;
  }
  // The margins are the margin dialog's alone, so the set-up offers none of its own.
  const hidden_print_choices hidden;
  // Taken before the dialog runs, which writes the accepted paper into printer_.
  const QPageLayout previous = printer_.pageLayout();
  QPageSetupDialog dialog(&printer_, this);
  if (dialog.exec() == QDialog::Accepted) {
    // A smaller or turned paper can leave the margins no room: then the previous paper stays.
    paper_leaves_room(grid_, printer_, previous);
    preview_->update_pages();
  }
  update_indicator();
}

void PrintPreviewDialog::go_to_page() {
  // With no pages the box still offers 1, which show_page then refuses, since 1 is more than 0.
  if (auto page = ask_page_number(this, page_, preview_->page_count())) show_page(*page);
}

void PrintPreviewDialog::edit_margins() {
  // Tries margins against the grid and the current paper while the dialog is still open, before
  // they are stored.
  const auto fits = [this](const print_margins& m) {
    return margins_leave_room(grid_, printer_, m);
  };
  if (auto margins = ask_margins(this, process_print_margins(), fits)) {
    process_print_margins() = *margins;
    preview_->update_pages();
    // New margins can change the page count: on page 5 with 3 pages left, this turns the preview
    // to page 3.
    show_page(std::min(page_, preview_->page_count()));
  }
}

std::optional<int> ask_page_number(QWidget* parent, int current, int page_count) {
  QDialog dialog(parent);
  dialog.setWindowTitle(QStringLiteral("页面跳转"));
  prepare_modal_window(dialog);
  auto* layout = new QVBoxLayout(&dialog);
  layout->addWidget(new QLabel(QStringLiteral("请输入欲跳转到页号:")));
  QSpinBox* number = new_number_box(1, std::max(1, page_count), current);
  layout->addWidget(number);
  auto* buttons = new QHBoxLayout;
  layout->addLayout(buttons);
  QObject::connect(add_ok_cancel(dialog, buttons), &QPushButton::clicked, &dialog,
                   &QDialog::accept);
  if (dialog.exec() != QDialog::Accepted) return std::nullopt;
  // The box is a child of the dialog, so its value is read before the dialog goes out of scope.
  return number_box_value(number);
}

std::optional<print_margins> ask_margins(QWidget* parent, const print_margins& current,
                                         const std::function<bool(const print_margins&)>& fits) {
  QDialog dialog(parent);
  dialog.setWindowTitle(QStringLiteral("页边距设置(单位: 0.1毫米)"));
  prepare_modal_window(dialog);
  auto* layout = new QVBoxLayout(&dialog);
  auto* form = new QFormLayout;
  layout->addLayout(form);

  // A copy, which the fields below point into, so a cancelled dialog leaves the caller's margins
  // alone.
  print_margins chosen = current;
  // The order matters: the boxes and the default values are matched to these by index alone.
  const std::array<std::pair<const char*, int32_t*>, 7> fields{{
      {"上:", &chosen.top},
      {"下:", &chosen.bottom},
      {"左:", &chosen.left},
      {"右:", &chosen.right},
      {"页眉:", &chosen.header},
      {"页脚:", &chosen.footer},
      {"表头与表格间隔:", &chosen.heading_gap},
  }};
  std::array<QSpinBox*, 7> boxes{};
  for (size_t i = 0; i < fields.size(); ++i) {
    boxes[i] = new_number_box(0, largest_margin, *fields[i].second);
    form->addRow(QString::fromUtf8(fields[i].first), boxes[i]);
  }

  auto* buttons = new QHBoxLayout;
  layout->addLayout(buttons);
  // Fills the boxes alone; chosen changes when OK is pressed.
  QObject::connect(add_button(buttons, "默认值"), &QPushButton::clicked, &dialog, [&] {
    print_margins defaults = default_print_margins;
    const std::array<int32_t, 7> values{defaults.top,        defaults.bottom, defaults.left,
                                        defaults.right,      defaults.header, defaults.footer,
                                        defaults.heading_gap};
    for (size_t i = 0; i < boxes.size(); ++i) boxes[i]->setValue(values[i]);
  });
  QObject::connect(add_ok_cancel(dialog, buttons), &QPushButton::clicked, &dialog, [&] {
    // Every box is copied on each press, so values refused earlier do not linger in chosen.
    for (size_t i = 0; i < fields.size(); ++i) *fields[i].second = number_box_value(boxes[i]);
    if (fits(chosen)) {
      dialog.accept();
      return;
    }
    margins_no_room_box();
  });
  if (dialog.exec() != QDialog::Accepted) return std::nullopt;
  return chosen;
}

void grid_print_preview(const grid& g, QWidget* window, int32_t rows_kept_together) {
  // exec() returns once the preview is closed, so the dialog can live on the stack.
  PrintPreviewDialog dialog(g, window != nullptr ? window : modal_owner(), rows_kept_together);
  dialog.exec();
}
