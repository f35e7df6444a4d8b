#include "platform/ui/application.h"

#include <QApplication>
#include <QDir>
#include <QFont>
#include <QGuiApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QScreen>
#include <QString>
#include <QTranslator>
#include <QWidget>
#include <cstdlib>
#include <map>
#include <memory>
#include <string>
#include <utility>

#include "platform/ui/message_box.h"

namespace {

// QApplication keeps references to these for its whole life.
int runtime_argc = 1;
char runtime_program[] = "tabrino";
char* runtime_argv[] = {runtime_program, nullptr};

// Qt's own dialogs and buttons (Save As, Print, Page Setup, OK) in the desktop's language;
// the window's own texts are Chinese already and untouched. Once per application object.
void load_toolkit_translations() {
  const QString name = QStringLiteral("qtbase_translations");
  QCoreApplication* app = QCoreApplication::instance();
  if (app->findChild<QTranslator*>(name, Qt::FindDirectChildrenOnly) != nullptr) return;
  // A right-to-left translation would mirror the window, whose design is left to right.
  QGuiApplication::setLayoutDirection(Qt::LeftToRight);
  auto* translator = new QTranslator(app);
  translator->setObjectName(name);
  if (translator->load(QLocale::system(), QStringLiteral("qtbase"), QStringLiteral("_"),
                       QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
    QCoreApplication::installTranslator(translator);
  }
}

}  // namespace

platform_runtime::platform_runtime(std::unique_ptr<QApplication> made) : made_(std::move(made)) {}

platform_runtime::~platform_runtime() = default;

platform_runtime init_runtime() {
  std::unique_ptr<QApplication> made;
  if (QApplication::instance() == nullptr) {
    made = std::make_unique<QApplication>(runtime_argc, runtime_argv);
  }
  load_toolkit_translations();
  QDir::setCurrent(QCoreApplication::applicationDirPath());
  // The system's default GUI font in the size the window's design was drawn for.
  QFont font = QApplication::font();
  font.setPixelSize(12);
  QApplication::setFont(font);
  return platform_runtime(std::move(made));
}

void register_exit_routine(void (*routine)()) {
  std::atexit(routine);
}

[[noreturn]] void platform_fatal_error(std::string_view text) {
  platform_error_box("错误", std::string(text));
  std::_Exit(1);
}

void load_startup_window(top_level_window& w, window_design& design) {
  if (QApplication::instance() == nullptr) platform_fatal_error("载入启动窗口失败");
  // A fixed frame with the system menu, minimise and close, no maximise.
  auto* top = new QWidget(nullptr, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                                       Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                                       Qt::WindowCloseButtonHint);
  top->setWindowTitle(
      QString::fromUtf8(design.caption.data(), static_cast<qsizetype>(design.caption.size())));
  top->setFixedSize(design.client_width, design.client_height);
  top->setAttribute(Qt::WA_QuitOnClose, true);

  std::map<std::string_view, QWidget*> by_name;
  for (control_design& row : design.controls) {
    QWidget* parent = top;
    if (!row.parent.empty()) {
      auto found = by_name.find(row.parent);
      if (found == by_name.end()) platform_fatal_error("载入启动窗口失败");
      parent = found->second;
    }
    QWidget* widget = create_control_widget(row, parent);
    if (widget == nullptr) platform_fatal_error("载入启动窗口失败");
    by_name[row.name] = widget;
  }
  w.widget = top;

  // Centred on the screen by its outer size; a window's position is that of its frame.
  if (QScreen* screen = QGuiApplication::primaryScreen()) {
    const QRect area = screen->availableGeometry();
    top->move(area.x() + (area.width() - design.outer_width) / 2,
              area.y() + (area.height() - design.outer_height) / 2);
  }
  if (design.created) design.created();
  top->show();
}

void unload_window(top_level_window& w, window_design& design) {
  // Hidden first, so that an edit box losing the focus to the deletion runs no handler.
  if (w.widget != nullptr) w.widget->hide();
  delete w.widget;
  w.widget = nullptr;
  for (control_design& row : design.controls) {
    if (row.handle != nullptr) row.handle->widget = nullptr;
  }
}

int32_t run_message_loop() {
  return QApplication::exec();
}
