/*
 * Draws the printed pages of a grid as one scrollable column on the screen. update_pages asks for
 * the page plan in printer pixels; positions and sizes on the screen follow from that plan, the
 * paper height and zoom_. Zooming, fitting and resizing meet in set_zoom, which limits the scale,
 * renews the scroll ranges and returns to the page shown before. Painting scales the plan and
 * draws just the pages that touch the exposed area.
 */
#include "platform/print/grid_page_preview.h"

#include <QPaintEvent>
#include <QPainter>
#include <QPrinter>
#include <QScrollBar>
#include <algorithm>
#include <cmath>

namespace {

constexpr double page_gap = 10;     // screen pixels around every page
constexpr double zoom_step = 1.25;  // one press of zoom in or out
// Zoom limits, against the paper's natural size on the screen.
constexpr double smallest_zoom = 0.05;
constexpr double largest_zoom = 8;
// The scroll bars count in int: the pages together stay well below that.
constexpr double tallest_content = 1.5e9;

}  // namespace

GridPagePreview::GridPagePreview(const grid& g, QPrinter& printer, int32_t rows_kept_together,
                                 QWidget* parent)
    : QAbstractScrollArea(parent),
      grid_(g),
      printer_(printer),
      rows_kept_together_(rows_kept_together) {
  viewport()->setAutoFillBackground(false);
  // Qt then does not clear the viewport first, so paintEvent has to fill the whole exposed area
  // itself.
  viewport()->setAttribute(Qt::WA_OpaquePaintEvent);
  update_pages();
}

void GridPagePreview::update_pages() {
  // Read before the plan is replaced, because it is worked out from the old page sizes.
  const int page = plan_.first_rows.empty() ? 1 : current_page();
  prepare_printer(printer_);
  plan_ = plan_grid_pages(grid_, printer_, process_print_margins(), rows_kept_together_);
  paper_height_ = printer_.paperRect(QPrinter::DevicePixel).height();
  apply_fit();
  // Needed besides apply_fit, which does nothing at a custom zoom.
  update_scroll_bars();
  // From page 9 of a plan that now has 4 pages the view goes to page 4; with no pages the call
  // gets 0 and is ignored.
  set_current_page(std::min(page, page_count()));
  viewport()->update();
  if (on_view_changed) on_view_changed();
}

double GridPagePreview::page_width() const {
  return plan_.paper_width * zoom_;
}

double GridPagePreview::page_height() const {
  return paper_height_ * zoom_;
}

// Counts from 0, in unscrolled content pixels. Pages 400 high start at 10, 420 and 830; the index
// after the last page gives the height of the whole content, 1240 for three.
double GridPagePreview::page_top(int index) const {
  return page_gap + index * (page_height() + page_gap);
}

int GridPagePreview::current_page() const {
  // The page under the middle of the view, or of the first page in it when pages are small.
  const double probe =
      verticalScrollBar()->value() + std::min<double>(viewport()->height(), page_height()) / 2;
  // Half of the gap on either side counts as part of a page. With pages 400 high, a probe at 700
  // gives (700 - 5) / 410, rounded down to index 1, which is page 2. Without pages the result is
  // 1.
  const int index =
      static_cast<int>(std::floor((probe - page_gap / 2) / (page_height() + page_gap)));
  return std::clamp(index, 0, std::max(0, page_count() - 1)) + 1;
}

void GridPagePreview::set_current_page(int page) {
  if (page < 1 || page > page_count()) return;
  verticalScrollBar()->setValue(static_cast<int>(std::lround(page_top(page - 1) - page_gap)));
}

void GridPagePreview::set_zoom(double zoom, zoom_mode mode) {
  // Zoom is screen pixels per printer pixel: 96 dpi against 600 makes the natural size 0.16 and
  // the largest 1.28. The content limit bites only on huge jobs: 200,000 pages of 7000 pixels stop
  // at about 1.07.
  const double natural = logicalDpiY() / static_cast<double>(printer_.resolution());
  const double most =
      std::min(natural * largest_zoom,
               tallest_content / (std::max(1, page_count()) * std::max(1.0, paper_height_)));
  const int page = current_page();
  // The inner max keeps the upper bound from falling below the lower one, which std::clamp
  // requires.
  zoom_ = std::clamp(zoom, natural * smallest_zoom, std::max(natural * smallest_zoom, most));
  mode_ = mode;
  // Ranges come before the page, as setValue cuts its value to the current range.
  update_scroll_bars();
  set_current_page(page);
  viewport()->update();
  if (on_view_changed) on_view_changed();
}

