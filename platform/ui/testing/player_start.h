#pragma once
// A player's start in a process of its own, whose private folder is made
// (or not) where the test says: TMPDIR, and the folder tried in place of
// /tmp. The test runs its own program again as the child with a filter
// naming the child's test, which starts the player and writes what it
// said and did into the report.
#include <cstdlib>
#include <optional>
#include <string>

#include "platform/io/files.h"
#include "platform/io/tests/temp_folder.h"
#include "platform/sys/interaction.h"

namespace ui::testing {

inline constexpr char kPlayerStartReport[] = "TORVANE_START_REPORT";

// In the child: the folders and the program the player is to be, as the
// parent gave them, and the report's path; nothing when this process is
// not such a child (its test then skips).
inline std::optional<std::string> BecomePlayerStartChild() {
  const char* report = std::getenv(kPlayerStartReport);
  if (!report) return std::nullopt;
  io::SetFallbackTempBaseForTests(std::getenv("TORVANE_FALLBACK_BASE"));
  io::SetOwnExecutableForTests(std::getenv("TORVANE_PLAYER"));
  return report;
}

// The boxes shown, one "title：text" a line.
inline std::string Said(const sys::ScriptedInteraction& ui) {
  std::string said;
  for (const auto& m : ui.messages) said += m.title + "：" + m.text + "\n";
  return said;
}

// The report of the child test `filter`, started as `player` with this
// TMPDIR and this folder in place of /tmp.
inline std::string ReportOfPlayerStart(const std::string& filter, const std::string& player,
                                       const std::string& tmpdir, const std::string& fallback) {
  return io::testing::ReportOfThisProgramAs(
      filter, kPlayerStartReport, {{"TMPDIR", tmpdir}, {"TORVANE_FALLBACK_BASE", fallback}, {"TORVANE_PLAYER", player}});
}

}  // namespace ui::testing
