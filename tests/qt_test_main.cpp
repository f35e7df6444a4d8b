// main() of the tests that run real widgets: the toolkit started as the program starts it,
// once for the whole run, offscreen unless a platform is chosen. What the toolkit keeps for
// the user (the file dialog's history and last folder) goes to a folder of the run's own, so
// that a run leaves the user's settings as it found them.
#include <gtest/gtest.h>

#include <QByteArray>
#include <QSettings>
#include <QTemporaryDir>
#include <QtGlobal>

#include "platform/ui/application.h"

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  testing::InitGoogleTest(&argc, argv);
  const QTemporaryDir settings;
  for (const QSettings::Format format : {QSettings::NativeFormat, QSettings::IniFormat})
    QSettings::setPath(format, QSettings::UserScope, settings.path());
  const platform_runtime toolkit = init_runtime();
  return RUN_ALL_TESTS();
}
