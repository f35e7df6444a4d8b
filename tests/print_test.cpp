// The grid's printing: pages rendered to PDF and read back with poppler-utils, the preview
// dialog and its small dialogs, and the print dialog's error paths.
#include <gtest/gtest.h>

#include <QApplication>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <QPushButton>
#include <QSpinBox>
#include <QTemporaryDir>
#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "modal_driver.h"
#include "platform/grid.h"
#include "platform/grid_page_preview.h"
#include "platform/grid_page_renderer.h"
#include "platform/grid_print.h"
#include "platform/message_box.h"
#include "platform/print_preview_dialog.h"
#include "sheet_window/application_entry.h"
#include "sheet_window/handlers.h"
#include "sheet_window/sheet_layout.h"

namespace {

// A laid-out sheet; with_answers also fills every question and its answer in blue, as the
// answers button shows them.
void lay_out(grid& g, int32_t n, bool with_answers = false) {
  sheet_layout(g, n);
  for (int32_t k = 0; with_answers && k < n; ++k) {
    const int32_t serial = k + 1, row = 32 * (k / 90) + (k % 90) / 3 + 2, c = 3 * (k % 3);
    grid_set_cell_content(g, row, c + 1, 1, std::to_string(serial % 50) + "+3=");
    grid_set_cell_content(g, row, c + 2, 1, std::to_string(serial % 50 + 3));
    grid_set_range_text_colour(g, row, c + 2, row, c + 2, 0x00FF0000);
  }
}

std::string run(const std::string& command) {
  std::string out;
  FILE* pipe = popen(command.c_str(), "r");
  if (pipe == nullptr) return out;
  std::array<char, 4096> buffer;
  size_t got;
  while ((got = fread(buffer.data(), 1, buffer.size(), pipe)) > 0) out.append(buffer.data(), got);
  pclose(pipe);
  return out;
}

struct printed_pdf {
  int pages = 0;
  std::vector<std::string> page_texts;  // pdftotext -raw, one entry per page
};

// Printed as the sheet's commands print it, a block to a page, unless told otherwise.
printed_pdf print_to_pdf(const grid& g, const QString& path,
                         int32_t rows_kept_together = sheet_page_rows) {
  QPrinter printer(QPrinter::HighResolution);
  printer.setOutputFormat(QPrinter::PdfFormat);
  printer.setOutputFileName(path);
  EXPECT_EQ(render_grid(printer, g, rows_kept_together), render_result::done);
  printed_pdf pdf;
  const std::string file = path.toStdString();
  const std::string info = run("pdfinfo '" + file + "'");
  const size_t pages_at = info.find("Pages:");
  if (pages_at != std::string::npos) pdf.pages = std::atoi(info.c_str() + pages_at + 6);
  std::stringstream text(run("pdftotext -raw '" + file + "' -"));
  std::string page;
  while (std::getline(text, page, '\f'))
    if (static_cast<int>(pdf.page_texts.size()) < pdf.pages) pdf.page_texts.push_back(page);
  return pdf;
}

bool digit_at(const std::string& text, size_t at) {
  return at < text.size() && std::isdigit(static_cast<unsigned char>(text[at])) != 0;
}

// A date such as 2024-06-01, 2024/6/1 or 2024年6月, or a time such as 9:30.
bool shows_date_or_time(const std::string& text) {
  const auto stands_at = [&](size_t at, std::string_view word) {
    return at <= text.size() && text.compare(at, word.size(), word) == 0;
  };
  for (size_t at = 0; at < text.size(); ++at) {
    if (digit_at(text, at) && stands_at(at + 1, ":") && digit_at(text, at + 2) &&
        digit_at(text, at + 3))
      return true;
    if (digit_at(text, at) && digit_at(text, at + 1) && digit_at(text, at + 2) &&
        digit_at(text, at + 3)) {
      for (std::string_view mark : {"-", "/", ".", "年"})
        if (stands_at(at + 4, mark) && digit_at(text, at + 4 + mark.size())) return true;
    }
  }
  return false;
}

// The whole numbers of a text, in order, without those of its footer "第 N 页 / 共 M 页".
std::vector<int> numbers_but_footer(std::string text) {
  const std::string page_word = " 页";
  const size_t footer = text.find("第 ");
  const size_t first = text.find(page_word, footer == std::string::npos ? text.size() : footer);
  const size_t second = first == std::string::npos ? first : text.find(page_word, first + 1);
  if (second != std::string::npos) text.erase(footer, second + page_word.size() - footer);
  std::vector<int> numbers;
  for (size_t at = 0; at < text.size(); ++at) {
    if (!digit_at(text, at)) continue;
    size_t end = at;
    while (digit_at(text, end)) ++end;
    numbers.push_back(std::stoi(text.substr(at, end - at)));
    at = end;
  }
  return numbers;
}

int count_of(const std::string& text, const std::string& word) {
  int n = 0;
  for (size_t at = text.find(word); at != std::string::npos; at = text.find(word, at + 1)) ++n;
  return n;
}

// Everything the model holds, to compare before and after.
std::string snapshot(const grid& g) {
  std::ostringstream out;
  out << grid_prop_row_count(g) << ' ' << grid_prop_column_count(g) << '\n';
  for (int32_t c = 0; c < grid_prop_column_count(g); ++c) out << grid_column_width(g, c) << ' ';
  for (int32_t r = 0; r < grid_prop_row_count(g); ++r) {
    out << '\n' << grid_row_height(g, r);
    for (int32_t c = 0; c < grid_prop_column_count(g); ++c) {
      const grid_cell& cell = grid_cell_at(g, r, c);
      out << '|' << cell.text << ',' << cell.back_colour << ',' << cell.text_colour << ','
          << cell.font_height << ',' << cell.font_style << ',' << cell.alignment << ','
          << cell.read_only;
      if (const grid_range* m = grid_merged_range_at(g, r, c))
        out << ',' << m->first_row << ':' << m->first_column << ':' << m->last_row << ':'
            << m->last_column;
    }
  }
  return out.str();
}

class PrintTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir.isValid());
    process_print_margins() = default_print_margins;
    set_modal_box_hook([this](const modal_box& box) { boxes.push_back(box); });
  }
  void TearDown() override {
    set_modal_box_hook(nullptr);
    process_print_margins() = default_print_margins;
  }
  QString pdf_path(const char* name) const { return dir.filePath(QString::fromUtf8(name)); }

  QTemporaryDir dir;
  std::vector<modal_box> boxes;
};

