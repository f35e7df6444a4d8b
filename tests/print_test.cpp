// The grid's printing: pages rendered to PDF and read back with poppler-utils, the preview
// dialog and its small dialogs, and the print dialog's error paths.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPageSetupDialog>
#include <QPainter>
#include <QPointer>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <QProcess>
#include <QProgressBar>
#include <QProgressDialog>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QScrollBar>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <algorithm>
#include <array>
#include <cctype>
#include <cerrno>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include <cups/cups.h>
#include <grp.h>
#include <pwd.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include "modal_driver.h"
#include "platform/grid/grid.h"
#include "platform/print/grid_page_preview.h"
#include "platform/print/grid_page_renderer.h"
#include "platform/print/grid_print.h"
#include "platform/print/pdf_check.h"
#include "platform/print/print_preview_dialog.h"
#include "platform/ui/message_box.h"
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
    grid_set_cell_content(g, row, c + 1, grid_text_cell, std::to_string(serial % 50) + "+3=");
    grid_set_cell_content(g, row, c + 2, grid_text_cell, std::to_string(serial % 50 + 3));
    grid_set_range_text_colour(g, {row, c + 2, row, c + 2}, 0x00FF0000);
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

int read_pdf_pages(const std::string& file) {
  const std::string info = run("pdfinfo '" + file + "'");
  const size_t pages_at = info.find("Pages:");
  return pages_at == std::string::npos ? 0 : std::atoi(info.c_str() + pages_at + 6);
}

struct printed_pdf {
  int pages = 0;
  std::vector<std::string> page_texts;  // pdftotext -raw, one entry per page
};

printed_pdf read_pdf(const std::string& file) {
  printed_pdf pdf;
  pdf.pages = read_pdf_pages(file);
  std::stringstream text(run("pdftotext -raw '" + file + "' - 2>/dev/null"));
  std::string page;
  while (std::getline(text, page, '\f'))
    if (static_cast<int>(pdf.page_texts.size()) < pdf.pages) pdf.page_texts.push_back(page);
  return pdf;
}

// Printed as the sheet's commands print it, a block to a page, unless told otherwise.
printed_pdf print_to_pdf(const grid& g, const QString& path,
                         int32_t rows_kept_together = sheet_page_rows) {
  QPrinter printer(QPrinter::HighResolution);
  printer.setOutputFormat(QPrinter::PdfFormat);
  printer.setOutputFileName(path);
  EXPECT_EQ(render_grid(printer, g, rows_kept_together), render_result::done);
  return read_pdf(path.toStdString());
}

// What became of a job on the tests' queue.
struct queued_job {
  int id = 0;
  ipp_jstate_t state = IPP_JSTATE_PENDING;
  std::string title;
  std::string pdf;  // a copy of what the queue's device received; empty unless completed
  std::map<std::string, std::string> attributes;  // the job's attributes, as text
};

// A print scheduler of the tests' own with one queue, the default printer of this process: its
// configuration, spool, cache, state, logs and socket lie in a temporary folder, the process
// reaches it through CUPS_SERVER, and the queue's file: device writes each job into a file of
// that folder. The machine's scheduler, its queues and /etc/cups are never asked or touched.
class print_queue {
 public:
  static print_queue& instance() {
    static print_queue queue;
    return queue;
  }
  bool ready() const { return reason_.empty(); }
  const std::string& reason() const { return reason_; }
  QString name() const { return QString::fromStdString(name_); }

  // The ids of every job that the queue has had, finished or not.
  std::vector<int> jobs() const {
    cups_job_t* list = nullptr;
    const int count = cupsGetJobs2(CUPS_HTTP_DEFAULT, &list, name_.c_str(), 0, CUPS_WHICHJOBS_ALL);
    std::vector<int> ids;
    for (int i = 0; i < count; ++i) ids.push_back(list[i].id);
    cupsFreeJobs(count, list);
    std::sort(ids.begin(), ids.end());
    return ids;
  }
  // The first job that is not among before, once it is over; id 0 after the time given.
  queued_job wait_for_new_job(const std::vector<int>& before, int64_t milliseconds = 60000) const {
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < milliseconds) {
      cups_job_t* list = nullptr;
      const int count =
          cupsGetJobs2(CUPS_HTTP_DEFAULT, &list, name_.c_str(), 0, CUPS_WHICHJOBS_ALL);
      queued_job job;
      for (int i = 0; i < count && job.id == 0; ++i)
        if (std::find(before.begin(), before.end(), list[i].id) == before.end() &&
            list[i].state >= IPP_JSTATE_CANCELED)
          job = {list[i].id, list[i].state, list[i].title, {}, {}};
      cupsFreeJobs(count, list);
      if (job.id != 0) {
        job.attributes = job_attributes(job.id);
        const QString copy = root_.filePath(QStringLiteral("job-%1.pdf").arg(job.id));
        if (job.state == IPP_JSTATE_COMPLETED && QFile::copy(device_file(), copy))
          job.pdf = copy.toStdString();
        return job;
      }
      QThread::msleep(50);
    }
    return {};
  }
  // The lpoptions that this process reads, as text; empty removes them.
  bool set_lpoptions(const std::string& text) const {
    if (text.empty()) return QFile::remove(root_.filePath(QStringLiteral("etc/lpoptions")));
    return write_file(QStringLiteral("etc/lpoptions"), text);
  }
  // By full path, as lpadmin below.
  bool set_accepting(bool accepting) const {
    return QProcess::execute(accepting ? "/usr/sbin/cupsaccept" : "/usr/sbin/cupsreject",
                             {name()}) == 0;
  }

  // Stops the scheduler; its folder goes with this object.
  void close() {
    if (scheduler_ == nullptr) return;
    scheduler_->terminate();
    if (!scheduler_->waitForFinished(10000)) scheduler_->kill();
    scheduler_->waitForFinished(10000);
    delete scheduler_;
    scheduler_ = nullptr;
  }

 private:
  // A PDF printer: the print system's PDF filter makes the copies and sets the paper, and the
  // device gets its PDF as it is.
  static constexpr std::string_view ppd = R"ppd(*PPD-Adobe: "4.3"
