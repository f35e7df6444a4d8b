// The windows as a real window manager treats them. The program starts an X server and
// openbox of its own, with a private home and no configuration but openbox's defaults (its
// default theme), runs the window on that display through Qt's xcb platform, and reads back
// with xprop, xwininfo, xdotool and xwd what openbox set and drew:
// the actions it allows each window, the size hints it was given, what a minimise through
// it hides, and the caption in its title bar. Where the X server or openbox cannot start,
// every test is skipped with the reason.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QApplication>
#include <QColor>
#include <QDialog>
#include <QElapsedTimer>
#include <QImage>
#include <QPointer>
#include <QRegularExpression>
#include <QSettings>
#include <QStringList>
#include <QTemporaryDir>
#include <QTimer>
#include <QWidget>
#include <algorithm>
#include <array>
#include <bit>
#include <chrono>
#include <clocale>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/print/grid_page_renderer.h"
#include "platform/print/print_preview_dialog.h"
#include "platform/ui/application.h"
#include "platform/ui/message_box.h"
#include "platform/ui/progress_dialog.h"
#include "sheet_window/application_entry.h"

namespace {

// ---------------------------------------------------------------- the private desktop

std::string& skip_reason() {
  static std::string reason;
  return reason;
}

// Starts a program; its output goes to log. Descriptors without close-on-exec stay open in it.
// Between the fork and the exec the child only makes calls that are safe after a fork of a
// process with threads: what needs memory is made before.
pid_t spawn(const std::vector<std::string>& command, const std::string& log) {
  std::vector<char*> argv;
  for (const std::string& word : command) argv.push_back(const_cast<char*>(word.c_str()));
  argv.push_back(nullptr);
  const pid_t parent = getpid();
  const pid_t child = fork();
  if (child != 0) return child;
  // A test program that crashes or is killed takes its X server and window manager along.
  prctl(PR_SET_PDEATHSIG, SIGTERM);
  if (getppid() != parent) _exit(1);
  const int out = open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  if (out >= 0) {
    dup2(out, STDOUT_FILENO);
    dup2(out, STDERR_FILENO);
  }
  const int null_in = open("/dev/null", O_RDONLY);
  if (null_in >= 0) dup2(null_in, STDIN_FILENO);
  execvp(argv[0], argv.data());
  _exit(127);
}

void stop(pid_t& child) {
  if (child <= 0) return;
  kill(child, SIGTERM);
  int status = 0;
  waitpid(child, &status, 0);
  child = -1;
}

bool on_path(const char* program) {
  const std::string probe = std::string("command -v ") + program + " >/dev/null 2>&1";
  return std::system(probe.c_str()) == 0;
}

// What a command prints on its standard output.
std::string shell(const std::string& command) {
  std::string out;
  FILE* pipe = popen((command + " 2>/dev/null").c_str(), "r");
  if (pipe == nullptr) return out;
  std::array<char, 4096> buffer{};
  size_t got = 0;
  while ((got = fread(buffer.data(), 1, buffer.size(), pipe)) > 0) out.append(buffer.data(), got);
  pclose(pipe);
  return out;
}

// An X server on a display number that it picks itself among the free ones, and openbox
// on it, both ended with the program.
class private_desktop {
 public:
  bool start() {
    for (const char* program : {"Xvfb", "openbox", "xprop", "xwininfo", "xdotool", "xwd"}) {
      if (!on_path(program)) return fail(std::string(program) + " is not installed");
    }
    if (!home_.isValid()) return fail("no temporary folder");
    const std::string home = home_.path().toStdString();
    for (const char* folder : {"/config", "/xdg", "/cache", "/data", "/runtime"}) {
      if (mkdir((home + folder).c_str(), 0700) != 0) return fail("no private home folders");
    }

    int number_pipe[2];
    if (pipe(number_pipe) != 0) return fail("no pipe");
    xvfb_ = spawn({"Xvfb", "-displayfd", std::to_string(number_pipe[1]), "-screen", "0",
                   "1280x1024x24", "-nolisten", "tcp"},
                  home + "/xvfb.log");
    close(number_pipe[1]);
    std::string number;
    pollfd wait{number_pipe[0], POLLIN, 0};
    char c = 0;
    while (poll(&wait, 1, 10000) > 0 && read(number_pipe[0], &c, 1) == 1 && c != '\n') {
      number += c;
    }
    close(number_pipe[0]);
    if (number.empty()) return fail("Xvfb did not start");
    display_ = ":" + number;

    // Everything openbox and the toolkit might read or write of a user stays in here.
    setenv("DISPLAY", display_.c_str(), 1);
    setenv("HOME", home.c_str(), 1);
    setenv("XDG_CONFIG_HOME", (home + "/config").c_str(), 1);
    setenv("XDG_CONFIG_DIRS", (home + "/xdg").c_str(), 1);
    setenv("XDG_CACHE_HOME", (home + "/cache").c_str(), 1);
    setenv("XDG_DATA_HOME", (home + "/data").c_str(), 1);
    setenv("XDG_RUNTIME_DIR", (home + "/runtime").c_str(), 1);
    unsetenv("SESSION_MANAGER");
    unsetenv("WAYLAND_DISPLAY");
    wm_ = spawn({"openbox", "--sm-disable"}, home + "/openbox.log");
    for (int tries = 0; tries < 200; ++tries) {
      if (shell("xprop -root _NET_SUPPORTING_WM_CHECK").find("window id") != std::string::npos) {
        return true;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return fail("openbox did not start on " + display_);
  }

  ~private_desktop() {
    stop(wm_);
    stop(xvfb_);
  }

 private:
  bool fail(std::string reason) {
    skip_reason() = std::move(reason);
    return false;
  }

  QTemporaryDir home_;
  pid_t xvfb_ = -1;
  pid_t wm_ = -1;
  std::string display_;
};

// ---------------------------------------------------------------- what the X server says

std::string hex(unsigned long id) {
  std::ostringstream out;
  out << "0x" << std::hex << id;
  return out.str();
}

// Every match of the pattern in the text, each as its captured texts (0: the whole match).
std::vector<QStringList> matches(const std::string& text, const char* pattern) {
  std::vector<QStringList> found;
  QRegularExpressionMatchIterator it =
      QRegularExpression(QString::fromUtf8(pattern)).globalMatch(QString::fromStdString(text));
  while (it.hasNext()) found.push_back(it.next().capturedTexts());
  return found;
}

std::string property(unsigned long id, const char* name) {
  return shell("xprop -id " + hex(id) + " " + name);
}

// _NET_WM_ALLOWED_ACTIONS without the _NET_WM_ACTION_ prefix.
std::set<std::string> allowed_actions(unsigned long id) {
  std::set<std::string> actions;
  const std::string text = property(id, "_NET_WM_ALLOWED_ACTIONS");
  for (const QStringList& found : matches(text, "_NET_WM_ACTION_([A-Z_]+)"))
    actions.insert(found[1].toStdString());
  return actions;
}

struct size_hints {
  std::optional<std::pair<int, int>> minimum, maximum;
};

size_hints normal_hints(unsigned long id) {
  const std::string text = property(id, "WM_NORMAL_HINTS");
  size_hints hints;
  for (const QStringList& found : matches(text, "minimum size: (\\d+) by (\\d+)"))
    hints.minimum = {found[1].toInt(), found[2].toInt()};
  for (const QStringList& found : matches(text, "maximum size: (\\d+) by (\\d+)"))
    hints.maximum = {found[1].toInt(), found[2].toInt()};
  return hints;
}

// "Normal", "Iconic", or empty while the window manager has not taken the window.
std::string wm_state(unsigned long id) {
  for (const QStringList& found : matches(property(id, "WM_STATE"), "window state: (\\w+)"))
    return found[1].toStdString();
  return {};
}

// Whether the window manager says that the window is hidden, as a minimised window is.
bool hidden(unsigned long id) {
  return property(id, "_NET_WM_STATE").find("_NET_WM_STATE_HIDDEN") != std::string::npos;
}

std::vector<unsigned long> window_list(const std::string& text) {
  std::vector<unsigned long> ids;
  for (const QStringList& found : matches(text, "0x[0-9a-f]+"))
    ids.push_back(found[0].toULong(nullptr, 16));
  return ids;
}

std::vector<unsigned long> stacking_order() {
  return window_list(shell("xprop -root _NET_CLIENT_LIST_STACKING"));
}

unsigned long active_window() {
  const std::vector<unsigned long> ids = window_list(shell("xprop -root _NET_ACTIVE_WINDOW"));
  return ids.empty() ? 0 : ids.front();
}

// Waits while the toolkit runs, for a window manager that acts on its own time.
bool eventually(const std::function<bool()>& condition, int timeout_ms = 5000) {
  QElapsedTimer clock;
  clock.start();
  for (;;) {
    QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    if (condition()) return true;
    if (clock.elapsed() > timeout_ms) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
}

// Taken and framed by the window manager, with the actions it allows set.
bool managed(unsigned long id) {
  return eventually([id] {
    return wm_state(id) == "Normal" && !allowed_actions(id).empty() &&
           property(id, "_NET_FRAME_EXTENTS").find(" = ") != std::string::npos;
  });
}

struct rect {
  int x = 0, y = 0, width = 0, height = 0;
  std::string window;  // the X window that covers it
};

// The part of openbox's title bar in which it writes the caption: of the windows inside
// the frame, the widest shown one that lies in the title bar and is neither the bar itself
// nor one of the frame's thin edges.
std::optional<rect> caption_label(unsigned long id) {
  const auto first = [](const std::string& text, const char* pattern) {
    const std::vector<QStringList> found = matches(text, pattern);
    return found.empty() ? QStringList() : found.front();
  };
  const QStringList parent =
      first(shell("xwininfo -children -id " + hex(id)), "Parent window id: (0x[0-9a-f]+)");
  const QStringList extents =
      first(property(id, "_NET_FRAME_EXTENTS"), "= (\\d+), (\\d+), (\\d+), (\\d+)");
  if (parent.isEmpty() || extents.isEmpty()) return {};
  const std::string frame = parent[1].toStdString();
  const int title_height = extents[3].toInt();
  const QStringList place = first(shell("xwininfo -id " + frame),
                                  "Absolute upper-left X: +(-?\\d+)\\s+Absolute upper-left Y: "
                                  "+(-?\\d+)[\\s\\S]*Width: (\\d+)");
  if (place.isEmpty()) return {};
  const rect bar{place[1].toInt(), place[2].toInt(), place[3].toInt(), title_height, frame};

  std::optional<rect> label;
  for (const QStringList& child :
       matches(shell("xwininfo -tree -id " + frame),
               "(0x[0-9a-f]+) .*\\s(\\d+)x(\\d+)\\+-?\\d+\\+-?\\d+\\s+\\+(-?\\d+)\\+(-?\\d+)")) {
    const rect r{child[4].toInt(), child[5].toInt(), child[2].toInt(), child[3].toInt(),
                 child[1].toStdString()};
    if (r.height < 8 || r.height >= title_height || r.y < bar.y ||
        r.y + r.height > bar.y + bar.height || r.width > bar.width - 2 * title_height)
      continue;
    if (label && label->width >= r.width) continue;
    if (shell("xwininfo -id " + r.window).find("IsViewable") == std::string::npos) continue;
    label = r;
  }
  return label;
}

// The pixels of a shown window as the X server has them, from xwd's dump: a header of 25
// big-endian 32-bit fields followed by the window's name, the colour map, then the rows.
QImage grab(const rect& r) {
  const std::string dump = shell("xwd -silent -id " + r.window);
  const auto field = [&dump](size_t at, bool big_endian = true) -> uint32_t {
    uint32_t value = 0;
    for (size_t i = 0; i < 4; ++i) {
      const auto byte = static_cast<uint8_t>(dump[at + (big_endian ? i : 3 - i)]);
      value = value << 8 | byte;
    }
    return value;
  };
  if (dump.size() < 100) return {};
  const uint32_t header_size = field(0), format = field(8), width = field(16), height = field(20),
                 byte_order = field(28), bits_per_pixel = field(44), bytes_per_line = field(48),
                 colours = field(76);
  const std::array<uint32_t, 3> masks{field(56), field(60), field(64)};
  const size_t start = header_size + size_t{colours} * 12;
  constexpr uint32_t z_pixmap = 2;
  if (format != z_pixmap || bits_per_pixel != 32 ||
      std::find(masks.begin(), masks.end(), 0u) != masks.end() ||
      dump.size() < start + size_t{bytes_per_line} * height)
    return {};
  QImage image(static_cast<int>(width), static_cast<int>(height), QImage::Format_RGB32);
  for (uint32_t y = 0; y < height; ++y) {
    for (uint32_t x = 0; x < width; ++x) {
      const uint32_t pixel = field(start + size_t{y} * bytes_per_line + 4 * x, byte_order != 0);
      std::array<int, 3> rgb{};
      for (size_t c = 0; c < 3; ++c) {
        rgb[c] = static_cast<int>((pixel & masks[c]) >> std::countr_zero(masks[c]));
      }
      image.setPixel(static_cast<int>(x), static_cast<int>(y), qRgb(rgb[0], rgb[1], rgb[2]));
    }
  }
  return image;
}

// The columns of the label that the caption's ink covers. The label's background changes
// only from row to row, so a pixel unlike the commonest colour of its row is ink.
struct ink {
  int first = -1, last = -1, width = 0;
  int width_covered() const { return first < 0 ? 0 : last - first + 1; }
};

ink caption_ink(const QImage& image) {
  ink found;
  found.width = image.width();
  for (int y = 0; y < image.height(); ++y) {
    std::map<QRgb, int> counts;
    for (int x = 0; x < image.width(); ++x) ++counts[image.pixel(x, y)];
    QRgb background = 0;
    int most = 0;
    for (const auto& [colour, count] : counts) {
      if (count > most) {
        most = count;
        background = colour;
      }
    }
    for (int x = 0; x < image.width(); ++x) {
      const QRgb p = image.pixel(x, y);
      const int distance = std::abs(qRed(p) - qRed(background)) +
                           std::abs(qGreen(p) - qGreen(background)) +
                           std::abs(qBlue(p) - qBlue(background));
      if (distance < 48) continue;
      if (found.first < 0 || x < found.first) found.first = x;
      if (x > found.last) found.last = x;
    }
  }
  return found;
}

// How wide openbox writes the caption where nothing cuts it: in the title bar of a wide
// plain window.
int whole_caption_width(const QString& caption) {
  QWidget wide;
  wide.setWindowTitle(caption);
  wide.resize(900, 80);
  wide.show();
  const unsigned long id = wide.winId();
  if (!managed(id)) return -1;
  const std::optional<rect> label = caption_label(id);
  if (!label) return -1;
  return caption_ink(grab(*label)).width_covered();
}

// The caption as openbox wrote it into the window's title bar: whole, not cut, when its ink
// is as wide as where nothing cuts it, with room left on either side of the label.
void expect_whole_caption(unsigned long id, const QString& caption, int whole_width) {
  const std::optional<rect> label = caption_label(id);
  ASSERT_TRUE(label) << "no caption label in the title bar";
  const ink seen = caption_ink(grab(*label));
  EXPECT_GT(whole_width, 0);
  EXPECT_NEAR(seen.width_covered(), whole_width, 2)
      << caption.toStdString() << " in a label of " << label->width << " px";
  EXPECT_GE(seen.first, 2) << "the caption reaches the label's left end";
  EXPECT_LE(seen.last, seen.width - 3) << "the caption reaches the label's right end";
}

// A minimise of the box through the window manager. Where the window manager offers it, the
// windows that the box blocks go with it, and activating the main window (the last of them)
// brings them all back, with the box in front and active; where it does not offer it, the
// box stays.
void expect_minimised_together(unsigned long box, const std::vector<unsigned long>& blocked) {
  const bool offered = allowed_actions(box).count("MINIMIZE") != 0;
  const auto minimised = [box] { return wm_state(box) == "Iconic"; };
  // Openbox drops a request that comes while it is still busy with the window's focus or an
  // earlier window, so the request is made again until it is acted on.
  bool done = false;
  for (int tries = 0; tries < 5 && !done; ++tries) {
    shell("xdotool windowminimize " + hex(box));
    done = eventually(minimised, 1000);
  }
  if (!offered) {
    EXPECT_FALSE(done) << "minimised, though not offered";
    return;
  }
  ASSERT_TRUE(done) << "not minimised";
  for (unsigned long id : blocked) {
    EXPECT_TRUE(eventually([id] { return wm_state(id) == "Iconic" && hidden(id); }))
        << "the box was hidden while " << hex(id) << " stayed shown";
  }
  shell("xdotool windowactivate " + hex(blocked.back()));
  EXPECT_TRUE(eventually([box] { return wm_state(box) == "Normal"; }))
      << "activating the main window did not bring the box back";
  for (unsigned long id : blocked) {
    EXPECT_TRUE(eventually([id] { return wm_state(id) == "Normal" && !hidden(id); }))
        << hex(id) << " did not come back";
  }
  EXPECT_TRUE(eventually([box] { return active_window() == box; }))
      << "the box is not the active window";
  const std::vector<unsigned long> order = stacking_order();
  const auto box_at = std::find(order.begin(), order.end(), box);
  for (unsigned long id : blocked) {
    EXPECT_LT(std::find(order.begin(), order.end(), id), box_at)
        << "the box is not in front of " << hex(id);
  }
}

// ---------------------------------------------------------------- the window

// Acts on the modal window with this caption once it is shown, from a timer, so that the
// test does not block on it; a window that does not come fails the test.
void when_shown(const QString& caption, std::function<void(QWidget*)> act) {
  auto* timer = new QTimer;
  auto* clock = new QElapsedTimer;
  clock->start();
  QObject::connect(timer, &QTimer::timeout, [timer, clock, caption, act] {
    QWidget* modal = QApplication::activeModalWidget();
    const bool shown = modal != nullptr && modal->isVisible() && modal->windowTitle() == caption;
    if (!shown && clock->elapsed() < 15000) return;
    timer->stop();
    timer->deleteLater();
    delete clock;
    if (shown) {
      act(modal);
    } else {
      ADD_FAILURE() << caption.toStdString() << " did not open";
      if (modal != nullptr) modal->close();
    }
  });
  timer->start(10);
}

class WindowManager : public testing::Test {
 protected:
  void SetUp() override {
    if (!skip_reason().empty()) GTEST_SKIP() << skip_reason();
    process_print_margins() = default_print_margins;
    app_.emplace();
    main_ = window()->winId();
    ASSERT_TRUE(managed(main_)) << "openbox did not take the main window";
  }
  void TearDown() override { app_.reset(); }

  QWidget* window() const { return (*app_)->window.窗口.widget; }
  application_window& object() const { return **app_; }

  unsigned long main_ = 0;

 private:
  std::optional<started_application> app_;
};

// Fixed in size: openbox allows it to be minimised, moved and closed, never maximised or
// resized; minimised, it comes back when activated; its caption shows whole.
TEST_F(WindowManager, MainWindowMinimisesAndMovesOnly) {
  const std::set<std::string> actions = allowed_actions(main_);
  for (const char* action : {"MINIMIZE", "MOVE", "CLOSE"})
    EXPECT_TRUE(actions.count(action)) << action;
  for (const char* action : {"MAXIMIZE_HORZ", "MAXIMIZE_VERT", "RESIZE"})
    EXPECT_FALSE(actions.count(action)) << action;
  const size_hints hints = normal_hints(main_);
  const std::pair<int, int> client{object().design.client_width, object().design.client_height};
  EXPECT_EQ(hints.minimum, client);
  EXPECT_EQ(hints.maximum, client);

  const int whole = whole_caption_width(QStringLiteral("Tabrino2.1"));
  expect_whole_caption(main_, QStringLiteral("Tabrino2.1"), whole);

  shell("xdotool windowminimize " + hex(main_));
  EXPECT_TRUE(eventually([this] { return wm_state(main_) == "Iconic"; }));
  shell("xdotool windowactivate " + hex(main_));
  EXPECT_TRUE(eventually([this] { return wm_state(main_) == "Normal"; }));
}

struct modal_case {
  const char* caption;
  // Opens the window over the main window and returns when it is closed.
  std::function<void(QWidget* main)> open;
};

void run_progress(QWidget* main) {
  progress_dialog progress(main);
  QElapsedTimer clock;
  clock.start();
  int64_t made = 0;
  // The test closes the dialog, which stops the task.
  while (clock.elapsed() < 60000 && progress.report(++made % 1000, 1000)) {
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
}

const std::vector<modal_case>& modal_cases() {
  static const std::vector<modal_case> cases{
      {"信息：", [](QWidget*) { cmd_message_box("题目生成完毕!!!", message_box_ok); }},
      {"信息：", [](QWidget*) { cmd_message_box("试卷导出完成...", message_box_ok); }},
      {"错误", [](QWidget*) { platform_error_box("错误", "打印机初始化出错,请检查打印设置!"); }},
      {"页面跳转", [](QWidget* main) { ask_page_number(main, 1, 1112); }},
      {"页边距设置(单位: 0.1毫米)",
       [](QWidget* main) {
         ask_margins(main, default_print_margins, [](const print_margins&) { return true; });
       }},
      {"生成题目", run_progress},
  };
  return cases;
}

// Every kind of modal box and dialog: openbox allows it neither maximise nor resize, its
// size is fixed, its caption shows whole beside the title bar's buttons, and a minimise
// through openbox never hides it while the main window it blocks stays shown: both go, and
// activating the main window brings both back with the box in front and active.
TEST_F(WindowManager, ModalWindowsStayWithTheMainWindow) {
  for (const modal_case& row : modal_cases()) {
    const QString caption = QString::fromUtf8(row.caption);
    SCOPED_TRACE(row.caption);
    const int whole = whole_caption_width(caption);
    bool checked = false;
    when_shown(caption, [&](QWidget* modal) {
      checked = true;
      const unsigned long box = modal->winId();
      ASSERT_TRUE(managed(box)) << "openbox did not take the box";
      const std::set<std::string> actions = allowed_actions(box);
      for (const char* action : {"MAXIMIZE_HORZ", "MAXIMIZE_VERT", "RESIZE"})
        EXPECT_FALSE(actions.count(action)) << action;
      const size_hints hints = normal_hints(box);
      EXPECT_TRUE(hints.minimum.has_value());
      EXPECT_EQ(hints.minimum, hints.maximum);

      expect_whole_caption(box, caption, whole);

      expect_minimised_together(box, {main_});
      modal->close();
    });
    row.open(window());
    EXPECT_TRUE(checked);
    ASSERT_TRUE(eventually([this] { return wm_state(main_) == "Normal"; }));
  }
}

// A dialog opened from another modal dialog stays with both: minimising the go-to-page
// dialog of the preview minimises the preview and the main window too.
TEST_F(WindowManager, DialogOverThePreviewStaysWithBoth) {
  bool checked = false;
  when_shown(QStringLiteral("打印预览"), [&](QWidget* preview) {
    const unsigned long preview_id = preview->winId();
    when_shown(QStringLiteral("页面跳转"), [this, &checked, preview, preview_id](QWidget* jump) {
      checked = true;
      const unsigned long box = jump->winId();
      ASSERT_TRUE(managed(box));
      expect_minimised_together(box, {preview_id, main_});
      jump->close();
      preview->close();
    });
    QMetaObject::invokeMethod(
        preview, [preview] { ask_page_number(preview, 1, 3); }, Qt::QueuedConnection);
  });
  PrintPreviewDialog preview(object().window.高级表格, window());
  preview.exec();
  EXPECT_TRUE(checked);
}

}  // namespace

int main(int argc, char** argv) {
  testing::InitGoogleTest(&argc, argv);
  private_desktop desktop;
  if (!desktop.start()) return RUN_ALL_TESTS();
  // The toolkit on the private display, never offscreen.
  setenv("QT_QPA_PLATFORM", "xcb", 1);
  if (std::setlocale(LC_ALL, "") == nullptr) {
    std::fprintf(stderr, "note: the C library has no locale %s; the toolkit reads it alone\n",
                 std::getenv("LANG") != nullptr ? std::getenv("LANG") : "");
  }
  const QTemporaryDir settings;
  for (const QSettings::Format format : {QSettings::NativeFormat, QSettings::IniFormat})
    QSettings::setPath(format, QSettings::UserScope, settings.path());
  const platform_runtime toolkit = init_runtime();
  return RUN_ALL_TESTS();
}
