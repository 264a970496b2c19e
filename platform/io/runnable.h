#pragma once
// What a document named by an experiment may be handed to the desktop as:
// web and mail addresses go to their handlers; a file that the desktop
// would run rather than show never goes.
#include <string>
#include <string_view>

namespace io {

// "http:", "https:" or "mailto:" at the start, in any letter case.
bool IsWebOrMailAddress(std::string_view target);
// A name ending in a program's or script's extension (in any letter case),
// or a regular file with an execute permission bit.
bool IsRunnableFile(const std::string& path);

}  // namespace io