*FormatVersion: "4.3"
*FileVersion: "1.0"
*LanguageVersion: English
*LanguageEncoding: ISOLatin1
*PCFileName: "TABRINO.PPD"
*Manufacturer: "Tabrino tests"
*Product: "(PDF file)"
*ModelName: "PDF file"
*ShortNickName: "PDF file"
*NickName: "PDF file"
*PSVersion: "(3010.000) 0"
*LanguageLevel: "3"
*ColorDevice: True
*DefaultColorSpace: RGB
*FileSystem: False
*Throughput: "1"
*LandscapeOrientation: Plus90
*TTRasterizer: Type42
*cupsManualCopies: True
*cupsFilter2: "application/vnd.cups-pdf application/pdf 0 -"
*OpenUI *PageSize/Media Size: PickOne
*OrderDependency: 10 AnySetup *PageSize
*DefaultPageSize: A4
*PageSize A4/A4: "<</PageSize[595 842]>>setpagedevice"
*PageSize A5/A5: "<</PageSize[420 595]>>setpagedevice"
*CloseUI: *PageSize
*OpenUI *PageRegion: PickOne
*OrderDependency: 10 AnySetup *PageRegion
*DefaultPageRegion: A4
*PageRegion A4/A4: "<</PageSize[595 842]>>setpagedevice"
*PageRegion A5/A5: "<</PageSize[420 595]>>setpagedevice"
*CloseUI: *PageRegion
*DefaultImageableArea: A4
*ImageableArea A4/A4: "0 0 595 842"
*ImageableArea A5/A5: "0 0 420 595"
*DefaultPaperDimension: A4
*PaperDimension A4/A4: "595 842"
*PaperDimension A5/A5: "420 595"
*OpenUI *Duplex/2-Sided Printing: PickOne
*OrderDependency: 10 AnySetup *Duplex
*DefaultDuplex: None
*Duplex None/Off: "<</Duplex false>>setpagedevice"
*Duplex DuplexNoTumble/Long Edge: "<</Duplex true/Tumble false>>setpagedevice"
*Duplex DuplexTumble/Short Edge: "<</Duplex true/Tumble true>>setpagedevice"
*CloseUI: *Duplex
)ppd";

  QString device_file() const { return root_.filePath(QStringLiteral("device.pdf")); }

  bool write_file(const QString& name, const std::string& text) const {
    QFile file(root_.filePath(name));
    return file.open(QIODevice::WriteOnly) &&
           file.write(text.data(), static_cast<qint64>(text.size())) ==
               static_cast<qint64>(text.size());
  }

  // The scheduler's last error, or its last word on the terminal.
  std::string last_log_line() const {
    QFile log(root_.filePath(QStringLiteral("error_log")));
    QByteArray text = log.open(QIODevice::ReadOnly) ? log.readAll() : QByteArray();
    if (scheduler_ != nullptr) text += scheduler_->readAllStandardOutput();
    const QList<QByteArray> lines = text.trimmed().split('\n');
    return lines.isEmpty() ? std::string() : lines.back().toStdString();
  }

  static int quietly(const QString& program, const QStringList& arguments) {
    QProcess process;
    process.setStandardOutputFile(QProcess::nullDevice());
    process.setStandardErrorFile(QProcess::nullDevice());
    process.start(program, arguments);
    return process.waitForFinished(30000) && process.exitStatus() == QProcess::NormalExit
               ? process.exitCode()
               : -1;
  }

  static bool scheduler_running() {
    return run("lpstat -r 2>&1").find("scheduler is running") != std::string::npos;
  }

  std::map<std::string, std::string> job_attributes(int id) const {
    ipp_t* request = ippNewRequest(IPP_OP_GET_JOB_ATTRIBUTES);
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "printer-uri", nullptr,
                 ("ipp://localhost/printers/" + name_).c_str());
    ippAddInteger(request, IPP_TAG_OPERATION, IPP_TAG_INTEGER, "job-id", id);
    std::map<std::string, std::string> attributes;
    ipp_t* response = cupsDoRequest(CUPS_HTTP_DEFAULT, request, "/");
    for (ipp_attribute_t* a = ippFirstAttribute(response); a != nullptr;
         a = ippNextAttribute(response))
      if (ippGetName(a) != nullptr) {
        std::array<char, 1024> value{};
        ippAttributeString(a, value.data(), value.size());
        attributes[ippGetName(a)] = value.data();
      }
    ippDelete(response);
    return attributes;
  }

  print_queue() {
    // Set before anything asks for printers, and kept when the scheduler cannot run, so that
    // no test ever reaches the machine's scheduler.
    const QString socket = root_.filePath(QStringLiteral("cups.sock"));
    qputenv("CUPS_SERVER", socket.toLocal8Bit());
    // The client's lpoptions are the tests' own too: those of the scheduler's configuration.
    qputenv("CUPS_SERVERROOT", root_.filePath(QStringLiteral("etc")).toLocal8Bit());
    cupsSetServer(nullptr);
    for (const char* needed :
         {"/usr/sbin/cupsd", "/usr/sbin/lpadmin", "/usr/lib/cups/filter/pdftopdf"})
      if (!QFile::exists(QString::fromUtf8(needed))) {
        reason_ = std::string("no ") + needed + " (cups and cups-filters)";
        return;
      }
    const auto made = [this](const char* folder) {
      return QDir(root_.path()).mkpath(QString::fromUtf8(folder));
    };
    if (!root_.isValid() || !made("etc") || !made("spool/tmp") || !made("cache") ||
        !made("state")) {
      reason_ = "no folder for a print scheduler";
      return;
    }
    // The scheduler's filters run as another user, who must pass through the folder.
    QFile::setPermissions(root_.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                            QFileDevice::ExeOwner | QFileDevice::ExeGroup |
                                            QFileDevice::ExeOther);
    const std::string at = root_.path().toStdString();
    const bool root = ::geteuid() == 0;
    const passwd* user = ::getpwuid(::geteuid());
    const group* user_group = ::getgrgid(::getegid());
    const std::string user_name = root || user == nullptr ? "lp" : user->pw_name;
    const std::string group_name = root || user_group == nullptr ? "lp" : user_group->gr_name;
    const std::string system_group =
        root || user_group == nullptr ? "root" : std::string(user_group->gr_name);
    if (!write_file("etc/cupsd.conf", "Listen " + socket.toStdString() +
                                          "\nLogLevel info\nWebInterface No\nBrowsing No\n"
                                          "DefaultShared No\n<Policy default>\n<Limit All>\n"
                                          "Order deny,allow\nAllow all\n</Limit>\n</Policy>\n") ||
        !write_file("etc/cups-files.conf",
                    "ServerRoot " + at + "/etc\nRequestRoot " + at + "/spool\nTempDir " + at +
                        "/spool/tmp\nCacheDir " + at + "/cache\nStateDir " + at +
                        "/state\nErrorLog " + at + "/error_log\nAccessLog " + at +
                        "/access_log\nPageLog " + at + "/page_log\nFileDevice Yes\nUser " +
                        user_name + "\nGroup " + group_name + "\nSystemGroup " + system_group +
                        "\n") ||
        !write_file("printer.ppd", std::string(ppd))) {
      reason_ = "cannot write the scheduler's configuration";
      return;
    }
    scheduler_ = new QProcess;
    scheduler_->setProcessChannelMode(QProcess::MergedChannels);
    // A test run that crashes takes its scheduler with it.
    scheduler_->setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGTERM); });
    scheduler_->start("/usr/sbin/cupsd", {"-f", "-c", root_.filePath("etc/cupsd.conf"), "-s",
                                          root_.filePath("etc/cups-files.conf")});
    QElapsedTimer clock;
    clock.start();
    while (!scheduler_->waitForFinished(50) && !scheduler_running() && clock.elapsed() < 15000) {
    }
    if (!scheduler_running()) {
      reason_ = "a print scheduler of the tests' own did not start: " + last_log_line();
      close();
      return;
    }
    name_ = "tabrino_test";
    // lpadmin warns that printer drivers are deprecated; the queue is made all the same. The
    // administration tools are called by their full paths: an ordinary user's PATH has no sbin.
    if (quietly("/usr/sbin/lpadmin", {"-p", name(), "-E", "-v", "file://" + device_file(), "-P",
                                      root_.filePath("printer.ppd")}) != 0 ||
        quietly("/usr/sbin/lpadmin", {"-d", name()}) != 0) {
      reason_ = "lpadmin could not make the queue " + name_;
      close();
      return;
    }
    qputenv("PRINTER", name_.c_str());
    if (!probe()) {
      reason_ = "the queue " + name_ +
                " printed no PDF of a one-page job within 10 s: " + last_log_line();
      close();
    }
  }

  bool probe() const {
    const QString file = root_.filePath(QStringLiteral("probe.pdf"));
    {
      QPrinter printer(QPrinter::HighResolution);
      printer.setOutputFormat(QPrinter::PdfFormat);
      printer.setOutputFileName(file);
      QPainter painter(&printer);
      painter.drawText(100, 100, QStringLiteral("probe"));
    }
    const std::vector<int> before = jobs();
    if (QProcess::execute("lp", {"-s", "-d", name(), "-t", "probe", file}) != 0) return false;
    return !wait_for_new_job(before, 10000).pdf.empty();
  }

  QTemporaryDir root_;
  std::string reason_, name_;
  QProcess* scheduler_ = nullptr;
};

