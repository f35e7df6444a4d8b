#include "platform/print/grid_page_renderer.h"

#include <QApplication>
#include <QFontMetricsF>
#include <QLineF>
#include <QPainter>
#include <QPrinter>
#include <QString>
#include <algorithm>
#include <vector>

#include "platform/grid/grid.h"
#include "platform/grid/grid_style.h"

namespace {

constexpr double tenths_of_mm_per_inch = 254.0;
constexpr double text_padding = 3;  // grid pixels between a cell's left edge and its text
// A block scaled to fill a page exactly must still fit it after rounding, in device units.
constexpr double fit_slack = 1e-6;

// The grid's cell font at a font height (0: the default) and style, scaled onto the device: the
// face is the application's, as on screen, and so is the size that fits the height's character
// cell. The size follows the plan's scale in the device's own resolution, so that the preview,
// which draws a plan scaled to its zoom on an unscaled painter, shows the printed page's
// glyphs in proportion at any zoom.
QFont device_font(const QPaintDevice& device, double scale, int32_t height, int32_t style) {
  QFont font = QApplication::font();
  apply_grid_font_style(font, style);
  const double pixels =
      grid_font_pixel_size(height > 0 ? height : grid_default_font_height) * scale;
  font.setPointSizeF(std::max(0.5, pixels * 72.0 / device.logicalDpiY()));
  return font;
}

QFont footer_font(const QPaintDevice& device, double scale) {
  return device_font(device, scale, 0, 1);
}

int64_t pages_drawn = 0;

std::vector<double> column_edges(const grid& g) {
  const int32_t columns = grid_prop_column_count(g);
  std::vector<double> edges(static_cast<size_t>(columns) + 1, 0);
  for (int32_t c = 0; c < columns; ++c) edges[c + 1] = edges[c] + grid_column_width(g, c);
  return edges;
}

// The height in grid pixels of count rows from first on, as far as the grid goes.
double rows_height(const grid& g, int32_t first, int32_t count) {
  const int32_t end = std::min(grid_prop_row_count(g), first + count);
  double height = 0;
  for (int32_t r = first; r < end; ++r) height += grid_row_height(g, r);
  return height;
}

double tallest_block(const grid& g, int32_t rows) {
  double tallest = 0;
  for (int32_t first = 0; rows > 0 && first < grid_prop_row_count(g); first += rows)
    tallest = std::max(tallest, rows_height(g, first, rows));
  return tallest;
}

// Where one page's rows and columns lie, in the plan's units.
struct page_geometry {
  int32_t first = 0, end = 0;    // the page's grid rows, end excluded
  std::vector<double> column_x;  // every column's left edge, then the table's right edge
  std::vector<double> row_top;   // every row's top from first on, then the last row's bottom
  double scale = 1;
  int32_t column_count() const { return static_cast<int32_t>(column_x.size()) - 1; }
};

page_geometry measure_page(const grid& g, const grid_page_plan& plan, int32_t page) {
  page_geometry geometry;
  geometry.first = plan.first_rows[page];
  geometry.end = page + 1 < plan.page_count() ? plan.first_rows[page + 1] : plan.row_count;
  geometry.scale = plan.scale;
  for (const double edge : column_edges(g))
    geometry.column_x.push_back(plan.left + edge * plan.scale);
  geometry.row_top.assign(static_cast<size_t>(geometry.end - geometry.first) + 1, plan.table_top);
  for (int32_t r = geometry.first; r < geometry.end; ++r)
    geometry.row_top[r - geometry.first + 1] =
        geometry.row_top[r - geometry.first] + grid_row_height(g, r) * plan.scale;
  return geometry;
}

// A cell as drawn on a page: a merged cell is one, with its first cell's content.
struct page_cell {
  const grid_cell* cell;
  QRectF box;
};

// The page's cells in rows, left to right. A merged cell is drawn once, from its first cell;
// on a later page the rest of it starts over.
std::vector<page_cell> page_cells(const grid& g, const page_geometry& geometry) {
  const int32_t first = geometry.first, end = geometry.end, columns = geometry.column_count();
  std::vector<page_cell> cells;
  for (int32_t r = first; r < end; ++r) {
    for (int32_t c = 0; c < columns; ++c) {
      int32_t source_row = r, last_row = r, last_column = c;
      if (const grid_range* merged = grid_merged_range_at(g, r, c)) {
        const int32_t top_here = std::max(merged->first_row, first);
        if (r != top_here || c != merged->first_column) continue;
        source_row = merged->first_row;
        last_row = std::min(merged->last_row, end - 1);
        last_column = std::min(merged->last_column, columns - 1);
      }
      cells.push_back({&grid_cell_at(g, source_row, c),
                       QRectF(QPointF(geometry.column_x[c], geometry.row_top[r - first]),
                              QPointF(geometry.column_x[last_column + 1],
                                      geometry.row_top[last_row - first + 1]))});
      c = last_column;
    }
  }
  return cells;
}

// The cell fonts of one page, each height and style made once.
class page_fonts {
 public:
  page_fonts(const QPaintDevice& device, double scale) : device_(device), scale_(scale) {}

