#include "platform/io/appended_payload.h"

#include <limits>

#include "platform/io/files.h"

namespace io {

namespace {

int32_t Int32At(std::span<const uint8_t> bytes, size_t at) {
  const uint32_t v = uint32_t(bytes[at]) | uint32_t(bytes[at + 1]) << 8 | uint32_t(bytes[at + 2]) << 16 |
                     uint32_t(bytes[at + 3]) << 24;
  return static_cast<int32_t>(v);
}

void PutInt32(std::vector<uint8_t>& out, uint32_t v) {
  for (int i = 0; i < 4; ++i) out.push_back(uint8_t(v >> (8 * i)));
}

}  // namespace

std::optional<PayloadReader> PayloadReader::Open(std::span<const uint8_t> file) {
  if (file.size() < 4) return std::nullopt;
  const int32_t offset = Int32At(file, file.size() - 4);
  if (offset < 0 || size_t(offset) > file.size() - 4) return std::nullopt;
  return PayloadReader(file, size_t(offset));
}

std::optional<std::span<const uint8_t>> PayloadReader::Next() {
  if (end_ - pos_ < 4) return std::nullopt;
  const int32_t n = Int32At(file_, pos_);
  if (n <= 0) {
    pos_ += 4;
    return std::span<const uint8_t>();
  }
  if (size_t(n) > end_ - pos_ - 4) return std::nullopt;
  const std::span<const uint8_t> block = file_.subspan(pos_ + 4, size_t(n));
  pos_ += 4 + size_t(n);
  return block;
}

void PayloadWriter::Add(std::span<const uint8_t> bytes) {
  PutInt32(blocks_, uint32_t(bytes.size()));
  blocks_.insert(blocks_.end(), bytes.begin(), bytes.end());
}

void PayloadWriter::Add(std::string_view bytes) {
  Add(std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()));
}

std::vector<uint8_t> PayloadWriter::Bind(std::span<const uint8_t> program) const {
  constexpr size_t kMax = size_t(std::numeric_limits<int32_t>::max());
  if (program.size() > kMax || blocks_.size() + 4 > kMax - program.size()) return {};
  std::vector<uint8_t> out;
  out.reserve(program.size() + blocks_.size() + 4);
  out.insert(out.end(), program.begin(), program.end());
  out.insert(out.end(), blocks_.begin(), blocks_.end());
  PutInt32(out, uint32_t(program.size()));
  return out;
}

bool WriteExecutable(const std::string& path, std::span<const uint8_t> bytes, std::string* error) {
  return WriteFileAtomic(path, bytes, error, 0755);
}

}  // namespace io
