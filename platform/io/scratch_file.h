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

// Creates or truncates the file and writes the bytes, a piece at a time. A
// symbolic link or anything but a regular file at `path` is refused (and
// left as it is), and so is a short write; false then, with the cause in
// `why` in words for the user ("磁盘已满，没有剩余的空间"), and the file
// removed when it was one this write had emptied: a copy cut short holds
// no room.
bool WriteScratchFile(const std::string& path, std::span<const uint8_t> bytes, std::string* why = nullptr);
bool WriteScratchFile(const std::string& path, std::string_view bytes, std::string* why = nullptr);

// For checks of what a full disk does: every scratch file written after
// this fails with `error` (0: none fail), before anything is written, or
// once `after_bytes` of it are.
void FailScratchWritesForTests(int error, uint64_t after_bytes = 0);

}  // namespace io
