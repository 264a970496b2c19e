/*
 * Moves a list of lines to and from disk whole, held as UTF-8 in memory and converted to code page
 * 936 only at the file's edge.
 */
#include "platform/io/line_files.h"

#include "platform/io/atomic_saves.h"
#include "platform/text/cp936.h"

namespace io {

bool LoadLines(const std::string& path, text::StringList& list) {
  const auto bytes = detail::ReadFileBytes(path);
  if (!bytes) return false;
  list.SetText(text::FromCp936(*bytes));
  return true;
}

bool SaveLines(const std::string& path, const text::StringList& list, std::string* error) {
  const std::string bytes = text::ToCp936(list.Text());
  return detail::WriteFileBytesAtomic(path, bytes.data(), bytes.size(), error);
}

}  // namespace io
