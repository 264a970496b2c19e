// The window tests need the application object; dialogs are scripted, never real.
#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/ui/application.h"

int main(int argc, char** argv) {
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  testing::InitGoogleTest(&argc, argv);
  ui::Application app(argc, argv, /*real_dialogs=*/false);
  app.SetTitle("Torvane");
  return RUN_ALL_TESTS();
}
