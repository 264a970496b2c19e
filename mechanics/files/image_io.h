#pragma once
// Field visitors over io::Reader and io::Writer: a layout written once as a
// template over the visitor serves both reading and writing.
#include <algorithm>
#include <cstdint>
#include <span>
#include <vector>

#include "platform/io/stream.h"

namespace mech::image_io {

struct In {
  io::Reader& r;
  void I32(int32_t& v) { v = r.ReadInt32(); }
  void F64(double& v) { v = r.ReadFloat64(); }
  void U8(uint8_t& v) { v = r.ReadByte(); }
  void Raw(uint8_t* p, size_t n) {
    const std::vector<uint8_t> bytes = r.ReadBytes(n);
    std::copy(bytes.begin(), bytes.end(), p);
  }
};

struct Out {
  io::Writer& w;
  void I32(const int32_t& v) { w.WriteInt32(v); }
  void F64(const double& v) { w.WriteFloat64(v); }
  void U8(const uint8_t& v) { w.WriteByte(v); }
  void Raw(const uint8_t* p, size_t n) { w.WriteBytes(std::span<const uint8_t>(p, n)); }
};

}  // namespace mech::image_io