class queue_environment : public ::testing::Environment {
 public:
  // Made before any test, so that every test sees the same printers from its start.
  void SetUp() override { print_queue::instance(); }
  void TearDown() override { print_queue::instance().close(); }
};
[[maybe_unused]] const auto* const queue_cleanup =
    ::testing::AddGlobalTestEnvironment(new queue_environment);

// No print system at all for as long as it lives: the process asks a scheduler that does not
// exist, so that every printer of the machine stays as it is and none is seen.
class no_printers {
 public:
  no_printers() { cupsSetServer("/nonexistent/cups.sock"); }
  ~no_printers() { cupsSetServer(nullptr); }
  no_printers(const no_printers&) = delete;
  no_printers& operator=(const no_printers&) = delete;
};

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
  // The one box shown since boxes was last cleared: an error box "错误" with this text.
  void expect_one_error_box(const std::string& text) const {
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].caption, "错误");
    EXPECT_EQ(boxes[0].text, text);
    EXPECT_TRUE(boxes[0].error_icon);
  }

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
  const no_printers none;
  ASSERT_TRUE(QPrinterInfo::availablePrinterNames().isEmpty());
  ASSERT_TRUE(QPrinterInfo::defaultPrinter().isNull());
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
  grid_set_range_back_colour(g, {5, 2, 5, 2}, 0x000000FF);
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
  const started_application app;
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

// Printing through the print system, read back from the PDF that its queue writes.
class QueueTest : public PrintTest {
 protected:
  void SetUp() override {
    PrintTest::SetUp();
    if (!queue().ready()) GTEST_SKIP() << "no print queue: " << queue().reason();
  }
  static print_queue& queue() { return print_queue::instance(); }
  // A job is made before the print returns, if at all; so once it has returned, the
  // scheduler's list of every job it has had, finished and cancelled ones included, is proof.
  static void expect_no_job_since(const std::vector<int>& before) {
    EXPECT_EQ(queue().jobs(), before) << "a job reached the queue";
  }
};

// A page's text without its spaces and line ends, and each Chinese character drawn twice in a
// row taken once: through the queue, a made-up bold face reads as its glyphs twice. The title's
// "题题" reads as "题".
std::string without_doubles(const std::string& text) {
  std::string out;
  for (size_t at = 0; at < text.size();) {
    const unsigned char lead = static_cast<unsigned char>(text[at]);
    const size_t length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
    const std::string character = text.substr(at, length);
    at += length;
    if (character == " " || character == "\n") continue;
    if (length > 1 && out.size() >= length &&
        out.compare(out.size() - length, length, character) == 0)
      continue;
    out += character;
  }
  return out;
}

// The share of a region's pixels that are mostly red.
double red_share(const QImage& image) {
  int red = 0;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x) {
      const QColor c = image.pixelColor(x, y);
      if (c.red() > 200 && c.green() < 80 && c.blue() < 80) ++red;
    }
  return image.width() * image.height() > 0 ? double(red) / (image.width() * image.height()) : 0;
}

TEST_F(QueueTest, SheetsPrintThroughTheQueueWithFootersTitlesAndColours) {
  struct queue_case {
    const char* name;
    bool through_window;  // the start-up sheet by the window's button
    int pages;
    bool red_cell;
  };
  const std::array<queue_case, 2> cases{{
      {"start-up sheet", true, 1, false},
      {"300 questions with answers and a wrong one", false, 4, true},
  }};
  for (const queue_case& row : cases) {
    SCOPED_TRACE(row.name);
    const std::vector<int> before = queue().jobs();
    bool accepted = false;
    when_modal_opens([&](QWidget* modal) {
      accepted = qobject_cast<QPrintDialog*>(modal) != nullptr;
      static_cast<QDialog*>(modal)->accept();
    });
    grid g;
    if (row.through_window) {
      const started_application app;
      print_button_handler(*app);
    } else {
      lay_out(g, 300, true);
      grid_set_range_back_colour(g, {2, 2, 2, 2}, 0x000000FF);
      grid_print(g, nullptr, sheet_page_rows);
    }
    EXPECT_TRUE(accepted);
    EXPECT_TRUE(boxes.empty());
    const queued_job job = queue().wait_for_new_job(before);
    const std::string& file = job.pdf;
    ASSERT_FALSE(file.empty()) << "the queue printed no PDF";
    // The job is named after the window's caption.
    if (row.through_window) {
      EXPECT_EQ(job.title, "Tabrino2.1");
    }
    EXPECT_NE(run("pdfinfo '" + file + "'").find("595 x 842 pts (A4)"), std::string::npos);
    const printed_pdf pdf = read_pdf(file);
    ASSERT_EQ(pdf.pages, row.pages);
    ASSERT_EQ(static_cast<int>(pdf.page_texts.size()), pdf.pages);
    for (int i = 0; i < pdf.pages; ++i) {
      SCOPED_TRACE("page " + std::to_string(i + 1));
      const std::string text = without_doubles(pdf.page_texts[i]);
      EXPECT_EQ(
          count_of(text, "第" + std::to_string(i + 1) + "页/共" + std::to_string(pdf.pages) + "页"),
          1)
          << text;
      // The title leads the page (twice where its bold is made up), then the one heading row.
      EXPECT_EQ(text.rfind("小学数学题库", 0), 0u) << text;
      EXPECT_EQ(count_of(text, "序号题目答案"), 3) << text;
      EXPECT_FALSE(shows_date_or_time(pdf.page_texts[i]));
    }
    // The wrong answer's red on the first page only.
    const QString png = dir.filePath(QStringLiteral("page"));
    for (int page = 1; page <= pdf.pages; ++page) {
      run("pdftoppm -r 40 -png -singlefile -f " + std::to_string(page) + " -l " +
          std::to_string(page) + " '" + file + "' '" + png.toStdString() + "'");
      const QImage image(png + ".png");
      ASSERT_FALSE(image.isNull());
      EXPECT_EQ(red_share(image) > 0.0005, row.red_cell && page == 1) << "page " << page;
    }
  }
}

TEST_F(QueueTest, AQueueThatRefusesJobsGivesThePrintError) {
  grid g;
  lay_out(g, 90);
  ASSERT_TRUE(queue().set_accepting(false));
  const std::vector<int> before = queue().jobs();
  when_modal_opens([](QWidget* modal) { static_cast<QDialog*>(modal)->accept(); });
  QPrinter printer(QPrinter::HighResolution);
  const print_outcome outcome = grid_print_on(g, printer, nullptr);
  queue().set_accepting(true);
  EXPECT_EQ(outcome, print_outcome::page_failed);
  expect_one_error_box("打印表格出错,请检查打印设置或稍候重试!");
  EXPECT_TRUE(run("lpstat -o " + queue().name().toStdString()).empty());
  expect_no_job_since(before);
}

// The widgets of a print dialog that the user can see, its options shown.
std::vector<QWidget*> visible_choices(QWidget* dialog) {
  for (QPushButton* b : dialog->findChildren<QPushButton*>())
    if (b->text().contains(QStringLiteral("Options")) && b->text().contains('>')) b->click();
  std::vector<QWidget*> shown;
  for (QWidget* w : dialog->findChildren<QWidget*>())
    if (w->isVisible()) shown.push_back(w);
  return shown;
}

