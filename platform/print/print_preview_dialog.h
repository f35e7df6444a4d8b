// The modal print preview of the grid, with its page indicator, eleven buttons and the
// go-to-page and margin dialogs.
#pragma once

#include <QDialog>
#include <QPrinter>
#include <functional>
#include <optional>

#include "platform/print/grid_page_renderer.h"

class QLabel;
class GridPagePreview;

class PrintPreviewDialog : public QDialog {
 public:
  // parent is the window the grid sits in: it names the print job. The pages are those that
  // render_grid prints with rows_kept_together.
  explicit PrintPreviewDialog(const grid& g, QWidget* parent = nullptr,
                              int32_t rows_kept_together = 0);

  GridPagePreview* preview() const { return preview_; }
  QString indicator_text() const;

 private:
  void show_page(int page);
  void update_indicator();
  void print_sheet();
  void page_setup();
  void go_to_page();
  void edit_margins();

  const grid& grid_;
  int32_t rows_kept_together_;
  QPrinter printer_;
  GridPagePreview* preview_;
  QLabel* indicator_;
  int page_ = 1;          // the page shown; the preview's own guess drifts at the last page
  bool turning_ = false;  // the preview scrolls while a page is being turned to
};

// "页面跳转": the page chosen, or nothing when cancelled.
std::optional<int> ask_page_number(QWidget* parent, int current, int page_count);
// "页边距设置(单位: 0.1毫米)": the margins chosen, or nothing when cancelled. Margins that
// fits refuses are said to be too large, and the dialog stays open.
std::optional<print_margins> ask_margins(QWidget* parent, const print_margins& current,
                                         const std::function<bool(const print_margins&)>& fits);