  const QFont& at(int32_t height, int32_t style) {
    for (const auto& [made, font] : fonts_)
      if (made.height == height && made.style == style) return font;
    fonts_.emplace_back(key{height, style}, device_font(device_, scale_, height, style));
    return fonts_.back().second;
  }

 private:
  struct key {
    int32_t height, style;
  };
  const QPaintDevice& device_;
  double scale_;
  std::vector<std::pair<key, QFont>> fonts_;
};

// Every cell's background and text.
void draw_cells(QPainter& painter, const std::vector<page_cell>& cells, double scale) {
  page_fonts fonts(*painter.device(), scale);
  for (const auto& [cell, box] : cells) {
    if (cell->back_colour != grid_default_back_colour)
      painter.fillRect(box, grid_colour(cell->back_colour));
    if (cell->text.empty()) continue;
    const QString text =
        QString::fromUtf8(cell->text.data(), static_cast<qsizetype>(cell->text.size()));
    // A little room at the side a text leans on; a centred text may use the whole width.
    const QRectF text_box = cell->alignment == grid_align_centre
                                ? box
                                : box.adjusted(text_padding * scale, 0, -text_padding * scale, 0);
    painter.setFont(grid_fitting_font(fonts.at(cell->font_height, cell->font_style), text,
                                      text_box.width(), painter.device()));
    painter.setPen(grid_colour(cell->text_colour));
    painter.drawText(
        text_box,
        Qt::TextSingleLine | Qt::AlignVCenter | grid_horizontal_alignment(cell->alignment), text);
  }
}

// The table's top and left edge, then every cell's right and bottom edge, one grid pixel wide.
void draw_grid_lines(QPainter& painter, const std::vector<page_cell>& cells,
                     const page_geometry& geometry) {
  std::vector<QLineF> lines;
  if (geometry.end > geometry.first && geometry.column_count() > 0) {
    const double left = geometry.column_x.front(), right = geometry.column_x.back();
    const double top = geometry.row_top.front(), bottom = geometry.row_top.back();
    lines.emplace_back(left, top, right, top);
    lines.emplace_back(left, top, left, bottom);
  }
  for (const page_cell& cell : cells) {
    lines.emplace_back(cell.box.topRight(), cell.box.bottomRight());
    lines.emplace_back(cell.box.bottomLeft(), cell.box.bottomRight());
  }
  QPen pen(Qt::black);
  pen.setWidthF(geometry.scale);
  painter.setPen(pen);
  painter.drawLines(lines.data(), static_cast<int>(lines.size()));
}

// "第 1 页 / 共 3 页" centred in the footer's band across the paper.
void draw_footer(QPainter& painter, const grid_page_plan& plan, int32_t page) {
  painter.setFont(footer_font(*painter.device(), plan.scale));
  painter.setPen(Qt::black);
  painter.drawText(QRectF(0, plan.footer_top, plan.paper_width, plan.footer_height),
                   Qt::AlignHCenter | Qt::AlignVCenter | Qt::TextSingleLine,
                   QStringLiteral("第 %1 页 / 共 %2 页").arg(page + 1).arg(plan.page_count()));
}

}  // namespace

print_margins& process_print_margins() {
  static print_margins margins;
  return margins;
}

void prepare_printer(QPrinter& printer) {
  printer.setFullPage(true);
  printer.setPageMargins(QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter);
}