TEST_F(QueueTest, PrintDialogsOfferNoPageRangeNorSelection) {
  grid g;
  lay_out(g, 300);
  PrintPreviewDialog preview(g, nullptr, sheet_page_rows);
  preview.show();
  struct dialog_case {
    const char* name;
    std::function<void()> open;
  };
  const std::array<dialog_case, 2> cases{{
      {"print button",
       [&] {
         QPrinter printer(QPrinter::HighResolution);
         EXPECT_EQ(grid_print_on(g, printer, nullptr), print_outcome::cancelled);
       }},
      {"the preview's print button", [&] { button_named(&preview, "打印")->click(); }},
  }};
  for (const dialog_case& row : cases) {
    SCOPED_TRACE(row.name);
    bool checked = false;
    when_modal_opens([&](QWidget* modal) {
      ASSERT_NE(qobject_cast<QPrintDialog*>(modal), nullptr);
      QStringList spin_boxes, radios;
      bool copies_shown = false;
      for (QWidget* w : visible_choices(modal)) {
        if (qobject_cast<QSpinBox*>(w) != nullptr) {
          copies_shown = copies_shown || w->objectName() == QStringLiteral("copies");
          if (w->objectName() != QStringLiteral("copies")) spin_boxes << w->objectName();
        }
        if (auto* radio = qobject_cast<QRadioButton*>(w)) radios << radio->text();
        if (qobject_cast<QLineEdit*>(w) != nullptr &&
            w->objectName() == QStringLiteral("pagesLineEdit"))
          spin_boxes << w->objectName();
      }
      EXPECT_TRUE(copies_shown) << "the options did not open";
      EXPECT_TRUE(spin_boxes.isEmpty()) << spin_boxes.join(' ').toStdString();
      EXPECT_TRUE(radios.isEmpty()) << radios.join(' ').toStdString();
      checked = true;
      static_cast<QDialog*>(modal)->reject();
    });
    row.open();
    EXPECT_TRUE(checked);
  }
  EXPECT_TRUE(boxes.empty());
}

TEST_F(QueueTest, PageSetupOffersNoMarginsAndItsPaperTakesEffect) {
  struct paper_case {
    const char* name;
    print_margins margins;
    bool refused;  // the margins leave no room on the paper turned
  };
  // A4 turned is 2100 tenths of a millimetre high.
  const std::array<paper_case, 2> cases{{
      {"default margins", default_print_margins, false},
      {"tall margins that fit only upright", {1000, 1000, 40, 40, 20, 20, 20}, true},
  }};
  grid g;
  lay_out(g, 90);
  for (const paper_case& row : cases) {
    SCOPED_TRACE(row.name);
    boxes.clear();
    process_print_margins() = row.margins;
    PrintPreviewDialog preview(g, nullptr, sheet_page_rows);
    preview.show();
    const int upright_pages = preview.preview()->page_count();
    when_modal_opens([&](QWidget* modal) {
      ASSERT_NE(qobject_cast<QPageSetupDialog*>(modal), nullptr);
      QStringList margins;
      for (QWidget* w : modal->findChildren<QWidget*>())
        if (w->isVisible() && w->objectName().endsWith(QStringLiteral("Margin")))
          margins << w->objectName();
      EXPECT_TRUE(margins.isEmpty()) << margins.join(' ').toStdString();
      auto* landscape = modal->findChild<QRadioButton*>(QStringLiteral("landscape"));
      ASSERT_NE(landscape, nullptr);
      EXPECT_TRUE(landscape->isVisible());
      landscape->click();
      static_cast<QDialog*>(modal)->accept();
    });
    button_named(&preview, "打印设置")->click();
    EXPECT_EQ(process_print_margins(), row.margins);
    // The preview lays the pages out on the paper kept, with the margin dialog's margins.
    const QRectF page = preview.preview()->page_area(1);
    EXPECT_EQ(page.width() > page.height(), !row.refused);
    if (row.refused) {
      expect_one_error_box("页边距太大,纸上已放不下表格,请减小页边距!");
      EXPECT_EQ(preview.preview()->page_count(), upright_pages);
      continue;
    }
    EXPECT_TRUE(boxes.empty());
    EXPECT_EQ(preview.preview()->page_count(), 1);

    const std::vector<int> before = queue().jobs();
    when_modal_opens([](QWidget* modal) { static_cast<QDialog*>(modal)->accept(); });
    button_named(&preview, "打印")->click();
    const std::string file = queue().wait_for_new_job(before).pdf;
    ASSERT_FALSE(file.empty());
    EXPECT_EQ(read_pdf(file).pages, 1);
  }
}

// A printed document is judged whole by its own structure, since the PDF engine does not say
// when a write fails.
TEST_F(PrintTest, OnlyAWholePdfIsJudgedWhole) {
  grid g;
  lay_out(g, 300, true);
  const QString path = pdf_path("whole.pdf");
  print_to_pdf(g, path);
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  const std::string whole = file.readAll().toStdString();
  ASSERT_GT(whole.size(), 4096u);
  const size_t table = whole.rfind("\nxref\n") + 1;
  const std::string object_5 = "\n5 0 obj";
  const size_t object_5_at = whole.find(object_5);
  ASSERT_NE(object_5_at, std::string::npos);
  struct document_case {
    const char* name;
    std::string pdf;
    bool whole;
  };
  const std::vector<document_case> cases{
      {"as written", whole, true},
      {"without its last line end", whole.substr(0, whole.size() - 1), true},
      {"cut in half", whole.substr(0, whole.size() / 2), false},
      {"cut at a 4 KiB block", whole.substr(0, 4096), false},
      {"cut in its end mark", whole.substr(0, whole.size() - 3), false},
      {"without its trailer and table", whole.substr(0, table) + "%%EOF\n", false},
      {"a block lost in the middle",
       whole.substr(0, whole.size() / 3) + whole.substr(whole.size() / 3 + 512), false},
      {"an object moved by a byte", whole.substr(0, object_5_at) + " " + whole.substr(object_5_at),
       false},
      {"more after its end", whole + "0 0 obj\n", false},
      {"empty", "", false},
  };
  for (const document_case& row : cases) {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(pdf_is_whole(row.pdf), row.whole);
  }
}

// Answers the print dialog as a user would: the choices of its options and, through its
// printer properties, the paper and the job's options; then prints.
struct dialog_choices {
  int copies = 1;
  bool collate = false;
  const char* duplex = "noDuplex";  // the name of the duplex choice
  const char* paper = "A4";
  bool landscape = false;
  int priority = 50;  // of the job, on the job options
};

// The child of a dialog that the test needs; the test fails when it is not there.
template <typename widget>
widget* part_of(QWidget* dialog, const char* name) {
  auto* part = dialog->findChild<widget*>(QString::fromUtf8(name));
  if (part == nullptr) ADD_FAILURE() << "no " << name;
  return part;
}

void answer_print_dialog(const dialog_choices& choices) {
  when_modal_opens([choices](QWidget* dialog) {
    when_modal_opens([choices](QWidget* properties) {
      if (auto* papers = part_of<QComboBox>(properties, "pageSizeCombo")) {
        const int index = papers->findText(QString::fromUtf8(choices.paper));
        EXPECT_GE(index, 0) << choices.paper;
        papers->setCurrentIndex(index);
      }
      if (auto* turn =
              part_of<QRadioButton>(properties, choices.landscape ? "landscape" : "portrait"))
        turn->click();
      if (auto* priority = part_of<QSpinBox>(properties, "jobPrioritySpinBox"))
        priority->setValue(choices.priority);
      static_cast<QDialog*>(properties)->accept();
    });
    if (auto* button = part_of<QPushButton>(dialog, "properties")) button->click();
    if (auto* copies = part_of<QSpinBox>(dialog, "copies")) copies->setValue(choices.copies);
    if (auto* collate = part_of<QCheckBox>(dialog, "collate")) collate->setChecked(choices.collate);
    if (auto* duplex = part_of<QRadioButton>(dialog, choices.duplex)) duplex->click();
    static_cast<QDialog*>(dialog)->accept();
  });
}

