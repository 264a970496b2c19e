/*
 * Reads a command's options out of its usage text and screens arguments by them. Both readers
 * split the usage at whitespace and judge each word by its brackets and its neighbour. The set
 * from OptionsWithValues is what AsksForHelp needs to tell an option from a value.
 */
#include "platform/text/usage_options.h"

#include <sstream>

namespace text {

namespace {

std::vector<std::string> Words(std::string_view usage) {
  std::vector<std::string> words;
  std::istringstream in{std::string(usage)};
  for (std::string word; in >> word;) words.push_back(word);
  return words;
}

}  // namespace

OptionSet OptionsShown(std::string_view usage) {
  OptionSet shown;
  for (const std::string& word : Words(usage)) {
    const size_t start = word.find("--");
    // Dashes inside a word, as in a--b, do not start an option; only the word's start or an
    // opening bracket may come before them.
    if (start == std::string::npos || (start > 0 && word[start - 1] != '[')) continue;
    const size_t end = word.find_first_of("]|.", start);
    shown.insert(word.substr(start, end == std::string::npos ? std::string::npos : end - start));
  }
  return shown;
}

OptionSet OptionsWithValues(std::string_view usage) {
  const std::vector<std::string> words = Words(usage);
  OptionSet options;
  for (size_t i = 0; i + 1 < words.size(); ++i) {
    std::string_view option = words[i];
    if (option.starts_with('[')) option.remove_prefix(1);
    const std::string_view next = words[i + 1];
    // A closing bracket in the word itself means no value follows inside it.
    if (option.starts_with("--") && option.size() > 2 && option.find(']') == std::string_view::npos &&
        !next.starts_with('-') && !next.starts_with('[') && next != "|")
      options.emplace(option);
  }
  return options;
}

bool AsksForHelp(const std::vector<std::string>& args, const OptionSet& options_with_values) {
  for (size_t i = 0; i < args.size(); ++i) {
    if (args[i] == "--help" || args[i] == "-h") return true;
    // Steps over the value, so the -h in "--ticks -h" is never looked at.
    if (options_with_values.contains(args[i])) ++i;
  }
  return false;
}

}  // namespace text
