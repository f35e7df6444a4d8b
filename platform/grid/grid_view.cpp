#include "platform/grid/grid_view.h"

#include <QAbstractTableModel>
#include <QApplication>
#include <QBrush>
#include <QColor>
#include <QFont>
#include <QHashFunctions>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QPalette>
#include <QRegion>
#include <QStyleOptionViewItem>
#include <QStyledItemDelegate>
#include <QTableView>
#include <algorithm>
#include <optional>
#include <unordered_map>
#include <vector>

#include "platform/grid/grid.h"
#include "platform/grid/grid_style.h"

namespace {

// A cell keeps its own background and text colours when it is current or selected, since
// they carry the grading: the current cell gets a frame, the rest of a selection a tint.
// Texts too wide for their cells are drawn at the size that fits.
class cell_delegate : public QStyledItemDelegate {
 public:
  explicit cell_delegate(QTableView* view) : QStyledItemDelegate(view), view_(view) {}

  void paint(QPainter* painter, const QStyleOptionViewItem& option,
             const QModelIndex& index) const override {
    QStyleOptionViewItem cell = option;
    initStyleOption(&cell, index);
    const bool current = index == view_->currentIndex();
    if ((cell.state & QStyle::State_Selected) != 0 && !current)
      cell.backgroundBrush = selection_tint(cell.backgroundBrush.color());
    cell.state &= ~(QStyle::State_Selected | QStyle::State_HasFocus);
    QStyle* style = view_->style();
    fit(cell, style);
    style->drawControl(QStyle::CE_ItemViewItem, &cell, painter, view_);
    if (current) draw_frame(*painter, cell.rect);
  }

 private:
  struct fit_key {
    QString text;
    int pixel_size, room;
    bool bold, italic;
    bool operator==(const fit_key&) const = default;
  };
  struct fit_key_hash {
    size_t operator()(const fit_key& k) const {
      return qHashMulti(0, k.text, k.pixel_size, k.room, k.bold, k.italic);
    }
  };

  // Scrolling draws the same texts over and over, and measuring one lays it out: the sizes
  // found are kept for the texts on screen. Every cell has the view's face, so the key
  // leaves it out.
  void fit(QStyleOptionViewItem& cell, const QStyle* style) const {
    if (style != margin_style_) {
      // The style lays a cell's text out this far inside the cell on either side.
      margin_ = style->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, view_) + 1;
      margin_style_ = style;
      fitted_sizes_.clear();
    }
    const int room = cell.rect.width() - 2 * margin_;
    fit_key key{cell.text, cell.font.pixelSize(), room, cell.font.bold(), cell.font.italic()};
    auto found = fitted_sizes_.find(key);
    if (found == fitted_sizes_.end()) {
      constexpr size_t kept = 4096;  // many screens' worth
      if (fitted_sizes_.size() >= kept) fitted_sizes_.clear();
      const int size = grid_fitting_font(cell.font, cell.text, room).pixelSize();
      found = fitted_sizes_.emplace(std::move(key), size).first;
    }
    if (found->second != cell.font.pixelSize()) cell.font.setPixelSize(found->second);
  }

  // Tab pressed while an answer is typed takes the answer, then moves as it does between
  // cells, so that Ctrl+Tab and the ends of the sheet leave the grid from the editor too.
  bool eventFilter(QObject* object, QEvent* event) override {
    auto* editor = qobject_cast<QWidget*>(object);
    if (editor != nullptr && event->type() == QEvent::KeyPress) {
      const auto* key = static_cast<const QKeyEvent*>(event);
      if (key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab) {
        QKeyEvent again(QEvent::KeyPress, key->key(), key->modifiers(), key->text());
        emit commitData(editor);
        emit closeEditor(editor, QAbstractItemDelegate::NoHint);
        QCoreApplication::sendEvent(view_, &again);
        return true;
      }
    }
    return QStyledItemDelegate::eventFilter(object, event);
  }

  static QColor selection_tint(const QColor& own) {
    // A quarter of the selection blue: white turns the usual light blue, red stays red.
    constexpr double share = 0.25;
    const QColor blue(0x3C, 0x7F, 0xC4);
    const auto mix = [](int a, int b) { return static_cast<int>(a * (1 - share) + b * share); };
    return QColor(mix(own.red(), blue.red()), mix(own.green(), blue.green()),
                  mix(own.blue(), blue.blue()));
  }

