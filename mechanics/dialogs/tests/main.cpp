// The dialog tests need the application object; the screen is offscreen.
#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/ui/application.h"

int main(int argc, char** argv) {
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  testing::InitGoogleTest(&argc, argv);
  ui::Application app(argc, argv, /*real_dialogs=*/false);
  app.SetTitle("DialogTests");
  return RUN_ALL_TESTS();
}
