#pragma once
// Experiment texts written line by line in the documented layout, for the
// reader, the builder and the tool to take apart.
#include <string>
#include <vector>

#include "platform/text/cp936.h"
#include "platform/text/number.h"

namespace circuit::testing {

class TextBuilder {
 public:
  explicit TextBuilder(bool black_box = true) {
    lines_ = {"Torvane--电学", "5.00", "Quillmark"};
    if (black_box) {
      lines_.insert(lines_.end(), {"黑箱", "0", "", "0", "0", "0", "0"});
      lines_.insert(lines_.end(), 50, "0");
    }
  }

  // A component record: its per-type values, one lead length per terminal,
  // then its extra values.
  TextBuilder& Component(const std::string& name, int type, const std::vector<std::string>& values,
                         int terminals = 2, const std::vector<std::string>& extras = {}) {
    std::vector<std::string> r = {name, "100", "80", "0", "0", std::to_string(type), "0", "1"};
    r.insert(r.end(), values.begin(), values.end());
    r.push_back(std::to_string(terminals));
    r.insert(r.end(), terminals, "0");
    r.insert(r.end(), extras.begin(), extras.end());
    r.insert(r.end(), 49 - terminals - extras.size(), "0");
    records_.push_back(r);
    return *this;
  }
  TextBuilder& Wire(const std::string& a, int ta, const std::string& b, int tb, int points = 2) {
    std::vector<std::string> r = {"导线", "",  a,     b,   std::to_string(ta),    std::to_string(tb),
                                  "0",    "1", "255", "2", std::to_string(points)};
    for (int k = 0; k < points; ++k) {
      r.push_back(std::to_string(10 * k));
      r.push_back(std::to_string(20 + k));
    }
    r.insert(r.end(), 50, "0");
    records_.push_back(r);
    return *this;
  }

  std::vector<std::string> Lines() const {
    std::vector<std::string> all = lines_;
    all.push_back("电路器件");
    all.push_back(std::to_string(records_.size()));
    for (const auto& r : records_) all.insert(all.end(), r.begin(), r.end());
    all.insert(all.end(), {"自定义变量", "0", "注释文本", "0", "曲线", "0"});
    return all;
  }
  // The text as a file holds it.
  std::string Bytes() const { return Bytes(Lines()); }
  static std::string Bytes(const std::vector<std::string>& lines) {
    std::string out;
    for (const std::string& line : lines) out += line + "\r\n";
    return text::ToCp936(out);
  }
  // Index of the first line of record k (0-based) in Lines().
  size_t RecordStart(size_t k) const {
    size_t at = lines_.size() + 2;
    for (size_t i = 0; i < k; ++i) at += records_[i].size();
    return at;
  }

 private:
  std::vector<std::string> lines_;
  std::vector<std::vector<std::string>> records_;
};

}  // namespace circuit::testing
