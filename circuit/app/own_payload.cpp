#include "circuit/app/own_payload.h"

#include <cstdint>
#include <optional>

#include "platform/io/program_image.h"

namespace circuit {

bool NothingBound(const io::FileReader& program) {
  const std::optional<uint64_t> image = io::ElfImageSize(program);
  return image && program.Size() <= *image;
}

}  // namespace circuit
