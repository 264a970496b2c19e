#pragma once
// Files of a process's own private folder that nothing reads after the
// process ends: written in place, without the sync and rename that keep a
// document whole across a crash, since a crash leaves nothing here worth
// keeping.
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace io {

// Creates or truncates the file and writes the bytes. A symbolic link or
// anything but a regular file at `path` is refused, and so is a short
// write; false then, with whatever was written left behind.
bool WriteScratchFile(const std::string& path, std::span<const uint8_t> bytes);
bool WriteScratchFile(const std::string& path, std::string_view bytes);

}  // namespace io