grid_page_plan plan_grid_pages(const grid& g, const QPrinter& printer, const print_margins& m,
                               int32_t rows_kept_together) {
  grid_page_plan plan;
  const QRectF paper = printer.paperRect(QPrinter::DevicePixel);
  const double unit = printer.resolution() / tenths_of_mm_per_inch;  // device units per 0.1 mm
  const double width_room = std::max(1.0, paper.width() - (m.left + m.right) * unit);
  const double grid_width = column_edges(g).back();
  const double width_scale = grid_width > 0 ? width_room / grid_width : 1;
  plan.paper_width = paper.width();
  plan.table_top = (m.top + m.header + m.heading_gap) * unit;
  // The footer is set at the table's scale, so its height shrinks with the table's.
  const double footer_per_scale =
      QFontMetricsF(footer_font(printer, width_scale), const_cast<QPrinter*>(&printer)).height() /
      width_scale;
  const double below_table = paper.height() - (m.bottom + m.footer) * unit - plan.table_top;

  plan.scale = width_scale;
  const double tallest = tallest_block(g, rows_kept_together);
  if (tallest > 0) {
    // The tallest block and the footer share what is below the table's top.
    const double height_scale = below_table / (tallest + footer_per_scale);
    if (height_scale > 0) plan.scale = std::min(width_scale, height_scale);
  }
  plan.left = m.left * unit + (width_room - grid_width * plan.scale) / 2;
  plan.footer_height = footer_per_scale * plan.scale;
  plan.footer_top = paper.height() - m.bottom * unit - plan.footer_height;
  const double room = plan.footer_top - m.footer * unit - plan.table_top + fit_slack;

  plan.row_count = grid_prop_row_count(g);
  plan.first_rows.push_back(0);
  double used = 0;
  for (int32_t r = 0; r < plan.row_count; ++r) {
    const double height = grid_row_height(g, r) * plan.scale;
    double needed = height;
    if (rows_kept_together > 0 && r % rows_kept_together == 0) {
      // A block taller than a page can only break by its rows.
      const double block = rows_height(g, r, rows_kept_together) * plan.scale;
      if (block <= room) needed = block;
    }
    // A row that does not fit starts the next page; a row taller than a page gets one alone.
    if (used > 0 && used + needed > room) {
      plan.first_rows.push_back(r);
      used = 0;
    }
    used += height;
  }
  return plan;
}

bool margins_leave_room(const grid& g, const QPrinter& printer, const print_margins& m) {
  const QRectF paper = printer.paperRect(QPrinter::DevicePixel);
  const double unit = printer.resolution() / tenths_of_mm_per_inch;
  if (paper.width() - (m.left + m.right) * unit <= 0) return false;
  // At the scale of the table's width: rows kept together may shrink further to share a page.
  const grid_page_plan plan = plan_grid_pages(g, printer, m);
  const double room = plan.footer_top - m.footer * unit - plan.table_top;
  if (room <= 0) return false;
  double tallest_row = 0;
  for (int32_t r = 0; r < plan.row_count; ++r)
    tallest_row = std::max(tallest_row, static_cast<double>(grid_row_height(g, r)));
  return tallest_row * plan.scale <= room + fit_slack;
}

grid_page_plan scaled_plan(grid_page_plan plan, double factor) {
  for (double* length : {&plan.scale, &plan.left, &plan.table_top, &plan.footer_top,
                         &plan.footer_height, &plan.paper_width})
    *length *= factor;
  return plan;
}

int64_t grid_pages_drawn() {
  return pages_drawn;
}

void render_grid_page(QPainter& painter, const grid& g, const grid_page_plan& plan, int32_t page) {
  ++pages_drawn;
  const page_geometry geometry = measure_page(g, plan, page);
  const std::vector<page_cell> cells = page_cells(g, geometry);
  draw_cells(painter, cells, plan.scale);
  draw_grid_lines(painter, cells, geometry);
  draw_footer(painter, plan, page);
}

render_result render_grid(QPrinter& printer, const grid& g, int32_t rows_kept_together,
                          const page_progress& progress) {
  prepare_printer(printer);
  const grid_page_plan plan =
      plan_grid_pages(g, printer, process_print_margins(), rows_kept_together);
  QPainter painter;
  if (!painter.begin(&printer)) return render_result::no_device;
  for (int32_t page = 0; page < plan.page_count(); ++page) {
    if (progress && !progress(page, plan.page_count())) {
      painter.end();
      return render_result::stopped;
    }
    if (page > 0 && !printer.newPage()) {
      printer.abort();
      return render_result::page_failed;
    }
    render_grid_page(painter, g, plan, page);
  }
  painter.end();
  return render_result::done;
}
