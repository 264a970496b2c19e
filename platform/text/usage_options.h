#pragma once
// What a command's usage text says of its options, for the programs that
// screen their arguments by it (the command-line tools, the benchmark
// folder's writers): which options it shows, which of them take a value, and
// whether the arguments ask for help.
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace text {

using OptionSet = std::set<std::string, std::less<>>;

// Every option a usage shows: each word beginning "--", its brackets, bars
// and ellipses taken off ("[--one-bit", "--run-length]", "[--hide]...").
OptionSet OptionsShown(std::string_view usage);

// The options a usage shows with a value: "--ticks N", "[--size WxH]",
// "[--hide settings|run|time|exit]..."; not "[--full-screen]", "[--stop]" or
// either of "[--one-bit | --run-length]".
OptionSet OptionsWithValues(std::string_view usage);

// Whether an argument asks for help: "--help" or "-h" in its own place,
// never as the value of an option (courseware ... --title -h names a page
// "-h").
bool AsksForHelp(const std::vector<std::string>& args, const OptionSet& options_with_values = {});

}  // namespace text
