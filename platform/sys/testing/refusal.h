#pragma once
// The box every lab's player refuses what it carries in, as a test reads it
// from the scripted interaction: titled 提示, the warning icon, 确定 alone.
#include <gtest/gtest.h>

#include <string_view>

#include "platform/sys/interaction.h"

namespace sys::testing {

// `m` is that box, its text starting with `said`.
inline ::testing::AssertionResult ShownAsRefusal(const ScriptedInteraction::Message& m, std::string_view said) {
  if (m.title == "提示" && m.icon == Icon::Warning && m.buttons == Buttons::Ok && m.text.starts_with(said))
    return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "a box titled '" << m.title << "', icon " << int(m.icon) << ", buttons "
                                       << int(m.buttons) << ": " << m.text << "\n(not the refusal saying " << said
                                       << ")";
}

}  // namespace sys::testing
