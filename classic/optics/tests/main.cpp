// The repaint writes labels, which need the toolkit's fonts.
#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/gfx/fonts.h"

int main(int argc, char** argv) {
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  testing::InitGoogleTest(&argc, argv);
  gfx::EnsureGuiApplication();
  return RUN_ALL_TESTS();
}
