// Feeds arbitrary bytes to the viewer's reading of a page: the objects, the
// script's statements and the resolution of each name against the page's
// address. Nothing may crash or hang; a name stays on the page's server or
// disk; and what a resolved name leads to never exceeds the controls'
// limit, counted as they count it: in code page 936 bytes, a local path as
// it is opened, an http address as the names it gives the server.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "platform/text/cp936.h"
#include "platform/text/percent.h"
#include "shells/web/page.h"

namespace {

constexpr const char* kHttpPage = "http://127.0.0.1:1/x/page.htm";
constexpr const char* kFilePage = "file:///tmp/x/page.htm";

void Check(bool holds) {
  if (!holds) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string page = shells::PageText(std::string_view(reinterpret_cast<const char*>(data), size));
  for (const shells::PageObject& o : shells::ReadPage(page)) {
    if (!o.file_name) continue;
    for (const std::string_view base : {"", kHttpPage, kFilePage}) {
      for (bool skip : {true, false}) {
        const auto r = shells::ResolveCoursewareName(std::string(base), *o.file_name, skip);
        if (!r) continue;
        const std::string named = r->http ? text::PercentDecoded(r->location).text : r->location;
        Check(text::Cp936Length(named) <= shells::kMaxCoursewarePath);
        if (base == kHttpPage) Check(r->http && r->location.starts_with("http://127.0.0.1:1/"));
        if (base == kFilePage) Check(!r->http && r->location.starts_with('/'));
      }
    }
  }
  return 0;
}
