#pragma once
// Whether the benchmark runs as ctest's smoke test, which says so in
// TORVANE_BENCH_SMOKE: a run that checks each benchmark's answer once and
// whose times nobody reads. A fixture whose size sets only how long the
// benchmark takes (an honest photo's megapixels, a lesson's stray
// megabytes) is then made smaller, coded the same way, so that each smoke
// part is over in a few seconds of CPU; one whose size is what the check
// is about (a file just past a bound, or just within it) keeps its size.
#include <cstdlib>
#include <string_view>

namespace bench {

inline bool SmokeRun() {
  static const bool smoke = [] {
    const char* v = std::getenv("TORVANE_BENCH_SMOKE");
    return v && *v && std::string_view(v) != "0";
  }();
  return smoke;
}

}  // namespace bench
