#pragma once
// Helpers of the tests that cut a lab's files short, as a copy stopped
// part-way leaves them: the shipped examples, the built tools run on a cut
// file, and what a tool says of one.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/io/tests/run_command.h"
#include "platform/io/tests/temp_folder.h"
#include "platform/text/file_errors.h"
#include "platform/io/tool_messages.h"

namespace io::testing {

// The built programs: TORVANE_BIN, else bin/ beside the test program's folder.
inline std::string BuiltProgramsFolder() {
  const std::string bin = EnvOr("TORVANE_BIN", "");
  if (!bin.empty()) return bin;
  return (std::filesystem::read_symlink("/proc/self/exe").parent_path().parent_path() / "bin").string();
}

// The files of a folder of the source tree (`folder`, relative) whose names
// end in `extension`, in order.
inline std::vector<std::filesystem::path> SourceFilesEndingIn(const std::string& folder,
                                                              const std::string& extension) {
  std::vector<std::filesystem::path> found;
  for (const auto& entry : std::filesystem::directory_iterator(std::filesystem::path(SourceFolder()) / folder))
    if (entry.path().extension() == extension) found.push_back(entry.path());
  std::ranges::sort(found);
  return found;
}

// A file anywhere, read whole.
inline std::string ReadWhole(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// A built tool (`program`) run with `arguments`; its standard error passes
// through a file of `folder`.
inline SplitOutcome RunTool(const std::string& program, const std::string& arguments, const TempFolder& folder) {
  return RunCommandSplit(BuiltProgramsFolder() + "/" + program + " " + arguments,
                         (folder.path / "stderr.txt").string());
}

// What a tool says of a file (`path`) cut after `size` bytes.
inline std::string SaidCut(const std::string& path, uint64_t size) {
  return tool_messages::CannotRead(path, text::CutShortWords(size));
}

// Where a bound player's payload starts, as its last four bytes say it
// (little-endian); `bytes` holds at least four.
inline size_t AppendedOffset(const std::string& bytes) {
  const size_t size = bytes.size();
  return size_t(uint8_t(bytes[size - 4])) | size_t(uint8_t(bytes[size - 3])) << 8 |
         size_t(uint8_t(bytes[size - 2])) << 16 | size_t(uint8_t(bytes[size - 1])) << 24;
}

}  // namespace io::testing
