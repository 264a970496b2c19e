#include "circuit/app/own_payload.h"

#include <algorithm>
#include <cstdint>
#include <optional>
#include <vector>

#include "platform/io/program_image.h"

namespace circuit {

bool NothingBound(const io::FileReader& program) {
  const uint64_t size = program.Size();
  const std::optional<std::vector<uint8_t>> header = program.Read(0, std::min<uint64_t>(size, 64));
  const std::optional<uint64_t> image = header ? io::ElfImageSize(*header) : std::nullopt;
  return image && size <= *image;
}

}  // namespace circuit