TEST_F(QueueTest, TheJobCarriesTheChoicesOfThePrintDialog) {
  struct choices_case {
    const char* name;
    dialog_choices choices;
    int pages;              // in the PDF the queue's device received
    const char* page_size;  // as pdfinfo names it
    std::map<std::string, std::string> attributes;
  };
  const std::array<choices_case, 3> cases{{
      {"the printer's defaults", {}, 1, "(A4)", {{"media", "A4"}, {"sides", "one-sided"}}},
      {"two copies, collated, on A5",
       {2, true, "noDuplex", "A5", false, 70},
       2,
       "(A5)",
       {{"copies", "2"}, {"Collate", "true"}, {"media", "A5"}, {"job-priority", "70"}}},
      {"turned, on both sides",
       {1, false, "duplexLong", "A4", true, 50},
       1,
       "(A4)",
       {{"orientation-requested", "landscape"}, {"sides", "two-sided-long-edge"}}},
  }};
  const started_application app;
  for (const choices_case& row : cases) {
    SCOPED_TRACE(row.name);
    boxes.clear();
    const std::vector<int> before = queue().jobs();
    answer_print_dialog(row.choices);
    print_button_handler(*app);
    EXPECT_TRUE(boxes.empty());
    const queued_job job = queue().wait_for_new_job(before);
    ASSERT_FALSE(job.pdf.empty()) << "the queue printed no PDF";
    EXPECT_EQ(job.title, "Tabrino2.1");
    for (const auto& [name, value] : row.attributes) {
      const auto found = job.attributes.find(name);
      EXPECT_EQ(found != job.attributes.end() ? found->second : "(none)", value) << name;
    }

    const std::string info = run("pdfinfo '" + job.pdf + "'");
    EXPECT_NE(info.find(row.page_size), std::string::npos) << info;
    const printed_pdf pdf = read_pdf(job.pdf);
    ASSERT_EQ(pdf.pages, row.pages);
    for (const std::string& text : pdf.page_texts)
      EXPECT_EQ(count_of(without_doubles(text), "第1页/共1页"), 1) << text;
  }
}

// TMPDIR on a file system of 1 MiB with only free_bytes left for as long as it lives: a tmpfs
// mounted in a mount namespace of this thread's own, which no other process sees.
class small_temp_folder {
 public:
  small_temp_folder(const QString& path, qint64 free_bytes) : path_(path) {
    if (::geteuid() != 0) {
      reason_ = "a private mount namespace needs root";
      return;
    }
    if (!QDir().mkpath(path) || ::unshare(CLONE_NEWNS) != 0 ||
        ::mount("none", "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
        ::mount("tabrino-test", path.toLocal8Bit().constData(), "tmpfs", 0, "size=1m,mode=0700") !=
            0) {
      reason_ = std::string("no private tmpfs: ") + std::strerror(errno);
      return;
    }
    mounted_ = true;
    struct statvfs room {};
    QFile filler(QDir(path).filePath(QStringLiteral("filler")));
    if (::statvfs(path.toLocal8Bit().constData(), &room) != 0 ||
        !filler.open(QIODevice::WriteOnly) ||
        !filler.resize(static_cast<qint64>(room.f_bavail * room.f_frsize) - free_bytes) ||
        filler.write(QByteArray(static_cast<qsizetype>(filler.size()), 'x')) != filler.size() ||
        !filler.flush()) {
      reason_ = "cannot fill the small tmpfs";
      return;
    }
    previous_ = qgetenv("TMPDIR");
    had_previous_ = qEnvironmentVariableIsSet("TMPDIR");
    qputenv("TMPDIR", path.toLocal8Bit());
  }
  ~small_temp_folder() {
    if (had_previous_)
      qputenv("TMPDIR", previous_);
    else
      qunsetenv("TMPDIR");
    if (mounted_) ::umount2(path_.toLocal8Bit().constData(), MNT_DETACH);
  }
  small_temp_folder(const small_temp_folder&) = delete;
  small_temp_folder& operator=(const small_temp_folder&) = delete;

  const std::string& reason() const { return reason_; }
  QStringList files() const { return QDir(path_).entryList(QDir::Files | QDir::Hidden); }

 private:
  QString path_;
  std::string reason_;
  bool mounted_ = false, had_previous_ = false;
  QByteArray previous_;
};

// Calls back on every event of a kind that an object gets, for as long as this lives.
class event_watch : public QObject {
 public:
  event_watch(QObject* watched, QEvent::Type type, std::function<void()> call)
      : watched_(watched), type_(type), call_(std::move(call)) {
    watched_->installEventFilter(this);
  }
  ~event_watch() override {
    if (watched_ != nullptr) watched_->removeEventFilter(this);
  }

 protected:
  bool eventFilter(QObject* object, QEvent* event) override {
    if (object == watched_ && event->type() == type_) call_();
    return false;
  }

 private:
  QPointer<QObject> watched_;
  QEvent::Type type_;
  std::function<void()> call_;
};

// An environment variable set for as long as this lives.
class temporary_environment {
 public:
  temporary_environment(const char* name, const std::string& value)
      : name_(name), had_(qEnvironmentVariableIsSet(name)), previous_(qgetenv(name)) {
    qputenv(name, QByteArray::fromStdString(value));
  }
  ~temporary_environment() {
    if (had_)
      qputenv(name_, previous_);
    else
      qunsetenv(name_);
  }
  temporary_environment(const temporary_environment&) = delete;
  temporary_environment& operator=(const temporary_environment&) = delete;

 private:
  const char* name_;
  bool had_;
  QByteArray previous_;
};

// No file of this process grows past bytes for as long as this lives: a write past it fails,
// and the signal that would end the process is ignored meanwhile.
class file_size_limit {
 public:
  explicit file_size_limit(rlim_t bytes) {
    ::getrlimit(RLIMIT_FSIZE, &previous_);
    rlimit limited = previous_;
    limited.rlim_cur = bytes;
    ::setrlimit(RLIMIT_FSIZE, &limited);
    previous_handler_ = std::signal(SIGXFSZ, SIG_IGN);
  }
  ~file_size_limit() {
    ::setrlimit(RLIMIT_FSIZE, &previous_);
    std::signal(SIGXFSZ, previous_handler_);
  }
  file_size_limit(const file_size_limit&) = delete;
  file_size_limit& operator=(const file_size_limit&) = delete;

 private:
  rlimit previous_{};
  void (*previous_handler_)(int) = nullptr;
};

// A print killed while its pages are drawn leaves nothing behind: no file in the temporary
// folder, no job on the queue. The print runs in a program of its own, which is killed once it
// says it is drawing.
TEST_F(QueueTest, APrintKilledPartWayLeavesNothing) {
  const QString temporary = dir.filePath(QStringLiteral("tmp"));
  ASSERT_TRUE(QDir().mkpath(temporary));
  const std::vector<int> before = queue().jobs();
  QProcess child;
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  environment.insert(QStringLiteral("TMPDIR"), temporary);
  // Else the toolkit makes its own runtime folder in the temporary one.
  const QString runtime = dir.filePath(QStringLiteral("runtime"));
  ASSERT_TRUE(QDir().mkpath(runtime));
  QFile::setPermissions(runtime,
                        QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
  environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime);
  child.setProcessEnvironment(environment);
  child.setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGKILL); });
  child.start(QStringLiteral(PRINT_JOB_CHILD), {QStringLiteral("100000")});
  ASSERT_TRUE(child.waitForStarted());
  QByteArray said;
  while (!said.contains("drawing") && child.waitForReadyRead(60000)) said += child.readAll();
  ASSERT_TRUE(said.contains("drawing")) << said.toStdString();
  child.kill();
  ASSERT_TRUE(child.waitForFinished());
  EXPECT_EQ(child.exitStatus(), QProcess::CrashExit);
  EXPECT_TRUE(QDir(temporary).isEmpty())
      << QDir(temporary)
             .entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot)
             .join(' ')
             .toStdString();
  expect_no_job_since(before);
}

