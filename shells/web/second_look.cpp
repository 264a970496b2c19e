/*
 * Runs a look at most twice, blocking the calling thread in between; the outcome reaches callers
 * only through what the look captures.
 */
#include "shells/web/second_look.h"

#include <thread>

#include "platform/io/file_reader.h"

namespace shells {

std::function<void(const std::string& path)> on_first_miss;

void LookTwice(const std::string& path, const std::function<bool()>& look) {
  if (!look()) return;
  if (on_first_miss) on_first_miss(path);
  std::this_thread::sleep_for(kSecondLookAfter);
  look();
}

std::unique_ptr<io::FileReader> OpenLookingTwice(const std::string& path) {
  std::unique_ptr<io::FileReader> file;
  LookTwice(path, [&] {
    // The second look replaces the first reader; a file still missing yields a non-null reader.
    file = std::make_unique<io::FileReader>(path);
    return file->Missing();
  });
  return file;
}

}  // namespace shells
