#pragma once
// What the command-line tools do with their arguments before a command reads
// them. After the command, the first argument names the file read and, for the
// commands that write one, the second the file written. An option standing
// there is a slip of the hand: taken as a name, `resave a.exp --help` wrote a
// file called "--help".
#include <iostream>
#include <string>
#include <string_view>
#include <vector>

namespace tool_args {

inline bool AsksForHelp(const std::vector<std::string>& args) {
  for (const std::string& arg : args)
    if (arg == "--help" || arg == "-h") return true;
  return false;
}

// The commands that write a file take it second.
inline size_t FileArguments(std::string_view command) {
  return command == "resave" || command == "render" || command == "bind" || command == "compile" ||
                 command == "courseware"
             ? 2
             : 1;
}

// The first argument standing where a file's name belongs and reading as an
// option, or empty.
inline std::string OptionWhereFileBelongs(const std::vector<std::string>& args) {
  if (args.empty()) return {};
  const size_t files = FileArguments(args[0]);
  for (size_t i = 1; i <= files && i < args.size(); ++i)
    if (args[i].size() > 1 && args[i][0] == '-') return args[i];
  return {};
}

// -1 to go on; otherwise the exit status: 0 after printing the usage asked
// for, 2 after saying which option stands where a file belongs.
// `usage(out)` prints the tool's usage to `out`.
template <class Usage>
int Screen(std::string_view tool, const std::vector<std::string>& args, Usage usage) {
  if (AsksForHelp(args)) {
    usage(std::cout);
    return 0;
  }
  if (const std::string option = OptionWhereFileBelongs(args); !option.empty()) {
    std::cerr << tool << ": " << option << " stands where a file's name belongs\n";
    usage(std::cerr);
    return 2;
  }
  return -1;
}

}  // namespace tool_args