// The progress dialog of a print, when it opens: what it says, and its share.
struct shown_progress {
  bool shown = false;
  QString caption, label, bar_text, button;
};

shown_progress progress_shown(QWidget* modal) {
  shown_progress seen;
  auto* dialog = qobject_cast<QProgressDialog*>(modal);
  if (dialog == nullptr) return seen;
  seen.shown = true;
  seen.caption = dialog->windowTitle();
  seen.label = dialog->findChild<QLabel*>()->text();
  seen.bar_text = dialog->findChild<QProgressBar*>()->text();
  if (auto* cancel = dialog->findChild<QPushButton*>()) seen.button = cancel->text();
  return seen;
}

// A print of 100,000 questions shows its progress while its 1,112 pages are drawn; 取消 or
// Escape stops it, says so, and sends nothing; left alone it prints every page.
TEST_F(QueueTest, ABigSheetsPrintShowsItsProgressAndCanBeStopped) {
  struct stop_case {
    const char* name;
    const char* stop;  // "取消", "Escape", or nothing to let it finish
    print_outcome outcome;
  };
  const std::array<stop_case, 3> cases{{
      {"取消 at once", "取消", print_outcome::stopped},
      {"Escape at once", "Escape", print_outcome::stopped},
      {"left to finish", nullptr, print_outcome::printed},
  }};
  const started_application app;
  QWidget* window = app->window.窗口.widget;
  window->show();
  grid g;
  lay_out(g, 100000);
  for (const stop_case& row : cases) {
    SCOPED_TRACE(row.name);
    boxes.clear();
    const std::vector<int> before = queue().jobs();
    const int64_t drawn_before = grid_pages_drawn();
    shown_progress seen;
    QPointer<QWidget> progress;
    when_modal_opens([&](QWidget* print_dialog) {
      when_modal_opens(
          [&](QWidget* modal) {
            seen = progress_shown(modal);
            progress = modal;
            if (row.stop == nullptr) return;
            if (std::string(row.stop) == "Escape") {
              modal->activateWindow();
              EXPECT_TRUE(QTest::qWaitForWindowActive(modal));
              QTest::keyClick(modal, Qt::Key_Escape);
            } else {
              QTest::mouseClick(modal->findChild<QPushButton*>(), Qt::LeftButton);
            }
          },
          120000);
      static_cast<QDialog*>(print_dialog)->accept();
    });
    QPrinter printer(QPrinter::HighResolution);
    EXPECT_EQ(grid_print_on(g, printer, window, nullptr, sheet_page_rows), row.outcome);
    ASSERT_TRUE(seen.shown) << "no progress dialog";
    EXPECT_EQ(seen.caption, QStringLiteral("打印"));
    EXPECT_EQ(seen.label, QStringLiteral("正在打印…"));
    EXPECT_EQ(seen.button, QStringLiteral("取消"));
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^\\d+%$")).match(seen.bar_text).hasMatch())
        << seen.bar_text.toStdString();
    EXPECT_TRUE(progress.isNull() || !progress->isVisible()) << "the progress dialog stays";
    if (row.outcome == print_outcome::stopped) {
      ASSERT_EQ(boxes.size(), 1u);
      EXPECT_EQ(boxes[0].caption, "信息：");
      EXPECT_EQ(boxes[0].text, "已取消打印");
      EXPECT_FALSE(boxes[0].error_icon);
      EXPECT_LT(grid_pages_drawn() - drawn_before, 1112);
      expect_no_job_since(before);
      continue;
    }
    EXPECT_TRUE(boxes.empty()) << boxes.front().text;
    const queued_job job = queue().wait_for_new_job(before, 300000);
    ASSERT_FALSE(job.pdf.empty()) << "the queue printed no PDF";
    EXPECT_EQ(read_pdf_pages(job.pdf), 1112);
    EXPECT_EQ(count_of(without_doubles(run("pdftotext -raw -f 1112 -l 1112 '" + job.pdf + "' -")),
                       "第1112页/共1112页"),
              1);
  }
}

// The window under the print dialog is painted again before the pages take the thread, so
// that the closed dialog does not seem to stay on the screen meanwhile.
TEST_F(QueueTest, TheWindowUnderThePrintDialogIsPaintedBeforeThePagesAreDrawn) {
  const started_application app;
  QWidget* window = app->window.窗口.widget;
  window->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
  // When the dialog goes, the window system asks for the window beneath to be painted again;
  // the test asks for it in the same way, and notes how many pages were drawn when it is.
  std::vector<int64_t> drawn_at_paint;
  const event_watch painted(window, QEvent::Paint,
                            [&] { drawn_at_paint.push_back(grid_pages_drawn()); });
  int64_t drawn_at_close = -1;
  when_modal_opens([&](QWidget* dialog) {
    const event_watch hidden(dialog, QEvent::Hide, [&] {
      drawn_at_close = grid_pages_drawn();
      drawn_at_paint.clear();
      window->update();
    });
    static_cast<QDialog*>(dialog)->accept();
  });
  grid g;
  lay_out(g, 3000);
  QPrinter printer(QPrinter::HighResolution);
  EXPECT_EQ(grid_print_on(g, printer, window, nullptr, sheet_page_rows), print_outcome::printed);
  ASSERT_FALSE(drawn_at_paint.empty()) << "the window was not painted";
  EXPECT_EQ(drawn_at_paint.front(), drawn_at_close) << "painted only after pages were drawn";
}

// The process's current folder for as long as this lives.
class current_folder {
 public:
  explicit current_folder(const QString& path) : previous_(QDir::currentPath()) {
    EXPECT_TRUE(QDir::setCurrent(path));
  }
  ~current_folder() { QDir::setCurrent(previous_); }
  current_folder(const current_folder&) = delete;
  current_folder& operator=(const current_folder&) = delete;

 private:
  QString previous_;
};

// A temporary folder that cannot hold a document: one that is missing, and one that is full.
class NoTemporaryFolderAsRoot : public QueueTest {};

TEST_F(NoTemporaryFolderAsRoot, PrintingNeedsNoTemporaryFolderAndLeavesNoFile) {
  struct folder_case {
    const char* name;
    bool full;  // else TMPDIR names a folder that does not exist
  };
  const std::array<folder_case, 2> cases{{{"missing", false}, {"full", true}}};
  grid g;
  lay_out(g, 10000);
  // The document once went where the current folder is, when TMPDIR named no folder.
  const QString empty_current = dir.filePath(QStringLiteral("current"));
  ASSERT_TRUE(QDir().mkpath(empty_current));
  const current_folder in_empty(empty_current);
  for (const folder_case& row : cases) {
    SCOPED_TRACE(row.name);
    boxes.clear();
    std::optional<small_temp_folder> full;
    std::optional<temporary_environment> missing;
    if (row.full) {
      full.emplace(dir.filePath(QStringLiteral("small")), 0);
      if (!full->reason().empty()) GTEST_SKIP() << full->reason();
    } else {
      missing.emplace("TMPDIR", dir.filePath(QStringLiteral("missing")).toStdString());
    }
    const std::vector<int> before = queue().jobs();
    when_modal_opens([](QWidget* modal) { static_cast<QDialog*>(modal)->accept(); });
    QPrinter printer(QPrinter::HighResolution);
    EXPECT_EQ(grid_print_on(g, printer, nullptr, nullptr, sheet_page_rows), print_outcome::printed);
    EXPECT_TRUE(boxes.empty()) << boxes.front().text;
    const queued_job job = queue().wait_for_new_job(before);
    ASSERT_FALSE(job.pdf.empty()) << "the queue printed no PDF";
    EXPECT_EQ(read_pdf(job.pdf).pages, 112);
    if (full) {
      EXPECT_EQ(full->files(), QStringList{QStringLiteral("filler")});
    }
    EXPECT_FALSE(QFileInfo::exists(dir.filePath(QStringLiteral("missing"))));
    EXPECT_TRUE(QDir(empty_current).isEmpty());
  }
}

