// The thermal document reader and the payload's directory list on arbitrary
// bytes: they may refuse, never read outside the input; what they accept
// runs a few ticks and stops with every quantity finite or refused.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "thermal/document/payload.h"
#include "thermal/document/reader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  (void)thermal::ParseDirectoryList(bytes);
  thermal::TManager manager;
  thermal::VariableNames names;
  const thermal::PictureSource builtin("");
  thermal::LoadFromText(manager, bytes, builtin, names);
  manager.Run();
  for (int i = 0; i < 3; ++i) manager.Step();
  manager.Stop();
  return 0;
}