// A PDF printer with the whole paper ours, as render_grid prepares it.
struct pdf_printer {
  explicit pdf_printer(const QString& path) : printer(QPrinter::HighResolution) {
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(path);
    prepare_printer(printer);
  }
  double units(int32_t tenths_of_mm) const { return tenths_of_mm * printer.resolution() / 254.0; }
  QPrinter printer;
};

class PrintedSheet : public PrintTest, public ::testing::WithParamInterface<int32_t> {};

// One block to a page: each page begins with its title and header row and holds its block's
// questions, 90 to a page, and no other.
TEST_P(PrintedSheet, EveryBlockPrintsOnAPageOfItsOwnWithItsFooter) {
  const int32_t questions = GetParam();
  const int blocks = questions <= 90 ? 1 : (questions - 1) / 90 + 1;
  grid g;
  lay_out(g, questions);
  const printed_pdf pdf = print_to_pdf(g, pdf_path("sheet.pdf"));
  ASSERT_EQ(pdf.pages, blocks);
  ASSERT_EQ(static_cast<int>(pdf.page_texts.size()), pdf.pages);

  for (int i = 0; i < pdf.pages; ++i) {
    SCOPED_TRACE("page " + std::to_string(i + 1));
    const std::string& text = pdf.page_texts[i];
    const std::string footer =
        "第 " + std::to_string(i + 1) + " 页 / 共 " + std::to_string(pdf.pages) + " 页";
    EXPECT_EQ(count_of(text, footer), 1) << text;
    EXPECT_EQ(count_of(text, "第 "), 1);
    EXPECT_FALSE(shows_date_or_time(text)) << "a date or time on the page";
    EXPECT_EQ(text.rfind("小学数学题题库\n序号 题目 答案 序号 题目 答案 序号 题目 答案\n", 0), 0u)
        << text;
    EXPECT_EQ(count_of(text, "小学数学题题库"), 1);

    // Serial numbers in print order; the footer's numbers are skipped.
    std::vector<int> expected;
    for (int s = 90 * i + 1; s <= std::min(questions, 90 * (i + 1)); ++s) expected.push_back(s);
    EXPECT_EQ(numbers_but_footer(text), expected);
  }
}

