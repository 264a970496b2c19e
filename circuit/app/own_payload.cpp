#include "circuit/app/own_payload.h"

#include <algorithm>
#include <optional>

#include "platform/io/file_reader.h"
#include "platform/io/program_image.h"

namespace circuit {

OwnPayload ReadOwnPayload(const std::string& program_path) {
  OwnPayload out;
  const io::FileReader file(program_path);
  if (!file.IsOpen()) return out;
  const uint64_t size = file.Size();
  // Nothing after the program's own image: nothing was ever bound to it.
  const std::optional<std::vector<uint8_t>> header = file.Read(0, std::min<uint64_t>(size, 64));
  const std::optional<uint64_t> image = header ? io::ElfImageSize(*header) : std::nullopt;
  if (image && size <= *image) {
    out.status = OwnPayload::Status::kNothingBound;
    return out;
  }
  out.status = OwnPayload::Status::kRead;
  const std::optional<std::vector<uint8_t>> last = size >= 4 ? file.Read(size - 4, 4) : std::nullopt;
  if (!last) return out;
  const uint32_t stored = uint32_t{(*last)[0]} | uint32_t{(*last)[1]} << 8 | uint32_t{(*last)[2]} << 16 |
                          uint32_t{(*last)[3]} << 24;
  // A negative offset, or one past the offset's own bytes, is no payload.
  if ((stored & 0x80000000u) != 0 || stored > size - 4) return out;
  std::optional<std::vector<uint8_t>> tail = file.Read(stored, size - stored);
  if (!tail) return out;
  std::fill(tail->end() - 4, tail->end(), uint8_t{0});
  out.container = std::move(*tail);
  return out;
}

}  // namespace circuit
