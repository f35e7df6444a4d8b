// The common file dialog: the folder it opens in, with the home folder a temporary one of
// the test's and the desktop's folder names written as a session writes them.
#include "platform/ui/file_dialog.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QTemporaryDir>
#include <array>
#include <optional>
#include <string>

#include "modal_driver.h"

namespace {

// The folder of the whole run: it holds each test's home folder. The settings that Qt's file
// dialog keeps go to the run's own folder (the test main's).
const QTemporaryDir& run_folder() {
  static const QTemporaryDir folder;
  return folder;
}

// Points HOME at a fresh folder, with no desktop configuration of its own, while it lives.
class temporary_home {
 public:
  temporary_home() {
    static int made = 0;
    home_ = run_folder().filePath(QStringLiteral("home%1").arg(++made));
    QDir().mkpath(home_);
    for (auto& [name, value] : saved_) {
      if (qEnvironmentVariableIsSet(name)) value = qgetenv(name);
    }
    qputenv("HOME", home_.toLocal8Bit());
    qunsetenv("XDG_CONFIG_HOME");
  }
  ~temporary_home() {
    for (const auto& [name, value] : saved_) {
      if (value) {
        qputenv(name, *value);
      } else {
        qunsetenv(name);
      }
    }
  }
  temporary_home(const temporary_home&) = delete;
  temporary_home& operator=(const temporary_home&) = delete;

  QString path(const QString& inside = {}) const {
    return inside.isEmpty() ? home_ : QDir(home_).filePath(inside);
  }
  void make_folder(const QString& inside) const { QDir(home_).mkpath(inside); }
  // ~/.config/user-dirs.dirs naming the documents folder, as xdg-user-dirs writes it.
  void name_documents(const QString& inside) const {
    make_folder(QStringLiteral(".config"));
    QFile dirs(path(QStringLiteral(".config/user-dirs.dirs")));
    ASSERT_TRUE(dirs.open(QIODevice::WriteOnly));
    dirs.write(QStringLiteral("XDG_DOCUMENTS_DIR=\"$HOME/%1\"\n").arg(inside).toUtf8());
  }

 private:
  QString home_;
  std::array<std::pair<const char*, std::optional<QByteArray>>, 2> saved_{
      {{"HOME", std::nullopt}, {"XDG_CONFIG_HOME", std::nullopt}}};
};

// Opens the Save As dialog as the export does and cancels it; returns the folder it showed.
QString folder_shown(file_dialog& dialog) {
  common_dialog_prop_kind(dialog, file_dialog_save_as);
  common_dialog_prop_filter(dialog, "EXCEL文件|*.xlsx");
  common_dialog_prop_default_extension(dialog, ".xlsx");
  QString shown;
  when_modal_opens([&shown](QWidget* modal) {
    auto* box = qobject_cast<QFileDialog*>(modal);
    if (box != nullptr) shown = box->directory().absolutePath();
    modal->close();
  });
  EXPECT_EQ(cmd_common_dialog_open(dialog), 0);
  return shown;
}

TEST(FileDialog, TheFirstSaveAsOpensInTheDocumentsFolder) {
  struct folder_case {
    const char* name;
    const char* made;      // a folder made in the home folder, or none
    const char* named;     // the documents folder user-dirs.dirs names, or none
    const char* expected;  // in the home folder; empty: the home folder itself
  };
  const std::array<folder_case, 5> cases{{
      {"Documents present", "Documents", nullptr, "Documents"},
      {"no Documents folder", nullptr, nullptr, ""},
      {"the named folder present", "文档", "文档", "文档"},
      {"the named folder absent", "Documents", "文档", ""},
      {"named the home folder", nullptr, "", ""},
  }};
  const QString program_folder = QDir::currentPath();
  for (const folder_case& row : cases) {
    SCOPED_TRACE(row.name);
    temporary_home home;
    if (row.made != nullptr) home.make_folder(QString::fromUtf8(row.made));
    if (row.named != nullptr) home.name_documents(QString::fromUtf8(row.named));
    file_dialog dialog;
    const QString expected = home.path(QString::fromUtf8(row.expected));
    EXPECT_EQ(folder_shown(dialog).toStdString(), QDir(expected).absolutePath().toStdString());
    EXPECT_EQ(QDir::currentPath(), program_folder);
    EXPECT_EQ(common_dialog_prop_file_name(dialog), "");
  }
}

// A name held from an earlier export is where the next dialog starts, when its folder is
// still there.
TEST(FileDialog, LaterDialogsStartFromTheNameHeld) {
  temporary_home home;
  home.make_folder(QStringLiteral("Documents"));
  home.make_folder(QStringLiteral("sheets"));
  const struct {
    const char* name;
    QString held;
    QString expected;
  } cases[] = {
      {"its folder", home.path(QStringLiteral("sheets/week 1.xlsx")),
       home.path(QStringLiteral("sheets"))},
      {"a folder gone", home.path(QStringLiteral("gone/week 1.xlsx")),
       home.path(QStringLiteral("Documents"))},
  };
  for (const auto& row : cases) {
    SCOPED_TRACE(row.name);
    file_dialog dialog;
    common_dialog_prop_file_name(dialog, row.held.toStdString());
    EXPECT_EQ(folder_shown(dialog).toStdString(), row.expected.toStdString());
    EXPECT_EQ(common_dialog_prop_file_name(dialog), row.held.toStdString());
  }
}

}  // namespace
