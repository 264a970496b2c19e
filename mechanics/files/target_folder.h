#pragma once
// The folder a compiled player or a courseware is written into: a name in a
// folder that is not there is told as such, not blamed on the file.
#include <string>

namespace mech {

// True, after saying which folder is missing, when the folder that would
// hold `path` does not exist (a bare name lives in the current folder).
bool ReportMissingTargetFolder(const std::string& path);

}  // namespace mech