INSTANTIATE_TEST_SUITE_P(Sheets, PrintedSheet, ::testing::Values(90, 1, 0, 181, 300));

// Nothing kept together: the width sets the scale and rows fill every page.
TEST_F(PrintTest, PagesBreakBetweenRowsAndAreFilled) {
  struct margins_case {
    const char* name;
    print_margins margins;
  };
  const std::array<margins_case, 3> cases{{
      {"defaults", default_print_margins},
      {"tall top", {600, 60, 40, 40, 20, 20, 20}},
      {"narrow sides", {60, 60, 0, 0, 0, 0, 0}},
  }};
  grid g;
  lay_out(g, 300);
  grid_set_row_height(g, 40, 300);  // one row far taller than the others
  const pdf_printer pdf(pdf_path("plan.pdf"));
  for (const margins_case& row : cases) {
    SCOPED_TRACE(row.name);
    const grid_page_plan plan = plan_grid_pages(g, pdf.printer, row.margins);
    const double room = plan.footer_top - pdf.units(row.margins.footer) - plan.table_top;
    ASSERT_EQ(plan.first_rows.front(), 0);
    for (int32_t p = 0; p < plan.page_count(); ++p) {
      const int32_t end = p + 1 < plan.page_count() ? plan.first_rows[p + 1] : plan.row_count;
      ASSERT_LT(plan.first_rows[p], end);
      double height = 0;
      for (int32_t r = plan.first_rows[p]; r < end; ++r) height += grid_row_height(g, r);
      EXPECT_LE(height * plan.scale, room + 1e-6) << "page " << p + 1 << " overflows";
      if (end < plan.row_count) {
        EXPECT_GT((height + grid_row_height(g, end)) * plan.scale, room)
            << "page " << p + 1 << " broke early";
      }
    }
    // The nine columns fill the width between the side margins.
    double width = 0;
    for (int32_t c = 0; c < 9; ++c) width += grid_column_width(g, c);
    EXPECT_NEAR(plan.left, pdf.units(row.margins.left), 1e-6);
    EXPECT_NEAR(plan.left + width * plan.scale, plan.paper_width - pdf.units(row.margins.right),
                1e-6);
  }
}

double rows_height(const grid& g, int32_t first, int32_t count) {
  double height = 0;
  for (int32_t r = first; r < std::min(first + count, grid_prop_row_count(g)); ++r)
    height += grid_row_height(g, r);
  return height;
}

TEST_F(PrintTest, KeptRowsShareAPageAtTheLargestScaleThatFits) {
  struct keep_case {
    const char* name;
    print_margins margins;
    int32_t tall_row;  // a row of 300 pixels, or -1
    int32_t keep;
    int pages;
  };
  // A4 portrait: at the width's scale one sheet block is taller than the page, so the height
  // sets the scale; wide side margins make the width set it, and then two blocks fit a page.
  const std::array<keep_case, 5> cases{{
      {"defaults", default_print_margins, -1, sheet_page_rows, 4},
      {"tall top", {900, 60, 40, 40, 20, 20, 20}, -1, sheet_page_rows, 4},
      {"wide sides", {60, 60, 700, 700, 20, 20, 20}, -1, sheet_page_rows, 2},
      {"one tall row", default_print_margins, 40, sheet_page_rows, 4},
      {"blocks of 7 rows", default_print_margins, -1, 7, 5},
  }};
  const pdf_printer pdf(pdf_path("kept.pdf"));
  for (const keep_case& row : cases) {
    SCOPED_TRACE(row.name);
    grid g;
    lay_out(g, 300);
    if (row.tall_row >= 0) grid_set_row_height(g, row.tall_row, 300);
    const grid_page_plan plan = plan_grid_pages(g, pdf.printer, row.margins, row.keep);
    ASSERT_EQ(plan.page_count(), row.pages);
    const double room = plan.footer_top - pdf.units(row.margins.footer) - plan.table_top;
    const double width_room =
        plan.paper_width - pdf.units(row.margins.left) - pdf.units(row.margins.right);
    double tallest = 0;
    for (int32_t first = 0; first < plan.row_count; first += row.keep)
      tallest = std::max(tallest, rows_height(g, first, row.keep));
    double width = 0;
    for (int32_t c = 0; c < 9; ++c) width += grid_column_width(g, c);

    // Both fit, and one of them fills its room.
    EXPECT_LE(width * plan.scale, width_room + 1e-6);
    EXPECT_LE(tallest * plan.scale, room + 1e-6);
    EXPECT_TRUE(std::abs(width * plan.scale - width_room) < 1e-3 ||
                std::abs(tallest * plan.scale - room) < 1e-3)
        << "scale " << plan.scale << " is not the largest";
    // Centred between the side margins.
    EXPECT_NEAR(plan.left - pdf.units(row.margins.left),
                plan.paper_width - pdf.units(row.margins.right) - (plan.left + width * plan.scale),
                1e-6);

    // Pages begin with a block and hold as many whole blocks as fit.
    for (int32_t p = 0; p < plan.page_count(); ++p) {
      const int32_t first = plan.first_rows[p];
      const int32_t end = p + 1 < plan.page_count() ? plan.first_rows[p + 1] : plan.row_count;
      EXPECT_EQ(first % row.keep, 0) << "page " << p + 1 << " begins inside a block";
      const double height = rows_height(g, first, end - first);
      EXPECT_LE(height * plan.scale, room + 1e-6) << "page " << p + 1 << " overflows";
      if (end < plan.row_count) {
        EXPECT_GT((height + rows_height(g, end, row.keep)) * plan.scale, room)
            << "page " << p + 1 << " broke early";
      }
    }
  }
}

