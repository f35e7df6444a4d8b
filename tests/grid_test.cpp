// The grid's view and page, read back as pixels and as PDF text: grading colours on the
// current cell, and texts drawn small enough to fit their cells. The edit box's room for its
// digits.
#include "platform/grid/grid_view.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QFontMetricsF>
#include <QImage>
#include <QPrinter>
#include <QProcess>
#include <QRegularExpression>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <array>
#include <optional>
#include <string>

#include "platform/grid/grid.h"
#include "platform/grid/grid_style.h"
#include "platform/print/grid_page_renderer.h"
#include "platform/ui/controls.h"
#include "platform/ui/visual_style.h"

namespace {

// The window's look, as the application starts it (the test's main set the window's font).
class OnScreen : public testing::Test {
 protected:
  static void SetUpTestSuite() { apply_visual_style(visual_style_standard); }
};

// The columns of the sheet's first question group and a row of its height.
void sheet_columns(grid& g) {
  const int32_t widths[] = {40, 150, 50, 40, 150, 50, 40, 150, 50};
  for (int32_t c = 0; c < 9; ++c) grid_set_column_width(g, c, widths[c]);
}

struct shown_grid {
  QWidget top;
  QTableView* view = nullptr;
  explicit shown_grid(grid& g) {
    top.resize(744, 528);
    view = qobject_cast<QTableView*>(create_grid_view(g, &top));
    view->resize(744, 528);
    top.show();
    refresh_grid_views();
  }
  QModelIndex at(int32_t row, int32_t column) const { return view->model()->index(row, column); }
  // The cell as drawn, its grid lines left out.
  QImage cell_image(int32_t row, int32_t column) const {
    const QImage whole = view->viewport()->grab().toImage();
    return whole.copy(view->visualRect(at(row, column)).adjusted(0, 0, -1, -1));
  }
};

int32_t count_pixels(const QImage& image, bool (*wanted)(QColor)) {
  int32_t n = 0;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x) n += wanted(image.pixelColor(x, y)) ? 1 : 0;
  return n;
}

bool pure_red(QColor c) {
  return c.red() == 255 && c.green() == 0 && c.blue() == 0;
}
bool reddish(QColor c) {
  return c.red() > 180 && c.green() < 130 && c.blue() < 130;
}
bool bluish(QColor c) {
  return c.blue() > 150 && c.red() < 110 && c.green() < 110;
}
bool dark(QColor c) {
  return qGray(c.rgb()) < 128;
}

TEST_F(OnScreen, GradingColoursShowOnTheCurrentAndSelectedCells) {
  // A wrong answer graded red, and a shown answer in blue on white, each current or only
  // selected.
  const struct {
    const char* name;
    uint32_t back, text_colour;
    bool current;
    bool (*wanted)(QColor);
    int32_t at_least;  // of the cell's pixels
  } cases[] = {
      {"graded wrong, current and selected", 0x000000FF, 0x00000000, true, pure_red, 600},
      {"graded wrong, selected", 0x000000FF, 0x00000000, false, reddish, 600},
      {"shown answer, current and selected", 0x00FFFFFF, 0x00FF0000, true, bluish, 8},
      {"shown answer, selected", 0x00FFFFFF, 0x00FF0000, false, bluish, 8},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    grid g;
    sheet_columns(g);
    grid_set_cell_content(g, 2, 2, grid_text_cell, "8");
    grid_set_range_back_colour(g, {2, 2, 2, 2}, c.back);
    grid_set_range_text_colour(g, {2, 2, 2, 2}, c.text_colour);
    shown_grid shown(g);
    QItemSelectionModel* selection = shown.view->selectionModel();
    if (c.current) {
      shown.view->setCurrentIndex(shown.at(2, 2));
    } else {
      selection->setCurrentIndex(shown.at(5, 5), QItemSelectionModel::NoUpdate);
      selection->select(QItemSelection(shown.at(1, 1), shown.at(3, 3)),
                        QItemSelectionModel::ClearAndSelect);
    }
    ASSERT_TRUE(selection->isSelected(shown.at(2, 2)));
    EXPECT_GE(count_pixels(shown.cell_image(2, 2), c.wanted), c.at_least);
  }
}

