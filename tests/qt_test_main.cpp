// main() of the tests that run real widgets: the toolkit started as the program starts it,
// once for the whole run, offscreen unless a platform is chosen.
#include <gtest/gtest.h>

#include <QByteArray>
#include <QtGlobal>

#include "platform/application.h"

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  testing::InitGoogleTest(&argc, argv);
  const platform_runtime toolkit = init_runtime();
  return RUN_ALL_TESTS();
}
