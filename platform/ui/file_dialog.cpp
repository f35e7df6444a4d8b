// The common file dialog on QFileDialog. Qt's own dialog, never the desktop's, so that it
// looks the same everywhere and tests can drive it.
#include "platform/ui/file_dialog.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QStandardPaths>
#include <QStringList>

#include "platform/ui/modal_window.h"

namespace {

// "EXCEL文件|*.xlsx|All|*.*" becomes the Qt filters "EXCEL文件 (*.xlsx)" and "All (*.*)".
QStringList name_filters(const std::string& filter) {
  const QStringList parts = QString::fromStdString(filter).split(QLatin1Char('|'));
  QStringList filters;
  for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
    QString patterns = parts[i + 1];
    patterns.replace(QLatin1Char(';'), QLatin1Char(' '));
    filters << QStringLiteral("%1 (%2)").arg(parts[i], patterns.trimmed());
  }
  return filters;
}

// Where a dialog with no name held starts: the user's documents folder, or the home folder
// where there is none. The current folder is the program's, which is no place for sheets.
QString first_folder() {
  const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
  if (!documents.isEmpty() && QDir(documents).exists()) return documents;
  return QDir::homePath();
}

}  // namespace

void common_dialog_prop_kind(file_dialog& dialog, int32_t kind) {
  dialog.kind = kind;
}

void common_dialog_prop_filter(file_dialog& dialog, std::string_view filter) {
  dialog.filter = filter;
}

void common_dialog_prop_default_extension(file_dialog& dialog, std::string_view extension) {
  dialog.default_extension = extension;
}

std::string common_dialog_prop_file_name(const file_dialog& dialog) {
  return dialog.file_name;
}

void common_dialog_prop_file_name(file_dialog& dialog, std::string_view file_name) {
  dialog.file_name = file_name;
}

int32_t cmd_common_dialog_open(file_dialog& dialog) {
  // Kept with the window it blocks by the window manager, as every modal window is.
  QFileDialog box(modal_owner());
  box.setOption(QFileDialog::DontUseNativeDialog);
  if (dialog.kind == file_dialog_save_as) {
    box.setAcceptMode(QFileDialog::AcceptSave);
    box.setFileMode(QFileDialog::AnyFile);
    box.setOption(QFileDialog::DontConfirmOverwrite);
  } else {
    box.setAcceptMode(QFileDialog::AcceptOpen);
    box.setFileMode(QFileDialog::ExistingFile);
  }
  const QStringList filters = name_filters(dialog.filter);
  if (!filters.isEmpty()) box.setNameFilters(filters);
  QString extension = QString::fromStdString(dialog.default_extension);
  while (extension.startsWith(QLatin1Char('.'))) extension.remove(0, 1);
  box.setDefaultSuffix(extension);
  if (!dialog.file_name.empty()) {
    const QFileInfo start(QString::fromStdString(dialog.file_name));
    box.setDirectory(start.absoluteDir().exists() ? start.absolutePath() : first_folder());
    box.selectFile(start.fileName());
  } else {
    box.setDirectory(first_folder());
  }
  if (box.exec() != QDialog::Accepted) return 0;
  const QStringList chosen = box.selectedFiles();
  if (chosen.isEmpty() || chosen.first().isEmpty()) return 0;
  dialog.file_name = chosen.first().toStdString();
  return 1;
}
