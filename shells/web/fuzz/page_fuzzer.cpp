// Feeds arbitrary bytes to the viewer's reading of a page: the objects, the
// script's statements and the resolution of each name against the page's
// address. Nothing may crash or hang, and a resolved name never exceeds the
// controls' limit.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "platform/text/cp936.h"
#include "shells/web/page.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string page = shells::PageText(std::string_view(reinterpret_cast<const char*>(data), size));
  for (const shells::PageObject& o : shells::ReadPage(page)) {
    if (!o.file_name) continue;
    for (const char* base : {"", "http://127.0.0.1:1/x/page.htm", "file:///tmp/x/page.htm"}) {
      for (bool skip : {true, false}) {
        const auto r = shells::ResolveCoursewareName(base, *o.file_name, skip);
        if (r && r->location.size() > shells::kMaxCoursewarePath) std::abort();
      }
    }
  }
  return 0;
}