TEST_F(OnScreen, TheCurrentCellAndTheSelectionStayVisible) {
  grid g;
  sheet_columns(g);
  shown_grid shown(g);
  const QImage plain = shown.cell_image(4, 4);
  shown.view->setCurrentIndex(shown.at(2, 2));
  shown.view->selectionModel()->select(QItemSelection(shown.at(2, 2), shown.at(3, 4)),
                                       QItemSelectionModel::Select);
  // The current cell is framed; the rest of a selection differs from an unselected cell.
  const QImage current = shown.cell_image(2, 2);
  EXPECT_TRUE(dark(current.pixelColor(0, current.height() / 2)));
  EXPECT_TRUE(dark(current.pixelColor(current.width() / 2, 0)));
  EXPECT_NE(shown.cell_image(3, 4), plain);
  EXPECT_EQ(shown.cell_image(5, 4), plain);
}

// A cleared grid is a new sheet: its view goes back to the first row. Other changes, such as
// the answers written into the cells, keep the rows the user scrolled to.
TEST_F(OnScreen, AClearedGridIsShownFromItsFirstRow) {
  struct scroll_case {
    const char* name;
    void (*change)(grid&);
    bool to_top;
  };
  const std::array<scroll_case, 4> cases{{
      {"cleared", [](grid& g) { grid_clear(g); }, true},
      {"cleared and given fewer rows",
       [](grid& g) {
         grid_prop_row_count(g, 32);
         grid_clear(g);
         grid_prop_row_count(g, 64);
       },
       true},
      {"a cell written", [](grid& g) { grid_set_cell_content(g, 900, 2, grid_text_cell, "7"); },
       false},
      {"a range coloured",
       [](grid& g) {
         grid_set_range_back_colour(g, {0, 0, 959, 8}, 0x000000FF);
       },
       false},
  }};
  for (const scroll_case& row : cases) {
    SCOPED_TRACE(row.name);
    grid g;
    grid_prop_row_count(g, 960);
    shown_grid shown(g);
    QApplication::processEvents();
    shown.view->setFocus();
    QTest::keyClick(shown.view, Qt::Key_End, Qt::ControlModifier);
    const int scrolled_to = shown.view->rowAt(0);
    ASSERT_GT(scrolled_to, 900);
    row.change(g);
    refresh_grid_views();
    QApplication::processEvents();
    EXPECT_EQ(shown.view->rowAt(0), row.to_top ? 0 : scrolled_to);
  }
}

// A merged title row is one cell: no column line shows inside it, at its top edge or
// anywhere else, wherever it sits in the view; the lines around it stay.
TEST_F(OnScreen, AMergedRowShowsNoColumnLines) {
  grid g;
  sheet_columns(g);
  grid_prop_row_count(g, 64);
  for (int32_t title : {0, 32}) {
    grid_merge_cells(g, title, 0, title, 8);
    grid_set_cell_content(g, title, 0, grid_text_cell, "小学数学题题库");
    grid_set_range_alignment(g, {title, 0, title, 0}, grid_align_centre);
    grid_set_range_font_style(g, {title, 0, title, 0}, grid_font_bold);
    grid_set_range_font_size(g, {title, 0, title, 0}, 26);
    grid_set_row_height(g, title, 40);
  }
  shown_grid shown(g);
  QApplication::processEvents();
  shown.view->selectionModel()->clearCurrentIndex();  // the current cell has a frame of its own
  const struct {
    const char* name;
    int32_t title;
    QAbstractItemView::ScrollHint shown_at;
  } cases[] = {
      {"the first title row, at the top of the view", 0, QAbstractItemView::PositionAtTop},
      {"a later title row, inside the view", 32, QAbstractItemView::PositionAtCenter},
  };
  for (const auto& row : cases) {
    SCOPED_TRACE(row.name);
    shown.view->scrollTo(shown.at(row.title, 0), row.shown_at);
    const QImage image = shown.view->viewport()->grab().toImage();
    const QRect title = shown.view->visualRect(shown.at(row.title, 0));
    ASSERT_GE(title.top(), 0);
    // The title's ink stays in the middle of its row: the top and bottom quarters hold none.
    const int band = title.height() / 4;
    for (int32_t c = 0; c < 8; ++c) {
      SCOPED_TRACE(c);
      const int x = shown.view->columnViewportPosition(c) + shown.view->columnWidth(c) - 1;
      for (int y = title.top(); y <= title.bottom(); ++y) {
        if (y >= title.top() + band && y <= title.bottom() - band) continue;
        EXPECT_FALSE(dark(image.pixelColor(x, y))) << "a column line at y " << y - title.top();
      }
      // The row lines above and below the title, and the column line below it.
      EXPECT_TRUE(dark(image.pixelColor(x, title.bottom() + 1)));
      EXPECT_TRUE(dark(image.pixelColor(x, title.bottom() + 2)));
      if (title.top() > 0) {
        EXPECT_TRUE(dark(image.pixelColor(x - 5, title.top() - 1)));
      }
    }
  }
}