TEST_F(PrintTest, KeptRowsWithNoRoomOnThePageFallBackToBreakingByRows) {
  grid g;
  lay_out(g, 90);
  const pdf_printer pdf(pdf_path("no_room.pdf"));
  const print_margins no_room{2000, 2000, 40, 40, 20, 20, 20};
  const grid_page_plan kept = plan_grid_pages(g, pdf.printer, no_room, sheet_page_rows);
  const grid_page_plan plain = plan_grid_pages(g, pdf.printer, no_room);
  EXPECT_GT(kept.scale, 0);
  EXPECT_EQ(kept.scale, plain.scale);
  EXPECT_EQ(kept.first_rows, plain.first_rows);
  EXPECT_EQ(kept.page_count(), grid_prop_row_count(g));
}

QPushButton* button_named(QWidget* parent, const char* caption) {
  for (QPushButton* b : parent->findChildren<QPushButton*>())
    if (b->text() == QString::fromUtf8(caption)) return b;
  ADD_FAILURE() << "no button " << caption;
  return nullptr;
}

TEST_F(PrintTest, PreviewShowsThePrintedPagesWithItsButtonsInOrder) {
  grid g;
  lay_out(g, 300);
  const printed_pdf pdf = print_to_pdf(g, pdf_path("preview.pdf"));
  PrintPreviewDialog dialog(g, nullptr, sheet_page_rows);
  dialog.show();
  EXPECT_EQ(dialog.windowTitle(), QStringLiteral("打印预览"));
  EXPECT_TRUE(dialog.isModal());
  EXPECT_EQ(dialog.preview()->page_count(), pdf.pages);
  EXPECT_EQ(dialog.indicator_text(), QStringLiteral("1 / %1").arg(pdf.pages));

  QStringList captions;
  for (QPushButton* b : dialog.findChildren<QPushButton*>()) captions << b->text();
  EXPECT_EQ(captions, QString::fromUtf8("打印 页边距 打印设置 上页 下页 到指定页 放大 缩小 等宽 "
                                        "等高 退出")
                          .split(' '));

  struct step {
    const char* button;
    int page;  // 0 or less: counted back from the last page
  };
  const std::array<step, 6> steps{
      {{"下页", 2}, {"下页", 3}, {"上页", 2}, {"到指定页", 0}, {"下页", 0}, {"上页", -1}}};
  for (const step& s : steps) {
    const int expected = s.page > 0 ? s.page : pdf.pages + s.page;
    SCOPED_TRACE(std::string(s.button) + " to " + std::to_string(expected));
    if (std::string(s.button) == "到指定页")
      when_modal_opens([&](QWidget* modal) {
        EXPECT_EQ(modal->windowTitle(), QStringLiteral("页面跳转"));
        auto* number = modal->findChild<QSpinBox*>();
        ASSERT_NE(number, nullptr);
        EXPECT_EQ(number->maximum(), pdf.pages);
        number->setValue(expected);
        button_named(modal, "确定(&O)")->click();
      });
    button_named(&dialog, s.button)->click();
    EXPECT_EQ(dialog.indicator_text(), QStringLiteral("%1 / %2").arg(expected).arg(pdf.pages));
  }
  // The last page stays the last: next does nothing there, and cancel moves nowhere.
  when_modal_opens([&](QWidget* modal) { button_named(modal, "取消(&C)")->click(); });
  button_named(&dialog, "到指定页")->click();
  EXPECT_EQ(dialog.indicator_text(), QStringLiteral("%1 / %2").arg(pdf.pages - 1).arg(pdf.pages));

  // "打印" opens the print dialog over the preview; "打印设置" the page set-up, which
  // without a printer is the printer error.
  const bool no_printer = QPrinterInfo::availablePrinterNames().isEmpty();
  for (const char* b : {"打印", "打印设置"}) {
    SCOPED_TRACE(b);
    boxes.clear();
    const bool box_expected = no_printer && std::string(b) == "打印设置";
    bool opened = false;
    if (!box_expected) {
      when_modal_opens([&](QWidget* modal) {
        opened = modal->parentWidget() == &dialog;
        static_cast<QDialog*>(modal)->reject();
      });
    }
    button_named(&dialog, b)->click();
    EXPECT_EQ(opened, !box_expected);
    ASSERT_EQ(boxes.size(), box_expected ? 1u : 0u);
    if (box_expected) {
      EXPECT_EQ(boxes[0].text, "打印机初始化出错,请检查打印设置!");
    }
  }

  const int before_zoom = dialog.preview()->page_count();
  for (const char* b : {"放大", "缩小", "等宽", "等高"}) button_named(&dialog, b)->click();
  EXPECT_EQ(dialog.preview()->page_count(), before_zoom);
  button_named(&dialog, "退出")->click();
  EXPECT_FALSE(dialog.isVisible());
}

