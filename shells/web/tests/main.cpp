// The web control tests need the application object; dialogs are scripted, never real.
#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/ui/application.h"

int main(int argc, char** argv) {
  // Headless always, also when the test runner only lists the tests.
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  testing::InitGoogleTest(&argc, argv);
  ui::Application app(argc, argv, /*real_dialogs=*/false);
  app.SetTitle("WebTests");
  return RUN_ALL_TESTS();
}
