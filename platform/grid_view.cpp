/*
 * Shows a grid in a QTableView through a table model that reads the cells straight from the grid
 * and keeps only the row and column counts of its own. A change in the grid queues a refresh,
 * which does nothing unless change_pending is set and clears it before working. The refresh then
 * either resets the model and rebuilds the merged spans or reports all cells as changed, and
 * afterwards matches the section sizes. Models enter themselves in a shared list so that
 * refresh_grid_views can run the same refresh without waiting for the event loop.
 */
#include "platform/grid_view.h"

#include <QAbstractTableModel>
#include <QApplication>
#include <QBrush>
#include <QColor>
#include <QFont>
#include <QFontMetrics>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QPalette>
#include <QStyleOptionViewItem>
#include <QStyledItemDelegate>
#include <QTableView>
#include <algorithm>
#include <map>
#include <vector>

#include "platform/grid.h"

namespace {

// The current cell is shown by its selection; the style's own focus shading would cover
// the cell's background colour.
class cell_delegate : public QStyledItemDelegate {
 public:
  using QStyledItemDelegate::QStyledItemDelegate;

 protected:
  void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override {
    QStyledItemDelegate::initStyleOption(option, index);
    option->state &= ~QStyle::State_HasFocus;
  }
};

class grid_table_model;
// Plain pointers, not owned: the constructor adds a model and the destructor takes it out, so none
// outlives its model.
std::vector<grid_table_model*>& live_models() {
  static std::vector<grid_table_model*> models;
  return models;
}

class grid_table_model : public QAbstractTableModel {
 public:
  grid_table_model(grid& g, QTableView* view) : QAbstractTableModel(view), grid_(g), view_(view) {
    live_models().push_back(this);
    // However many calls a burst queues, the first to run does the work and clears change_pending;
    // the others return until it is set again. With this as context, Qt drops calls still queued
    // when the model is destroyed.
    grid_.changed = [this] {
      QMetaObject::invokeMethod(
          this, [this] { refresh(); }, Qt::QueuedConnection);
    };
  }

  // The callback captures this, so it must go with the model. The grid is written to here and
  // therefore has to outlive its view.
  ~grid_table_model() override {
    grid_.changed = nullptr;
    auto& models = live_models();
    models.erase(std::remove(models.begin(), models.end(), this), models.end());
  }

  // The counts the view was last told, so that it never reads past them.
  int rowCount(const QModelIndex& parent) const override { return parent.isValid() ? 0 : rows_; }
  int columnCount(const QModelIndex& parent) const override {
    return parent.isValid() ? 0 : columns_;
  }

  QVariant data(const QModelIndex& index, int role) const override {
    // Checked against the grid, not rows_ and columns_: until the queued refresh runs, the view
    // may still ask for rows that are gone. With rows_ at 10 and the grid cut to 4, row 7 gives an
    // empty value.
    if (!index.isValid() || index.row() >= grid_.rows || index.column() >= grid_.columns) return {};
    const grid_cell& cell = grid_cell_at(grid_, index.row(), index.column());
    switch (role) {
      case Qt::DisplayRole:
      case Qt::EditRole:
        return QString::fromStdString(cell.text);
      case Qt::BackgroundRole:
        return QBrush(grid_colour(cell.back_colour));
      case Qt::ForegroundRole:
        return QBrush(grid_colour(cell.text_colour));
      case Qt::FontRole:
        return cell_font(cell);
      case Qt::TextAlignmentRole:
        return static_cast<int>(grid_horizontal_alignment(cell.alignment) | Qt::AlignVCenter);
      default:
        return {};
    }
  }

  Qt::ItemFlags flags(const QModelIndex& index) const override {
    if (!index.isValid()) return Qt::NoItemFlags;
    Qt::ItemFlags result = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    if (!grid_cell_at(grid_, index.row(), index.column()).read_only) result |= Qt::ItemIsEditable;
    return result;
  }

  bool setData(const QModelIndex& index, const QVariant& value, int role) override {
    if (role != Qt::EditRole || !index.isValid()) return false;
    // Tested here as well as in flags, since setData can be called without asking for the flags
    // first.
    if (grid_cell_at(grid_, index.row(), index.column()).read_only) return false;
    grid_set_cell_content(grid_, index.row(), index.column(), 1, value.toString().toStdString());
    return true;
  }

  void refresh() {
    if (!grid_.change_pending) return;
    grid_.change_pending = false;
    if (grid_.shape_revision != seen_shape_ || rows_ != grid_.rows || columns_ != grid_.columns) {
      // The counts may change only between these two calls; otherwise the view would meet a
      // rowCount it was not told of.
      beginResetModel();
      rows_ = grid_.rows;
      columns_ = grid_.columns;
      endResetModel();
      view_->selectionModel()->clear();
      view_->clearSpans();
      // Spans belong to the view and not to the model, so they are cleared and set anew. The
      // ranges include their last row and column: rows 2 to 4 span 4 - 2 + 1 = 3.
      for (const grid_range& m : grid_.merges) {
        view_->setSpan(m.first_row, m.first_column, m.last_row - m.first_row + 1,
                       m.last_column - m.first_column + 1);
      }
      seen_shape_ = grid_.shape_revision;
    } else if (rows_ > 0 && columns_ > 0) {
      // The same shape needs no reset, so selection and spans stay. An empty grid has no valid
      // index to report.
      emit dataChanged(index(0, 0), index(rows_ - 1, columns_ - 1));
    }
    // Only sizes that differ are set: most rows keep the header's default size.
    QHeaderView* across = view_->horizontalHeader();
    // Sizes are compared after either branch, so a new width needs no new shape revision. The grid
    // must hold a width for each column and a height for each row.
    for (int c = 0; c < columns_; ++c) {
      if (across->sectionSize(c) != grid_.column_widths[c])
        across->resizeSection(c, grid_.column_widths[c]);
    }
    QHeaderView* down = view_->verticalHeader();
    for (int r = 0; r < rows_; ++r) {
      if (down->sectionSize(r) != grid_.row_heights[r])
        down->resizeSection(r, grid_.row_heights[r]);
    }
  }

