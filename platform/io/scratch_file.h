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
// write; false then, with whatever was written left behind, and the cause
// in `why` in words for the user ("磁盘已满，没有剩余的空间").
bool WriteScratchFile(const std::string& path, std::span<const uint8_t> bytes, std::string* why = nullptr);
bool WriteScratchFile(const std::string& path, std::string_view bytes, std::string* why = nullptr);

// For checks of what a full disk does: every scratch file written after
// this fails with `error` before anything is written (0: none fail).
void FailScratchWritesForTests(int error);

}  // namespace io