// The first and last column of a cell's image that hold dark ink; nullopt for none.
std::optional<std::pair<int, int>> ink_columns(const QImage& image) {
  std::optional<std::pair<int, int>> span;
  for (int x = 0; x < image.width(); ++x) {
    for (int y = 0; y < image.height(); ++y) {
      if (qGray(image.pixel(x, y)) >= 128) continue;
      span = span ? std::pair{span->first, x} : std::pair{x, x};
      break;
    }
  }
  return span;
}

// Texts of a large sheet: six-digit serial numbers, long three-operand questions and a long
// answer.
struct wide_text {
  const char* text;
  int32_t column, font_height, alignment;
};
constexpr wide_text wide_texts[] = {
    {"100000", 0, 18, grid_align_centre},
    {"99999", 3, 18, grid_align_centre},
    {"32767×32767+32767=", 1, 0, grid_align_default},
    {"32767÷32767-32767=", 4, 0, grid_align_centre},
    {"-1.07374e+09", 5, 0, grid_align_default},
};

void put_wide_texts(grid& g, int32_t row) {
  for (const wide_text& t : wide_texts) {
    grid_set_cell_content(g, row, t.column, grid_text_cell, t.text);
    if (t.font_height > 0)
      grid_set_range_font_size(g, {row, t.column, row, t.column}, t.font_height);
    grid_set_range_alignment(g, {row, t.column, row, t.column}, t.alignment);
  }
}

TEST_F(OnScreen, TextsWiderThanTheirCellsAreDrawnSmallerToFit) {
  grid g;
  sheet_columns(g);
  put_wide_texts(g, 3);
  grid_set_cell_content(g, 4, 0, grid_text_cell, "7");
  grid_set_range_font_size(g, {4, 0, 4, 0}, 18);
  shown_grid shown(g);
  for (const wide_text& t : wide_texts) {
    SCOPED_TRACE(t.text);
    const QImage cell = shown.cell_image(3, t.column);
    const auto ink = ink_columns(cell);
    ASSERT_TRUE(ink.has_value());
    // Cut by the cell, the ink would reach its edges.
    EXPECT_GT(ink->first, 0);
    EXPECT_LT(ink->second, cell.width() - 1);
    EXPECT_EQ(grid_cell_at(g, 3, t.column).font_height, t.font_height);
  }
  // A text that fits keeps its size: "7" at height 18 is as wide as it is unfitted.
  QFont font = QApplication::font();
  font.setPixelSize(grid_font_pixel_size(18));
  const auto seven = ink_columns(shown.cell_image(4, 0));
  ASSERT_TRUE(seven.has_value());
  EXPECT_GE(seven->second - seven->first + 2, QFontMetricsF(font).boundingRect("7").width());
}