 private:
  // The face stays the grid's; the height is that of the character cell.
  QFont cell_font(const grid_cell& cell) const {
    QFont font = view_->font();
    // A height of zero or less stands for the grid's default height.
    font.setPixelSize(
        grid_font_pixel_size(cell.font_height > 0 ? cell.font_height : grid_default_font_height));
    apply_grid_font_style(font, cell.font_style);
    return font;
  }

  grid& grid_;
  // Also the model's parent, which deletes it while the view itself is being destroyed; the
  // destructor must not use it.
  QTableView* view_;
  int rows_ = 0;
  int columns_ = 0;
  // Differs from revision 0, so the first refresh of an empty grid takes the reset branch too.
  uint64_t seen_shape_ = ~uint64_t{0};
};

}  // namespace

// Red is the lowest byte: 0xF2DFCD gives red 0xCD, green 0xDF, blue 0xF2. The top byte is ignored.
QColor grid_colour(uint32_t bgr) {
  return QColor(static_cast<int>(bgr & 0xFF), static_cast<int>((bgr >> 8) & 0xFF),
                static_cast<int>((bgr >> 16) & 0xFF));
}

Qt::Alignment grid_horizontal_alignment(int32_t alignment) {
  switch (alignment) {
    case 2:
      return Qt::AlignHCenter;
    case 3:
      return Qt::AlignRight;
    default:
      return Qt::AlignLeft;
  }
}

// One bit for each style, so 5 is bold and underlined. Clear bits switch a style off, whatever the
// font had before.
void apply_grid_font_style(QFont& font, int32_t style) {
  font.setBold((style & 1) != 0);
  font.setItalic((style & 2) != 0);
  font.setUnderline((style & 4) != 0);
  font.setStrikeOut((style & 8) != 0);
}

// Tries sizes downward from font_height until the font's full height fits, and remembers the
// answer because cells ask for it at each drawing. If sizes 16, 15 and 14 measured 19, 18 and 16
// pixels, a height of 16 would give 14. Size 1 is taken unmeasured, also for zero or negative
// heights.
int grid_font_pixel_size(int32_t font_height) {
  static std::map<int32_t, int> sizes;
  auto found = sizes.find(font_height);
  if (found != sizes.end()) return found->second;
  QFont font = QApplication::font();
  int size = std::max(font_height, 1);
  for (; size > 1; --size) {
    font.setPixelSize(size);
    if (QFontMetrics(font).height() <= font_height) break;
  }
  sizes.emplace(font_height, size);
  return size;
}

QWidget* create_grid_view(grid& g, QWidget* parent) {
  auto* view = new QTableView(parent);
  // No fixed rows or columns: the headers only carry the sizes.
  view->horizontalHeader()->hide();
  view->verticalHeader()->hide();
  view->horizontalHeader()->setMinimumSectionSize(1);
  view->verticalHeader()->setMinimumSectionSize(1);
  view->horizontalHeader()->setDefaultSectionSize(grid_default_column_width);
  view->verticalHeader()->setDefaultSectionSize(grid_default_row_height);
  // Fixed stops resizing by the user; resizeSection, which refresh calls, still works.
  view->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
  view->horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
  view->setFrameShape(QFrame::Panel);
  view->setFrameShadow(QFrame::Sunken);
  view->setLineWidth(2);
  view->setShowGrid(true);
  view->setGridStyle(Qt::SolidLine);
  QPalette palette = view->palette();
  palette.setColor(QPalette::Base, Qt::white);
  palette.setColor(QPalette::Highlight, QColor(0xCD, 0xDF, 0xF2));
  palette.setColor(QPalette::HighlightedText, Qt::black);
  view->setPalette(palette);
  view->setStyleSheet(QStringLiteral("QTableView { gridline-color: black; }"));
  view->setTextElideMode(Qt::ElideNone);
  view->setWordWrap(false);
  view->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
  view->setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
  view->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::SelectedClicked |
                        QAbstractItemView::EditKeyPressed | QAbstractItemView::AnyKeyPressed);
  view->setItemDelegate(new cell_delegate(view));
  auto* model = new grid_table_model(g, view);
  view->setModel(model);
  // refresh returns at once without this flag. It also uses the view's selection model, which
  // exists only after setModel.
  g.change_pending = true;
  model->refresh();
  return view;
}

void refresh_grid_views() {
  // No view may be created or destroyed during this loop, since that changes the list being
  // walked.
  for (grid_table_model* model : live_models()) model->refresh();
}
