#pragma once
// Experiment texts written line by line for the tests: the seventeen count
// lines, the settings at lines 25 to 37 and the records from line 45 on.
#include <array>
#include <string>
#include <vector>

#include "classic/optics/experiment_text.h"

namespace light::testing {

class TextBuilder {
 public:
  // OriginX, OriginY, Scale, LineWidth, the six switches and three colours.
  std::array<std::string, 13> settings = {"400", "300", "1", "1",       "1",        "0",    "1",
                                          "1",   "0",   "0", "8421504", "16777215", "32768"};
  std::array<std::string, 17> counts{};
  std::vector<std::string> records;
  // What lines 0 to 2, 20 to 24 and 38 to 44 hold.
  std::string free_line;

  TextBuilder() { counts.fill("0"); }

  // Appends a record of the table of `kind` and counts it.
  // Records go after those of their own table and of the tables before it,
  // whatever order they are added in.
  TextBuilder& Add(int32_t kind, const std::vector<std::string>& lines) {
    size_t at = 0;
    for (size_t i = 0; i < 17; ++i) {
      at += block_[i];
      if (kTableOrder[i] != kind) continue;
      counts[i] = std::to_string(std::stoi(counts[i]) + 1);
      records.insert(records.begin() + static_cast<ptrdiff_t>(at), lines.begin(), lines.end());
      block_[i] += lines.size();
      break;
    }
    return *this;
  }

  std::vector<std::string> Lines() const {
    std::vector<std::string> lines(3, free_line);
    lines.insert(lines.end(), counts.begin(), counts.end());
    lines.insert(lines.end(), 5, free_line);
    lines.insert(lines.end(), settings.begin(), settings.end());
    lines.insert(lines.end(), 7, free_line);
    lines.insert(lines.end(), records.begin(), records.end());
    return lines;
  }

  std::string Text(const std::string& eol = "\r\n") const {
    std::string out;
    for (const std::string& line : Lines()) out += line + eol;
    return out;
  }

 private:
  std::array<size_t, 17> block_{};
};

inline std::vector<std::string> RayLines(const std::string& name, const std::string& x1 = "10",
                                         const std::string& y1 = "20") {
  return {name, x1, y1, "30", "40", "1", "255", "0", "0"};
}

inline std::vector<std::string> LuminousLines(const std::string& name, int rays) {
  std::vector<std::string> lines = {
      name, "A", "100", "200", "0", "128", "0", "1", "7", "0.5", "0", "0", std::to_string(rays)};
  for (int k = 0; k < rays; ++k) {
    const auto ray = RayLines(name + std::to_string(k));
    lines.insert(lines.end(), ray.begin(), ray.end());
  }
  return lines;
}

}  // namespace light::testing