TEST_F(OnScreen, TheFittingSizeIsTheLargestThatFits) {
  const struct {
    const char* text;
    int pixel_size;
    double room;
  } cases[] = {
      {"7", 15, 33},       // fits: unchanged
      {"100000", 15, 33},  // a serial number in its column
      {"32767×32767+32767=", 14, 144},
      {"100000", 15, 0.5},  // no room at all: the smallest size, not a hang
      {"100000", 15, -4},   // a cell narrower than its margins
      {"\u200B", 15, -4},   // nothing to draw, even in less than no room
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    QFont font = QApplication::font();
    font.setPixelSize(c.pixel_size);
    const QString text = QString::fromUtf8(c.text);
    const QFont fitted = grid_fitting_font(font, text, c.room);
    const int size = fitted.pixelSize();
    ASSERT_GE(size, 1);
    ASSERT_LE(size, c.pixel_size);
    // Less than no room is no room.
    const double room = std::max(c.room, 0.0);
    if (size > 1) {
      EXPECT_LE(QFontMetricsF(fitted).horizontalAdvance(text), room);
    }
    if (size < c.pixel_size) {
      QFont larger = fitted;
      larger.setPixelSize(size + 1);
      EXPECT_GT(QFontMetricsF(larger).horizontalAdvance(text), room);
    }
  }
}

// What pdftotext reads from a PDF file, each word with its box.
QString pdf_words(const QString& path) {
  QProcess pdftotext;
  pdftotext.start(QStringLiteral("pdftotext"),
                  {QStringLiteral("-bbox"), path, QStringLiteral("-")});
  if (!pdftotext.waitForFinished(60000)) return {};
  return QString::fromUtf8(pdftotext.readAllStandardOutput());
}

TEST_F(OnScreen, PrintedTextsStayInsideTheirCells) {
  grid g;
  sheet_columns(g);
  put_wide_texts(g, 3);
  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("wide.pdf"));
  QPrinter printer(QPrinter::HighResolution);
  printer.setOutputFormat(QPrinter::PdfFormat);
  printer.setOutputFileName(path);
  prepare_printer(printer);
  const grid_page_plan plan = plan_grid_pages(g, printer, process_print_margins());
  ASSERT_EQ(render_grid(printer, g), render_result::done);

  // Every word with its box, in points from the page's top left corner.
  const QString boxes = pdf_words(path);
  const QRegularExpression word(QStringLiteral(
      R"re(<word xMin="([0-9.]+)" yMin="[0-9.]+" xMax="([0-9.]+)"[^>]*>([^<]*)</word>)re"));
  const double points = 72.0 / printer.resolution();
  for (const wide_text& t : wide_texts) {
    SCOPED_TRACE(t.text);
    double left = plan.left;
    for (int32_t c = 0; c < t.column; ++c) left += grid_column_width(g, c) * plan.scale;
    const double right = left + grid_column_width(g, t.column) * plan.scale;
    bool found = false;
    for (const QRegularExpressionMatch& m : word.globalMatch(boxes)) {
      if (m.captured(3) != QString::fromUtf8(t.text)) continue;
      found = true;
      EXPECT_GE(m.captured(1).toDouble(), left * points);
      EXPECT_LE(m.captured(2).toDouble(), right * points);
    }
    EXPECT_TRUE(found) << boxes.toStdString();
  }
}

TEST_F(OnScreen, EditBoxesShowFiveDigitsWhole) {
  // The ink of a text in a box of the window's size, against the same text in a wide box.
  const auto ink_of = [](const char* text, int32_t width) {
    QWidget top;
    control_design design{control_kind::edit_box,         "box", text,    0,       0, width, 24,
                          state_visible | state_tab_stop, "",    nullptr, nullptr, 3};
    QWidget* box = create_control_widget(design, &top);
    top.show();
    box->setFocus();
    const QImage image = box->grab().toImage();
    // Inside the border.
    return ink_columns(image.copy(1, 1, image.width() - 2, image.height() - 2));
  };
  for (const char* text : {"5", "200", "32767", "-9999"}) {
    SCOPED_TRACE(text);
    const auto narrow = ink_of(text, 40), wide = ink_of(text, 120);
    ASSERT_TRUE(narrow.has_value());
    ASSERT_TRUE(wide.has_value());
    EXPECT_EQ(narrow->second - narrow->first, wide->second - wide->first);
  }
}

}  // namespace
