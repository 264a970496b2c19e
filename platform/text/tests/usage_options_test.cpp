// The options a usage shows, those that take a value, and what asks for
// help: "--help" or "-h" standing on its own, never the value of an option.
#include "platform/text/usage_options.h"

#include <gtest/gtest.h>

namespace text {
namespace {

// The literals join into one text, where line ends separate words as spaces do. It has options
// bare and bracketed, with and without a value, one repeated and a pair split by a bar.
const char kUsage[] =
    "usage: t run FILE --ticks N [--every K] [--stop]\n"
    "       t compile FILE OUT [--template PLAYER] [--full-screen]\n"
    "                  [--hide settings|run|time|exit]... [--size WxH] [--one-bit | --run-length]\n";

TEST(UsageOptions, AreReadFromTheUsageWords) {
  EXPECT_EQ(OptionsShown(kUsage), (OptionSet{"--every", "--full-screen", "--hide", "--one-bit", "--run-length",
                                             "--size", "--stop", "--template", "--ticks"}));
  // The bracket closes right after --stop, --full-screen and --run-length, and a bar follows
  // --one-bit, so these four are left out.
  EXPECT_EQ(OptionsWithValues(kUsage), (OptionSet{"--every", "--hide", "--size", "--template", "--ticks"}));
}

TEST(UsageOptions, AnOptionsValueNeverAsksForHelp) {
  const OptionSet options = OptionsWithValues(kUsage);
  struct Case {
    std::vector<std::string> args;
    bool help;
  };
  // Where --template takes -h and --hide takes run, the last -h stands on its own and asks for
  // help. A --ticks with nothing after it must end the walk quietly.
  const Case cases[] = {
      {{"--help"}, true},
      {{"-h"}, true},
      {{"run", "a.exp", "--ticks", "5", "-h"}, true},
      {{"run", "a.exp", "--stop", "--help"}, true},
      {{"run", "a.exp", "--ticks", "-h"}, false},
      {{"run", "a.exp", "--every", "--help"}, false},
      {{"compile", "a.exp", "b", "--template", "-h", "--hide", "--help"}, false},
      {{"compile", "a.exp", "b", "--template", "-h", "--hide", "run", "-h"}, true},
      {{"run", "a.exp", "--ticks"}, false},
      {{}, false},
  };
  for (const Case& c : cases) {
    std::string shown;
    for (const std::string& a : c.args) shown += a + " ";
    EXPECT_EQ(AsksForHelp(c.args, options), c.help) << shown;
  }
}

}  // namespace
}  // namespace text
