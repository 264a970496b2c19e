/*
 * Prepares the GUI application before GoogleTest reads its flags and runs tests.
 */
#include <gtest/gtest.h>

#include "platform/gfx/fonts.h"

int main(int argc, char** argv) {
  gfx::EnsureGuiApplication();
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