// Sets the margin dialog's boxes, then presses a button of it.
void answer_margins(const std::array<int, 7>& values, const char* then) {
  when_modal_opens([values, then](QWidget* modal) {
    EXPECT_EQ(modal->windowTitle(), QStringLiteral("页边距设置(单位: 0.1毫米)"));
    const auto boxes = modal->findChildren<QSpinBox*>();
    ASSERT_EQ(boxes.size(), 7);
    for (int i = 0; i < 7; ++i) boxes[i]->setValue(values[i]);
    const bool defaults = std::string(then) == "默认值";
    if (defaults) button_named(modal, "默认值")->click();
    button_named(modal, defaults ? "确定(&O)" : then)->click();
  });
}

TEST_F(PrintTest, MarginDialogChangesTheLayoutAndRestoresTheDefaults) {
  grid g;
  lay_out(g, 300);
  const pdf_printer pdf(pdf_path("scale.pdf"));
  const auto scale_now = [&] {
    return plan_grid_pages(g, pdf.printer, process_print_margins(), sheet_page_rows).scale;
  };
  const double default_scale = scale_now();
  PrintPreviewDialog dialog(g, nullptr, sheet_page_rows);
  dialog.show();
  ASSERT_EQ(dialog.preview()->page_count(), 4);

  // A tall top margin shrinks the table; every block still has its page.
  answer_margins({900, 60, 40, 40, 20, 20, 20}, "确定(&O)");
  button_named(&dialog, "页边距")->click();
  EXPECT_EQ(process_print_margins(), (print_margins{900, 60, 40, 40, 20, 20, 20}));
  EXPECT_LT(scale_now(), 0.8 * default_scale);
  EXPECT_EQ(dialog.preview()->page_count(), 4);

  // Wide side margins narrow the table until two blocks fit a page, in the preview and in print.
  answer_margins({60, 60, 700, 700, 20, 20, 20}, "确定(&O)");
  button_named(&dialog, "页边距")->click();
  EXPECT_EQ(dialog.preview()->page_count(), 2);
  EXPECT_EQ(dialog.indicator_text(), QStringLiteral("1 / 2"));
  EXPECT_EQ(print_to_pdf(g, pdf_path("wide.pdf")).pages, 2);

  answer_margins({1, 2, 3, 4, 5, 6, 7}, "取消(&C)");
  button_named(&dialog, "页边距")->click();
  EXPECT_EQ(process_print_margins(), (print_margins{60, 60, 700, 700, 20, 20, 20}));

  answer_margins({1, 2, 3, 4, 5, 6, 7}, "默认值");
  button_named(&dialog, "页边距")->click();
  EXPECT_EQ(process_print_margins(), (print_margins{60, 60, 40, 40, 20, 20, 20}));
  EXPECT_EQ(dialog.preview()->page_count(), 4);
  EXPECT_EQ(scale_now(), default_scale);
}

