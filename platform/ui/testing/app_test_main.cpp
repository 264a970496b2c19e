// The main of the test programs that need the application object: the screen
// is offscreen and dialogs are scripted, never real. Each program names its
// application (TORVANE_TEST_TITLE) because message captions show it.
#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/ui/application.h"

int main(int argc, char** argv) {
  // Headless always, also when the test runner only lists the tests.
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  testing::InitGoogleTest(&argc, argv);
  ui::Application app(argc, argv, /*real_dialogs=*/false);
  app.SetTitle(TORVANE_TEST_TITLE);
  return RUN_ALL_TESTS();
}
