#pragma once
// A list of text lines as a file holds it: code page 936 with CRLF line ends.
#include <string>

#include "platform/text/string_list.h"

namespace io {

// Replaces the lines of `list` by the file's; false (and the list unchanged)
// when it cannot be read. A last line without a line end is kept.
bool LoadLines(const std::string& path, text::StringList& list);
// Writes every line followed by CRLF, atomically; false on failure, why in
// `error` (text::FileErrorWords for the file's).
bool SaveLines(const std::string& path, const text::StringList& list, std::string* error = nullptr);

}  // namespace io
