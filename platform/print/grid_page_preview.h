// The pages of the grid as they print, one under the other in a scroll area. Only the pages in
// view are drawn, straight from the page renderer at the current zoom, so that a sheet of any
// size shows its first page at once and the preview keeps no page in memory.
#pragma once

#include <QAbstractScrollArea>
#include <cstdint>
#include <functional>

#include "platform/print/grid_page_renderer.h"

class QPrinter;

class GridPagePreview : public QAbstractScrollArea {
 public:
  // The pages are those of render_grid on printer with rows_kept_together; both the grid and the
  // printer must outlive the preview.
  GridPagePreview(const grid& g, QPrinter& printer, int32_t rows_kept_together,
                  QWidget* parent = nullptr);

  // Plans the pages again, after the paper or the margins changed; draws none of them.
  void update_pages();
  int page_count() const { return plan_.page_count(); }
  // The page mostly in view, from 1.
  int current_page() const;
  // Scrolls page (from 1) to the top of the view.
  void set_current_page(int page);

  void zoom_in();
  void zoom_out();
  void fit_to_width();
  void fit_in_view();
  // Screen pixels per device unit of the printer.
  double zoom() const { return zoom_; }
  // Where a page (from 1) lies in the view, in its pixels.
  QRectF page_area(int page) const;

  // Called whenever the view scrolls or the pages change.
  std::function<void()> on_view_changed;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void scrollContentsBy(int dx, int dy) override;

 private:
  enum class zoom_mode { custom, fit_width, fit_view };
  void set_zoom(double zoom, zoom_mode mode);
  void apply_fit();
  void update_scroll_bars();
  double page_width() const;   // on screen, in pixels
  double page_height() const;  // on screen, in pixels
  double page_top(int index) const;

  const grid& grid_;
  QPrinter& printer_;
  int32_t rows_kept_together_;
  grid_page_plan plan_;
  double paper_height_ = 0;  // device units
  double zoom_ = 0.1;
  zoom_mode mode_ = zoom_mode::fit_width;
};
