// Writes the seed files of the reader's fuzzing corpus when
// TORVANE_WRITE_CORPUS names a folder; otherwise skipped.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>

#include "optics/document/document.h"
#include "optics/scene/factory.h"
#include "optics/scene/reference_frame.h"
#include "platform/io/files.h"
#include "platform/io/stream.h"

namespace optics {
namespace {

TEST(CorpusSeed, WritesTheReaderSeeds) {
  const char* folder = std::getenv("TORVANE_WRITE_CORPUS");
  if (folder == nullptr) GTEST_SKIP() << "set TORVANE_WRITE_CORPUS to write the corpus";
  OpticsScene scene(100, 100);
  FillNewDocumentHeader(scene.DocumentHeader, "2026-01-01 00:00:00");
  const std::vector<uint8_t> empty = WriteDocument(scene);
  scene.Append(CreateObjectByClassName(scene, "ReferenceFrame"));
  const std::vector<uint8_t> axes = WriteDocument(scene);
  const std::vector<uint8_t> player(32, 0x7F);
  auto put = [&](const char* name, const std::vector<uint8_t>& bytes) {
    // ASSERT_TRUE returns from the lambda alone, so after a failed write the test counts as failed
    // but the remaining seeds are still tried.
    ASSERT_TRUE(io::WriteFileAtomic(io::JoinPath(folder, name), bytes));
  };
  put("empty.exo", empty);
  put("axes.exo", axes);
  put("axes_compiled.bin", BindDocument(player, axes));
  std::vector<uint8_t> unknown = axes;
  io::Writer w;
  w.WriteCountedText("Hologram");
  unknown.insert(unknown.end(), w.Bytes().begin(), w.Bytes().end());
  // The appended name lengthens the document, so the size at byte 4 is set again to match, leaving
  // the unknown name as the oddity.
  const int32_t size = static_cast<int32_t>(unknown.size());
  std::memcpy(unknown.data() + 4, &size, 4);
  put("unknown_class.exo", unknown);
  // The 20 bytes dropped come from the 40-byte reserved block that ends an axes record. The size
  // field keeps the full length, 20 more than the seed holds.
  std::vector<uint8_t> cut(axes.begin(), axes.end() - 20);
  put("cut_record.exo", cut);
}

}  // namespace
}  // namespace optics
