#pragma once
// A shell command run to its end, for tests that start the built programs.
#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <string>

// What a shell command wrote on standard output and how it ended (its wait
// status; -1 when it could not be started).
struct CommandOutcome {
  int status = -1;
  std::string output;
};

inline CommandOutcome RunCommand(const std::string& command) {
  CommandOutcome out;
  FILE* pipe = popen(command.c_str(), "r");
  if (!pipe) return out;
  std::array<char, 512> buffer;
  while (size_t n = fread(buffer.data(), 1, buffer.size(), pipe)) out.output.append(buffer.data(), n);
  out.status = pclose(pipe);
  return out;
}