// The PDF engine does not say when a write fails: a document cut short, here by the limit of a
// file's size, is found out and never reaches the queue. The document could not be made, which
// is no fault of the printer.
TEST_F(QueueTest, ADocumentCutShortReachesNoQueue) {
  grid g;
  lay_out(g, 10000);
  const std::vector<int> before = queue().jobs();
  {
    const file_size_limit small(64 * 1024);
    when_modal_opens([](QWidget* modal) { static_cast<QDialog*>(modal)->accept(); });
    QPrinter printer(QPrinter::HighResolution);
    EXPECT_EQ(grid_print_on(g, printer, nullptr, nullptr, sheet_page_rows),
              print_outcome::no_document);
  }
  expect_one_error_box("打印文档无法生成:内存不足");
  expect_no_job_since(before);
}

// The paper of the job is the one the margins must fit, wherever it was chosen.
TEST_F(QueueTest, MarginsThatLeaveNoRoomOnThePrintedPaperPrintNothing) {
  const started_application app;
  PrintPreviewDialog preview(app->window.高级表格, app->window.窗口.widget, sheet_page_rows);
  preview.show();
  struct start_case {
    const char* name;
    std::function<void()> print;
  };
  const std::array<start_case, 2> cases{{
      {"the window's print button", [&] { print_button_handler(*app); }},
      {"the preview's print button", [&] { button_named(&preview, "打印")->click(); }},
  }};
  // 1100 at the top and at the bottom leave room on A4, none on A5.
  for (const start_case& row : cases) {
    SCOPED_TRACE(row.name);
    boxes.clear();
    process_print_margins() = {1100, 1100, 40, 40, 20, 20, 20};
    const std::vector<int> before = queue().jobs();
    dialog_choices a5;
    a5.paper = "A5";
    answer_print_dialog(a5);
    row.print();
    expect_one_error_box("页边距太大,纸上已放不下表格,请减小页边距!");
    expect_no_job_since(before);
    // The preview keeps the paper that its sheet fits on, A4, as page set-up does.
    EXPECT_EQ(preview.indicator_text(), QStringLiteral("1 / 1"));
    const QRectF page = preview.preview()->page_area(1);
    EXPECT_NEAR(page.height() / page.width(), 297.0 / 210.0, 0.01);
  }
}

// The ink of a band of an image: the share of its dark pixels.
double dark_share(const QImage& image, const QRect& band) {
  int dark = 0, all = 0;
  for (int y = band.top(); y <= band.bottom(); ++y)
    for (int x = band.left(); x <= band.right(); ++x, ++all)
      if (qGray(image.pixel(x, y)) < 128) ++dark;
  return all > 0 ? double(dark) / all : 0;
}

// What the preview shows of its first page, at the pixel size of the page on screen.
QImage preview_page_image(PrintPreviewDialog& dialog) {
  GridPagePreview* preview = dialog.preview();
  preview->set_current_page(1);
  const QImage view = preview->viewport()->grab().toImage();
  return view.copy(preview->page_area(1).toAlignedRect());
}

// The preview draws the fonts that print, bold included. Qt makes up the bold of a face without
// one differently on paper (the glyphs twice, a little apart) and on screen (thickened), so the
// preview is held to be no lighter than the printed page and clearly heavier than its own
// rendering of the same page in regular weight.
TEST_F(PrintTest, PreviewDrawsTheTitleAndFooterInThePrintedWeightAtAnyZoom) {
  grid g;
  lay_out(g, 90, true);
  grid regular = g;
  grid_set_range_font_style(regular, {0, 0, 0, grid_prop_column_count(g) - 1}, 0);
  const QString pdf = pdf_path("weight.pdf");
  print_to_pdf(g, pdf);
  const pdf_printer paper(pdf_path("unused.pdf"));
  const grid_page_plan plan =
      plan_grid_pages(g, paper.printer, default_print_margins, sheet_page_rows);

  // Qt warns of a font of size <= 0; nothing else of Qt's counts here.
  static std::vector<std::string> font_warnings;
  font_warnings.clear();
  const QtMessageHandler previous =
      qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString& text) {
        if (text.contains(QStringLiteral("Point size")))
          font_warnings.push_back(text.toStdString());
      });

  const auto shown_page = [](const grid& sheet) {
    PrintPreviewDialog dialog(sheet, nullptr, sheet_page_rows);
    dialog.resize(900, 1300);
    dialog.show();
    button_named(&dialog, "等高")->click();
    return preview_page_image(dialog);
  };
  const QImage shown = shown_page(g), shown_regular = shown_page(regular);
  ASSERT_GT(shown.width(), 300);
  const QString png = dir.filePath(QStringLiteral("printed"));
  run("pdftoppm -png -singlefile -scale-to-x " + std::to_string(shown.width()) + " -scale-to-y " +
      std::to_string(shown.height()) + " '" + pdf.toStdString() + "' '" + png.toStdString() + "'");
  const QImage printed(png + ".png");
  ASSERT_EQ(printed.size(), shown.size());

  // The bands of the title row and of the footer, in the image's pixels.
  const double per_unit = shown.width() / plan.paper_width;
  const auto band = [&](double top, double height) {
    return QRect(0, static_cast<int>(top * per_unit), shown.width(),
                 std::max(1, static_cast<int>(height * per_unit)));
  };
  const QRect title = band(plan.table_top, grid_row_height(g, 0) * plan.scale);
  const QRect footer = band(plan.footer_top, plan.footer_height);
  for (const auto& [name, rect] : {std::pair{"title", title}, std::pair{"footer", footer}}) {
    SCOPED_TRACE(name);
    ASSERT_GT(dark_share(printed, rect), 0.005);
    EXPECT_GE(dark_share(shown, rect), 0.95 * dark_share(printed, rect));
  }
  EXPECT_GT(dark_share(shown, title), 1.15 * dark_share(shown_regular, title));

  // Far out and far in, the pages still draw without a font of no size.
  PrintPreviewDialog dialog(g, nullptr, sheet_page_rows);
  dialog.show();
  for (const char* zoom : {"缩小", "放大"})
    for (int i = 0; i < 40; ++i) {
      button_named(&dialog, zoom)->click();
      dialog.preview()->viewport()->grab();
    }
  qInstallMessageHandler(previous);
  EXPECT_TRUE(font_warnings.empty()) << font_warnings.front();
}

