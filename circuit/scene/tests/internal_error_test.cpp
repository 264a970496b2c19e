/*
 * Runs EndWithInternalError in a death-test child process and checks that the user's message goes
 * through the installed Ui before the process ends with the failure status.
 */
#include "circuit/scene/internal_error.h"

#include <gtest/gtest.h>

#include <cstdio>

#include "platform/sys/interaction.h"

namespace circuit {
namespace {

// Says on standard error what the box would have shown.
class SpokenBox : public sys::ScriptedInteraction {
 public:
  int MessageBox(const std::string& text, const std::string& title, sys::Buttons buttons, sys::Icon icon) override {
    std::fprintf(stderr, "box: %s\n", text.c_str());
    return ScriptedInteraction::MessageBox(text, title, buttons, icon);
  }
};

TEST(InternalError, TheUserIsToldAndTheProgramEndsWithAFailureStatus) {
  // EXPECT_EXIT matches the child's standard error, which is why SpokenBox prints there.
  EXPECT_EXIT(
      {
        SpokenBox box;
        sys::SetUi(&box);
        EndWithInternalError();
      },
      ::testing::ExitedWithCode(kInternalErrorExitCode), "box: 发生内部错误，程序将被终止。");
  EXPECT_NE(kInternalErrorExitCode, 0);
}

}  // namespace
}  // namespace circuit
