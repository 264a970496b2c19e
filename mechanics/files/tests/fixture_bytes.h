#pragma once
// Builds experiment files by hand, item by item as the format lays them out,
// so tests compare the writer and feed the readers with bytes spelled out
// independently of the code under test.
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "platform/text/cp936.h"

namespace mech::testing {

class FileBytes {
 public:
  FileBytes& Str(std::string_view raw) {  // bytes as they stand
    b.insert(b.end(), raw.begin(), raw.end());
    return *this;
  }
  FileBytes& I32(int32_t v) {
    for (int i = 0; i < 4; ++i) b.push_back(static_cast<uint8_t>(static_cast<uint32_t>(v) >> (8 * i)));
    return *this;
  }
  FileBytes& F64(double v) {
    uint64_t u;
    std::memcpy(&u, &v, 8);
    for (int i = 0; i < 8; ++i) b.push_back(static_cast<uint8_t>(u >> (8 * i)));
    return *this;
  }
  FileBytes& U8(uint8_t v) {
    b.push_back(v);
    return *this;
  }
  FileBytes& Zeros(size_t n) {
    b.insert(b.end(), n, 0);
    return *this;
  }
  // int32 length of the code page 936 form, the bytes, one NUL.
  FileBytes& Text(std::string_view utf8) {
    const std::string cp = text::ToCp936(utf8);
    I32(static_cast<int32_t>(cp.size()));
    Str(cp);
    return U8(0);
  }
  FileBytes& Texts(int n, std::string_view utf8 = "") {
    for (int i = 0; i < n; ++i) Text(utf8);
    return *this;
  }
  FileBytes& Block(const std::vector<uint8_t>& bytes) {
    I32(static_cast<int32_t>(bytes.size()));
    b.insert(b.end(), bytes.begin(), bytes.end());
    return *this;
  }
  size_t Size() const { return b.size(); }
  std::vector<uint8_t> b;
};

inline int32_t Int32At(const std::vector<uint8_t>& bytes, size_t pos) {
  uint32_t u = 0;
  for (int i = 0; i < 4; ++i) u |= static_cast<uint32_t>(bytes.at(pos + i)) << (8 * i);
  return static_cast<int32_t>(u);
}
inline double Float64At(const std::vector<uint8_t>& bytes, size_t pos) {
  uint64_t u = 0;
  for (int i = 0; i < 8; ++i) u |= static_cast<uint64_t>(bytes.at(pos + i)) << (8 * i);
  double v;
  std::memcpy(&v, &u, 8);
  return v;
}

}  // namespace mech::testing
