#pragma once
// What the benchmark folder's writers do with their arguments before they
// read them, by the same usage rules as the tools: --help or -h prints the
// usage and ends; an option the usage does not show, or one standing where
// a file's name belongs, is refused with the usage on standard error before
// anything is written. Taken as a name, `picture_document --help` wrote a
// lesson called "--help" wherever it ran.
#include <cstdlib>
#include <iostream>
#include <string>
#include <string_view>
#include <vector>

#include "platform/text/usage_options.h"

namespace bench_args {

// Whether an argument is a number (a negative one reads as an option).
inline bool IsNumber(const std::string& arg) {
  char* end = nullptr;
  std::strtod(arg.c_str(), &end);
  return !arg.empty() && end == arg.c_str() + arg.size();
}

// -1 to go on; otherwise the exit status: 0 after printing the usage asked
// for, 2 after refusing an argument. Arguments before `options_from` (argv
// numbering) are names and words, never options.
inline int Screen(int argc, char** argv, std::string_view usage, int options_from) {
  const std::vector<std::string> args(argv + 1, argv + argc);
  const text::OptionSet with_values = text::OptionsWithValues(usage);
  if (text::AsksForHelp(args, with_values)) {
    std::cout << usage;
    return 0;
  }
  const text::OptionSet known = text::OptionsShown(usage);
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    if (arg.size() < 2 || arg[0] != '-' || IsNumber(arg)) continue;
    const std::string program = std::string(argv[0]).substr(std::string(argv[0]).find_last_of('/') + 1);
    if (static_cast<int>(i) + 1 < options_from) {
      std::cerr << program << ": " << arg << " stands where a file's name belongs\n" << usage;
      return 2;
    }
    if (!known.contains(arg)) {
      std::cerr << program << ": unknown option " << arg << "\n" << usage;
      return 2;
    }
    if (with_values.contains(arg)) ++i;
  }
  return -1;
}

}  // namespace bench_args