TEST_F(PrintTest, PreviewOfABigSheetDrawsOnlyThePagesInView) {
  grid g;
  lay_out(g, 100000);
  const pdf_printer paper(pdf_path("unused.pdf"));
  const int pages =
      plan_grid_pages(g, paper.printer, default_print_margins, sheet_page_rows).page_count();
  ASSERT_EQ(pages, 1112);

  const int64_t before = grid_pages_drawn();
  PrintPreviewDialog dialog(g, nullptr, sheet_page_rows);
  EXPECT_EQ(grid_pages_drawn(), before) << "pages drawn before the preview shows";
  dialog.show();
  dialog.preview()->viewport()->grab();
  const int64_t first_paint = grid_pages_drawn() - before;
  EXPECT_GE(first_paint, 1);
  EXPECT_LE(first_paint, 3);
  EXPECT_EQ(dialog.indicator_text(), QStringLiteral("1 / 1112"));

  // Turning to a far page draws it and its neighbours only.
  when_modal_opens([](QWidget* modal) {
    modal->findChild<QSpinBox*>()->setValue(1000);
    button_named(modal, "确定(&O)")->click();
  });
  button_named(&dialog, "到指定页")->click();
  const int64_t at_jump = grid_pages_drawn();
  dialog.preview()->viewport()->grab();
  EXPECT_GE(grid_pages_drawn() - at_jump, 1);
  EXPECT_LE(grid_pages_drawn() - at_jump, 3);
  EXPECT_EQ(dialog.indicator_text(), QStringLiteral("1000 / 1112"));
  EXPECT_EQ(dialog.preview()->current_page(), 1000);
}

TEST_F(PrintTest, ZoomButtonsScaleThePagesAndFitThem) {
  grid g;
  lay_out(g, 181);
  PrintPreviewDialog dialog(g, nullptr, sheet_page_rows);
  dialog.show();
  GridPagePreview* preview = dialog.preview();
  const pdf_printer paper(pdf_path("unused.pdf"));
  const QRectF sheet = paper.printer.paperRect(QPrinter::DevicePixel);
  const double start = preview->zoom();
  button_named(&dialog, "放大")->click();
  EXPECT_GT(preview->zoom(), start);
  button_named(&dialog, "缩小")->click();
  button_named(&dialog, "缩小")->click();
  EXPECT_LT(preview->zoom(), start);
  button_named(&dialog, "等宽")->click();
  const double width = preview->viewport()->width();
  EXPECT_NEAR(sheet.width() * preview->zoom(), width - 20, 2);
  button_named(&dialog, "等高")->click();
  EXPECT_LE(sheet.height() * preview->zoom(), preview->viewport()->height() - 20 + 1);
  EXPECT_LE(sheet.width() * preview->zoom(), preview->viewport()->width() - 20 + 1);
  EXPECT_EQ(preview->page_count(), 3);
}

TEST_F(PrintTest, EnterConfirmsThePageJumpAndTheMargins) {
  grid g;
  lay_out(g, 300);
  PrintPreviewDialog dialog(g, nullptr, sheet_page_rows);
  dialog.show();
  when_modal_opens([](QWidget* modal) {
    auto* number = modal->findChild<QSpinBox*>();
    number->setFocus();
    number->setValue(3);
    QTest::keyClick(number, Qt::Key_Return);
  });
  button_named(&dialog, "到指定页")->click();
  EXPECT_EQ(dialog.indicator_text(), QStringLiteral("3 / 4"));

  when_modal_opens([](QWidget* modal) {
    auto* top = modal->findChild<QSpinBox*>();
    top->setFocus();
    top->setValue(100);
    QTest::keyClick(top, Qt::Key_Enter);
  });
  button_named(&dialog, "页边距")->click();
  EXPECT_EQ(process_print_margins().top, 100);
}

TEST_F(PrintTest, MarginsThatLeaveNoRoomAreRefusedAndThePreviousOnesKept) {
  struct margins_case {
    const char* name;
    std::array<int, 7> values;
    bool refused;
  };
  // A4 is 2100 by 2970 tenths of a millimetre.
  const std::array<margins_case, 5> cases{{
      {"2000 on every side", {2000, 2000, 2000, 2000, 2000, 2000, 2000}, true},
      {"no width left", {60, 60, 1100, 1000, 20, 20, 20}, true},
      {"no height left", {1500, 1400, 40, 40, 20, 20, 20}, true},
      {"less than a row", {1400, 1400, 40, 40, 20, 20, 20}, true},
      {"tall but enough", {1000, 1000, 40, 40, 20, 20, 20}, false},
  }};
  grid g;
  lay_out(g, 300);
  for (const margins_case& row : cases) {
    SCOPED_TRACE(row.name);
    process_print_margins() = default_print_margins;
    boxes.clear();
    PrintPreviewDialog dialog(g, nullptr, sheet_page_rows);
    dialog.show();
    bool still_open = false;
    when_modal_opens([&](QWidget* modal) {
      const auto fields = modal->findChildren<QSpinBox*>();
      for (int i = 0; i < 7; ++i) fields[i]->setValue(row.values[i]);
      button_named(modal, "确定(&O)")->click();
      still_open = modal->isVisible();
      if (still_open) button_named(modal, "取消(&C)")->click();
    });
    button_named(&dialog, "页边距")->click();
    EXPECT_EQ(still_open, row.refused);
    if (row.refused) {
      EXPECT_EQ(process_print_margins(), default_print_margins);
      expect_one_error_box("页边距太大,纸上已放不下表格,请减小页边距!");
      EXPECT_EQ(dialog.indicator_text(), QStringLiteral("1 / 4"));
    } else {
      EXPECT_TRUE(boxes.empty());
      EXPECT_EQ(process_print_margins().top, row.values[0]);
    }
  }
}

// An instance of the lpoptions ("queue/instance") prints on its queue with its own options;
// what the print dialog chooses still wins.
TEST_F(QueueTest, APrinterInstancePrintsWithItsOwnOptions) {
  struct instance_case {
    const char* name;
    int copies;  // chosen in the print dialog; 0 leaves the dialog's own
    int pages;   // in the PDF the queue's device received
    std::map<std::string, std::string> attributes;
  };
  const std::array<instance_case, 2> cases{{
      {"the instance's options", 0, 2, {{"copies", "2"}, {"media", "A5"}, {"job-priority", "20"}}},
      {"copies chosen in the dialog", 3, 3, {{"copies", "3"}, {"media", "A5"}}},
  }};
  ASSERT_TRUE(queue().set_lpoptions("Dest " + queue().name().toStdString() +
                                    "/draft media=A5 copies=2 job-priority=20\n"));
  const QString instance = queue().name() + QStringLiteral("/draft");
  ASSERT_TRUE(QPrinterInfo::availablePrinterNames().contains(instance));
  grid g;
  lay_out(g, 90);
  for (const instance_case& row : cases) {
    SCOPED_TRACE(row.name);
    boxes.clear();
    const std::vector<int> before = queue().jobs();
    when_modal_opens([&](QWidget* modal) {
      if (auto* printers = part_of<QComboBox>(modal, "printers"))
        printers->setCurrentIndex(printers->findText(instance));
      if (auto* copies = part_of<QSpinBox>(modal, "copies"); copies && row.copies > 0)
        copies->setValue(row.copies);
      static_cast<QDialog*>(modal)->accept();
    });
    QPrinter printer(QPrinter::HighResolution);
    EXPECT_EQ(grid_print_on(g, printer, nullptr, nullptr, sheet_page_rows), print_outcome::printed);
    EXPECT_TRUE(boxes.empty()) << boxes.front().text;
    const queued_job job = queue().wait_for_new_job(before);
    ASSERT_FALSE(job.pdf.empty()) << "the queue printed no PDF";
    std::map<std::string, std::string> expected = row.attributes;
    expected["job-printer-uri"] = "ipp://localhost/printers/" + queue().name().toStdString();
    for (const auto& [name, value] : expected) {
      const auto found = job.attributes.find(name);
      EXPECT_EQ(found != job.attributes.end() ? found->second : "(none)", value) << name;
    }
    EXPECT_NE(run("pdfinfo '" + job.pdf + "'").find("(A5)"), std::string::npos);
    EXPECT_EQ(read_pdf(job.pdf).pages, row.pages);
  }
  queue().set_lpoptions("");
}

}  // namespace
