#pragma once
// The folder a compiled player or a courseware is written into: a name in a
// folder that is not there is told as such, not blamed on the file; a name
// that is a file the command reads is refused.
#include <string>
#include <vector>

namespace mech {

class Model;

// True, after saying which folder is missing, when the folder that would
// hold `path` does not exist (a bare name lives in the current folder).
bool ReportMissingTargetFolder(const std::string& path);

// A file a command reads, with the words that say what it is ("实验文件").
struct CommandInput {
  std::string path;
  std::string what;
};
// True, after naming it, when one of `outputs` is the same file as one of
// `inputs`, told by the file itself (a link, a hard link, another spelling):
// the output would be written over what it is made from, and a slip of the
// keyboard would lose the lesson. Nothing is written then.
bool ReportOutputOverAnInput(const std::vector<std::string>& outputs, const std::vector<CommandInput>& inputs);
// What a compile or an export reads of a lesson: its file and the sound
// files its programs play, found beside it.
std::vector<CommandInput> LessonInputs(const Model& model, const std::string& experiment_file);

}  // namespace mech
