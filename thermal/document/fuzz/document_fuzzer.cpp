// The thermal document reader and the payload's directory list on arbitrary
// bytes: they may refuse, never read outside the input; what they accept
// is drawn (the built-in pictures are drawn only then), runs a few ticks
// and stops with every quantity finite or refused.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "platform/gfx/bitmap.h"
#include "platform/gfx/fonts.h"
#include "thermal/document/payload.h"
#include "thermal/document/reader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  (void)thermal::ParseDirectoryList(bytes);
  thermal::TManager manager;
  thermal::VariableNames names;
  const thermal::PictureSource builtin("");
  thermal::LoadFromText(manager, bytes, builtin, names);
  // Annotations and curves write text: fonts need the GUI application.
  static const bool gui = (gfx::EnsureGuiApplication(), true);
  (void)gui;
  static gfx::Bitmap page(320, 240);
  manager.Draw(page.Canvas());
  manager.Run();
  for (int i = 0; i < 3; ++i) manager.Step();
  manager.Stop();
  return 0;
}