  static void draw_frame(QPainter& painter, const QRect& r) {
    constexpr int width = 2;
    const QColor frame(0x1F, 0x4E, 0x9A);
    painter.fillRect(r.x(), r.y(), r.width(), width, frame);
    painter.fillRect(r.x(), r.bottom() - width + 1, r.width(), width, frame);
    painter.fillRect(r.x(), r.y(), width, r.height(), frame);
    painter.fillRect(r.right() - width + 1, r.y(), width, r.height(), frame);
  }

  QTableView* view_;
  mutable const QStyle* margin_style_ = nullptr;
  mutable int margin_ = 0;
  mutable std::unordered_map<fit_key, int, fit_key_hash> fitted_sizes_;
};

class grid_table_model;
std::vector<grid_table_model*>& live_models() {
  static std::vector<grid_table_model*> models;
  return models;
}

class grid_table_model : public QAbstractTableModel {
 public:
  grid_table_model(grid& g, QTableView* view) : QAbstractTableModel(view), grid_(g), view_(view) {
    live_models().push_back(this);
    grid_.changed = [this] {
      QMetaObject::invokeMethod(
          this, [this] { refresh(); }, Qt::QueuedConnection);
    };
  }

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
    if (grid_cell_at(grid_, index.row(), index.column()).read_only) return false;
    grid_set_cell_content(grid_, index.row(), index.column(), grid_text_cell,
                          value.toString().toStdString());
    return true;
  }

  const std::vector<grid_range>& spans() const { return spans_; }
  const grid& source() const { return grid_; }

  void refresh() {
    if (!grid_.change_pending) return;
    grid_.change_pending = false;
    if (grid_.shape_revision != seen_shape_ || rows_ != grid_.rows || columns_ != grid_.columns) {
      beginResetModel();
      rows_ = grid_.rows;
      columns_ = grid_.columns;
      endResetModel();
      view_->selectionModel()->clear();
      view_->clearSpans();
      spans_ = grid_.merges;
      for (const grid_range& m : grid_.merges) {
        view_->setSpan(m.first_row, m.first_column, m.last_row - m.first_row + 1,
                       m.last_column - m.first_column + 1);
      }
      seen_shape_ = grid_.shape_revision;
    } else if (rows_ > 0 && columns_ > 0) {
      emit dataChanged(index(0, 0), index(rows_ - 1, columns_ - 1));
    }
    // Only sizes that differ are set: most rows keep the header's default size.
    QHeaderView* across = view_->horizontalHeader();
    for (int c = 0; c < columns_; ++c) {
      if (across->sectionSize(c) != grid_.column_widths[c])
        across->resizeSection(c, grid_.column_widths[c]);
    }
    QHeaderView* down = view_->verticalHeader();
    for (int r = 0; r < rows_; ++r) {
      if (down->sectionSize(r) != grid_.row_heights[r])
        down->resizeSection(r, grid_.row_heights[r]);
    }
    // Once the rows have their heights, so that the top is where the new sheet begins.
    if (grid_.clear_revision != seen_clear_) {
      seen_clear_ = grid_.clear_revision;
      view_->scrollToTop();
    }
  }

 private:
  // The face stays the grid's; the height is that of the character cell.
  QFont cell_font(const grid_cell& cell) const {
    QFont font = view_->font();
    font.setPixelSize(
        grid_font_pixel_size(cell.font_height > 0 ? cell.font_height : grid_default_font_height));
    apply_grid_font_style(font, cell.font_style);
    return font;
  }

  grid& grid_;
  QTableView* view_;
  int rows_ = 0;
  int columns_ = 0;
  std::vector<grid_range> spans_;  // the merged ranges the view was given
  uint64_t seen_shape_ = ~uint64_t{0};
  uint64_t seen_clear_ = 0;
};

// With its headers hidden, the table view leaves the top and left edge of a merged cell
// unclipped for grid lines of its own, and so the column lines drawn across the view show as
// stubs there. Those edges are drawn again as the cell draws them.
class grid_table_view : public QTableView {
 public:
  using QTableView::QTableView;

  grid_table_model* grid_model = nullptr;

