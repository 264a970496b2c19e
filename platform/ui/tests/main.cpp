// The UI tests need the application object; dialogs are scripted, never real.
#include <gtest/gtest.h>

#include <QString>
#include <cstdio>
#include <cstdlib>

#include "platform/ui/application.h"

namespace {
// The headless screen complains about window hints it cannot honour.
void QuietHandler(QtMsgType type, const QMessageLogContext&, const QString& message) {
  if (message.contains("propagateSizeHints")) return;
  if (type != QtDebugMsg) fprintf(stderr, "%s\n", message.toLocal8Bit().constData());
}
}  // namespace

int main(int argc, char** argv) {
  // Headless always, also when the test runner lists the tests.
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  qInstallMessageHandler(QuietHandler);
  testing::InitGoogleTest(&argc, argv);
  ui::Application app(argc, argv, /*real_dialogs=*/false);
  app.SetTitle("UiTests");
  return RUN_ALL_TESTS();
}