TEST_F(PrintTest, PrintDialogCancelledOrWithoutPrinterPrintsNothing) {
  if (!QPrinterInfo::availablePrinterNames().isEmpty()) GTEST_SKIP() << "a printer is installed";
  grid g;
  lay_out(g, 90);
  struct dialog_case {
    const char* name;
    bool accept;
    print_outcome outcome;
    std::vector<std::string> box_texts;
  };
  const std::array<dialog_case, 2> cases{{
      {"cancelled", false, print_outcome::cancelled, {}},
      {"no printer", true, print_outcome::no_printer, {"打印机初始化出错,请检查打印设置!"}},
  }};
  for (const dialog_case& row : cases) {
    SCOPED_TRACE(row.name);
    boxes.clear();
    bool saw_dialog = false;
    when_modal_opens([&](QWidget* modal) {
      auto* dialog = qobject_cast<QPrintDialog*>(modal);
      ASSERT_NE(dialog, nullptr);
      saw_dialog = true;
      EXPECT_FALSE(dialog->testOption(QAbstractPrintDialog::PrintToFile));
      EXPECT_FALSE(dialog->testOption(QAbstractPrintDialog::PrintSelection));
      EXPECT_FALSE(dialog->testOption(QAbstractPrintDialog::PrintPageRange));
      row.accept ? dialog->accept() : dialog->reject();
    });
    QPrinter printer(QPrinter::HighResolution);
    EXPECT_EQ(grid_print_on(g, printer, nullptr), row.outcome);
    EXPECT_TRUE(saw_dialog);
    std::vector<std::string> texts;
    for (const modal_box& box : boxes) {
      EXPECT_EQ(box.caption, "错误");
      EXPECT_TRUE(box.error_icon);
      texts.push_back(box.text);
    }
    EXPECT_EQ(texts, row.box_texts);
  }
  // The public entry behaves the same.
  boxes.clear();
  when_modal_opens([](QWidget* modal) { static_cast<QDialog*>(modal)->accept(); });
  grid_print(g);
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, "打印机初始化出错,请检查打印设置!");
}

TEST_F(PrintTest, PrintingAndPreviewingLeaveTheGridAsItWas) {
  grid g;
  lay_out(g, 200, true);
  grid_set_range_back_colour(g, 5, 2, 5, 2, 0x000000FF);
  const std::string before = snapshot(g);
  const uint64_t revision = g.revision;
  for (int i = 0; i < 2; ++i) {
    print_to_pdf(g, pdf_path("twice.pdf"));
    when_modal_opens([](QWidget* modal) {
      EXPECT_EQ(modal->windowTitle(), QStringLiteral("打印预览"));
      button_named(modal, "退出")->click();
    });
    grid_print_preview(g);
  }
  EXPECT_EQ(snapshot(g), before);
  EXPECT_EQ(g.revision, revision);
}

TEST_F(PrintTest, TheWindowsButtonsPrintAndPreviewItsGrid) {
  const std::unique_ptr<application_window> app = start_application();
  main_window& window = app->window;
  const std::string before = snapshot(window.高级表格);

  // Cancelling the print dialog says nothing.
  QWidget* dialog_parent = nullptr;
  when_modal_opens([&](QWidget* modal) {
    dialog_parent = modal->parentWidget();
    static_cast<QDialog*>(modal)->reject();
  });
  print_button_handler(*app);
  EXPECT_TRUE(boxes.empty());
  EXPECT_EQ(dialog_parent, window.窗口.widget);

  int pages = 0;
  when_modal_opens([&](QWidget* modal) {
    EXPECT_EQ(modal->windowTitle(), QStringLiteral("打印预览"));
    EXPECT_EQ(modal->parentWidget(), window.窗口.widget);
    pages = static_cast<PrintPreviewDialog*>(modal)->preview()->page_count();
    button_named(modal, "退出")->click();
  });
  print_preview_button_handler(*app);
  EXPECT_EQ(pages, 1);  // the start-up sheet is one sheet page
  EXPECT_EQ(pages, print_to_pdf(window.高级表格, pdf_path("window.pdf")).pages);
  EXPECT_EQ(snapshot(window.高级表格), before);
}

}  // namespace