 protected:
  // As in a spreadsheet, Tab and Shift+Tab go from one of the grid's tab stops to the next
  // (past the last and before the first they leave the grid), and Ctrl+Tab and Ctrl+Shift+Tab
  // leave it at once. A grid with no current cell starts at its first tab stop.
  QModelIndex moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers) override {
    if (action != MoveNext && action != MovePrevious)
      return QTableView::moveCursor(action, modifiers);
    if (grid_model == nullptr) return {};
    const grid& g = grid_model->source();
    const bool forward = action == MoveNext;
    const QModelIndex current = currentIndex();
    const grid_position from = current.isValid() ? grid_position{current.row(), current.column()}
                               : forward         ? grid_position{-1, 0}
                                                 : grid_position{g.rows, 0};
    const std::optional<grid_position> to = grid_tab_stop_from(g, from, forward);
    if (to) return model()->index(to->row, to->column);
    // A grid without tab stops still gets a current cell when it takes the focus.
    return current.isValid() ? QModelIndex() : QTableView::moveCursor(action, modifiers);
  }

  void keyPressEvent(QKeyEvent* event) override {
    const bool tab = event->key() == Qt::Key_Tab || event->key() == Qt::Key_Backtab;
    if (tab && event->modifiers().testFlag(Qt::ControlModifier)) {
      QWidget::focusNextPrevChild(event->key() == Qt::Key_Tab &&
                                  !event->modifiers().testFlag(Qt::ShiftModifier));
      return;
    }
    // As in a spreadsheet, Delete and BackSpace empty the current cell when it is typeable;
    // in its editor they erase characters.
    const Qt::KeyboardModifiers others = event->modifiers() & ~Qt::KeypadModifier;
    const bool erase = event->key() == Qt::Key_Delete || event->key() == Qt::Key_Backspace;
    if (erase && others == Qt::NoModifier && state() != EditingState) {
      const QModelIndex current = currentIndex();
      if (current.isValid() && model()->flags(current).testFlag(Qt::ItemIsEditable))
        model()->setData(current, QString(), Qt::EditRole);
      return;
    }
    QTableView::keyPressEvent(event);
  }

  void paintEvent(QPaintEvent* event) override {
    QTableView::paintEvent(event);
    const grid_table_model* model = grid_model;
    if (model == nullptr || model->spans().empty() || !showGrid()) return;
    const QRect area = viewport()->rect();
    const int top = rowAt(area.top()) < 0 ? 0 : rowAt(area.top());
    const int bottom = rowAt(area.bottom()) < 0 ? model->rowCount({}) - 1 : rowAt(area.bottom());
    QPainter painter(viewport());
    for (const grid_range& span : model->spans()) {
      if (span.last_row < top || span.first_row > bottom) continue;
      const QModelIndex index = model->index(span.first_row, span.first_column);
      const QRect cell = visualRect(index);
      if (!cell.intersects(area)) continue;
      QRegion edges(cell.left(), cell.top(), cell.width(), 1);
      edges += QRect(cell.left(), cell.top(), 1, cell.height());
      painter.setClipRegion(edges.intersected(event->region()));
      QStyleOptionViewItem option;
      initViewItemOption(&option);
      option.rect = cell;
      if (selectionModel()->isSelected(index)) option.state |= QStyle::State_Selected;
      if (index == currentIndex() && hasFocus()) option.state |= QStyle::State_HasFocus;
      itemDelegateForIndex(index)->paint(&painter, option, index);
    }
  }
};

}  // namespace

QWidget* create_grid_view(grid& g, QWidget* parent) {
  auto* view = new grid_table_view(parent);
  // No fixed rows or columns: the headers only carry the sizes.
  view->horizontalHeader()->hide();
  view->verticalHeader()->hide();
  view->horizontalHeader()->setMinimumSectionSize(1);
  view->verticalHeader()->setMinimumSectionSize(1);
  view->horizontalHeader()->setDefaultSectionSize(grid_default_column_width);
  view->verticalHeader()->setDefaultSectionSize(grid_default_row_height);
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
  view->grid_model = model;
  g.change_pending = true;
  model->refresh();
  return view;
}

void refresh_grid_views() {
  for (grid_table_model* model : live_models()) model->refresh();
}