void GridPagePreview::zoom_in() {
  set_zoom(zoom_ * zoom_step, zoom_mode::custom);
}

void GridPagePreview::zoom_out() {
  set_zoom(zoom_ / zoom_step, zoom_mode::custom);
}

void GridPagePreview::fit_to_width() {
  // The mode is kept, so each later resize fits again until zoom_in or zoom_out makes it custom.
  mode_ = zoom_mode::fit_width;
  apply_fit();
}

void GridPagePreview::fit_in_view() {
  mode_ = zoom_mode::fit_view;
  apply_fit();
}

void GridPagePreview::apply_fit() {
  if (mode_ == zoom_mode::custom || plan_.paper_width <= 0 || paper_height_ <= 0) return;
  // The vertical scroll bar takes its room from the width either way.
  const double width =
      viewport()->width() +
      (verticalScrollBar()->isVisible() ? 0 : -verticalScrollBar()->sizeHint().width());
  // Counting the scroll bar as present keeps this width the same when showing it shrinks the
  // viewport. For 1020 by 820 pixels and paper of 4960 by 7016, by_width is about 0.202 and
  // by_height 0.114; fitting the whole page takes the smaller. The floor of 1 keeps the scale
  // positive in a tiny window.
  const double by_width = std::max(1.0, width - 2 * page_gap) / plan_.paper_width;
  const double by_height = std::max(1.0, viewport()->height() - 2 * page_gap) / paper_height_;
  set_zoom(mode_ == zoom_mode::fit_width ? by_width : std::min(by_width, by_height), mode_);
}

void GridPagePreview::update_scroll_bars() {
  const QSize view = viewport()->size();
  const double content_height = page_top(page_count());
  const double content_width = page_width() + 2 * page_gap;
  verticalScrollBar()->setRange(
      0, std::max(0, static_cast<int>(std::ceil(content_height)) - view.height()));
  verticalScrollBar()->setPageStep(view.height());
  verticalScrollBar()->setSingleStep(std::max(1, static_cast<int>(page_height() / 20)));
  horizontalScrollBar()->setRange(
      0, std::max(0, static_cast<int>(std::ceil(content_width)) - view.width()));
  horizontalScrollBar()->setPageStep(view.width());
  horizontalScrollBar()->setSingleStep(std::max(1, static_cast<int>(page_width() / 20)));
}

QRectF GridPagePreview::page_area(int page) const {
  // A page that fits with both gaps is centred: 600 in a viewport of 1000 starts at 200. A wider
  // one follows the horizontal scroll bar.
  const double left = page_width() + 2 * page_gap <= viewport()->width()
                          ? (viewport()->width() - page_width()) / 2
                          : page_gap - horizontalScrollBar()->value();
  return {left, page_top(page - 1) - verticalScrollBar()->value(), page_width(), page_height()};
}

void GridPagePreview::paintEvent(QPaintEvent* event) {
  QPainter painter(viewport());
  painter.fillRect(event->rect(), palette().color(QPalette::Dark));
  if (page_count() == 0) return;
  painter.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing);
  // The painter is only moved, never scaled, so the plan must already be in screen pixels.
  const grid_page_plan on_screen = scaled_plan(plan_, zoom_);
  const QRectF area = event->rect();
  const int first =
      std::max(0, static_cast<int>(std::floor((verticalScrollBar()->value() - page_gap) /
                                              (page_height() + page_gap))));
  for (int index = first; index < page_count(); ++index) {
    const QRectF page = page_area(index + 1);
    if (page.top() > area.bottom()) break;
    if (!page.intersects(area)) continue;
    painter.fillRect(page, Qt::white);
    painter.save();
    painter.setClipRect(page.intersected(area));
    painter.translate(page.topLeft());
    render_grid_page(painter, grid_, on_screen, index);
    // Drops the page's clip and offset; the border is drawn in viewport coordinates.
    painter.restore();
    painter.setPen(Qt::black);
    painter.drawRect(page);
  }
}

void GridPagePreview::resizeEvent(QResizeEvent* event) {
  QAbstractScrollArea::resizeEvent(event);
  update_scroll_bars();
  apply_fit();
}

// Runs for scrolling from code too, so one zoom can call on_view_changed several times, even
// before set_zoom has restored the page.
void GridPagePreview::scrollContentsBy(int /*dx*/, int /*dy*/) {
  viewport()->update();
  if (on_view_changed) on_view_changed();
}
