#pragma once
// The file primitives underneath io::ReadFile and io::WriteFileAtomic. They
// live in this lowest library so that string lists can load and save without
// text depending on io; everything else should use platform/io/files.h.
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace text::detail {

// The whole regular file, or nothing when it cannot be opened or read.
std::optional<std::string> ReadFileBytes(const std::string& path);
// Temporary file beside the target, written, synced and renamed over the
// target; on failure the target is untouched, the temporary removed and the
// reason in `error`. A symbolic link is written through to its target;
// a target that exists but is no regular file (a FIFO, a device, a folder)
// is refused.
bool WriteFileBytesAtomic(const std::string& path, const void* data, size_t size, std::string* error = nullptr);
// The temporary file of a save of NAME is ".NAME.XXXXXX" (six letters or
// digits), locked while the save runs. The NAME a file name of that form
// belongs to; nothing for any other name.
std::optional<std::string_view> SavedNameOfTemporary(std::string_view file_name);

}  // namespace text::detail
