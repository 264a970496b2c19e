#pragma once
// A file a host finds missing may be in the middle of being replaced: a
// rename over a name is not atomic through the FUSE drivers of NTFS and
// exFAT sticks (in ten seconds of a teacher's re-exports ntfs-3g missed the
// name on one open in eight), and a class opening the page was told its
// courseware did not exist. A host looks once more, after a moment, before
// it says a page or a courseware is not there.
#include <chrono>
#include <functional>
#include <memory>
#include <string>

namespace io {
class FileReader;
}

namespace shells {

// How long a host waits before it looks for a missing file again: longer
// than the drivers' gap between taking a name away and giving it back, short
// enough that a file really missing is said at once.
inline constexpr std::chrono::milliseconds kSecondLookAfter{150};

// Told the path each time a host finds a file missing at its first look,
// before it waits: for checks, which put the file in place there.
extern std::function<void(const std::string& path)> on_first_miss;

// Calls `look`, which opens or reads the file at `path` and answers whether
// nothing was there by its name; when so, waits kSecondLookAfter and calls
// it once more, whose outcome stands.
void LookTwice(const std::string& path, const std::function<bool()>& look);

// The file at `path` opened, looked for twice when missing.
std::unique_ptr<io::FileReader> OpenLookingTwice(const std::string& path);

}  // namespace shells
