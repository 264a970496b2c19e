// The optics document reader on arbitrary bytes, as a compiled player or a
// bare document: it may refuse, never read outside the input.
#include <cstddef>
#include <cstdint>
#include <span>

#include "optics/document/document.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  optics::OpticsScene scene(16, 16);
  optics::OpenDocumentFile(scene, std::span<const uint8_t>(data, size));
  // What was read must write out again.
  (void)optics::WriteDocument(scene);
  return 0;
}
