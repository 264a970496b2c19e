#pragma once
// The sample documents in examples/optics are made with our own writer: each
// is rebuilt and compared with the stored file byte for byte (set
// TORVANE_WRITE_EXAMPLES=1 to write them), then the stored file is opened.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "optics/document/document.h"
#include "platform/io/files.h"

namespace optics {

// Builds examples/optics/<file> into a new 1024 x 768 scene, checks the
// stored file against our writer's bytes and opens it into `opened`. Call it
// under ASSERT_NO_FATAL_FAILURE.
inline void OpenStoredExample(const char* file, const std::function<void(OpticsScene&)>& build,
                              OpticsScene& opened) {
  const char* source = std::getenv("TORVANE_SOURCE");
  ASSERT_NE(source, nullptr);
  OpticsScene scene(1024, 768);
  FillNewDocumentHeader(scene.DocumentHeader, "2026-12-13 12:00:00");
  build(scene);
  const std::vector<uint8_t> bytes = WriteDocument(scene);
  const std::string path = io::JoinPath(std::string(source) + "/examples/optics", file);
  if (std::getenv("TORVANE_WRITE_EXAMPLES")) {
    ASSERT_TRUE(io::WriteFileAtomic(path, bytes));
  }
  const auto stored = io::ReadFile(path);
  ASSERT_TRUE(stored) << path;
  EXPECT_EQ(*stored, bytes) << file;
  ASSERT_TRUE(OpenDocumentFile(opened, *stored).messages.empty()) << file;
}

}  // namespace optics
