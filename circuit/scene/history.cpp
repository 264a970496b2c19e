/*
 * Keeps the commands in two stacks whose newest entry is at the back. Undo and redo move one
 * command across and then run it, so each command has one owning list at a time.
 */
#include "circuit/scene/history.h"

#include <algorithm>

namespace circuit {

CommandHistoryManager::~CommandHistoryManager() {
  std::vector<Command*> doomed;
  doomed.swap(undoList);
  doomed.insert(doomed.end(), redoList.begin(), redoList.end());
  redoList.clear();
  for (Command* c : doomed) delete c;
}

// The caller must have taken the command off its list first, or a dangling pointer would stay
// there.
void CommandHistoryManager::Drop(Command* command) {
  for (Command* c : undoList) c->Forget(command);
  for (Command* c : redoList) c->Forget(command);
  delete command;
}

void CommandHistoryManager::AddCommand(Command* command) {
  if (command == nullptr) return;
  undoList.push_back(command);
  // The 26th command pushes out the first.
  if (undoList.size() > kMaxUndoCommands) {
    Command* oldest = undoList.front();
    undoList.erase(undoList.begin());
    Drop(oldest);
  }
  for (Command* earlier : undoList) {
    if (earlier != command) earlier->NoteLater(*command);
  }
}

void CommandHistoryManager::Undo() {
  if (undoList.empty()) return;
  Command* c = undoList.back();
  undoList.pop_back();
  // Moved before it runs, so the history still owns it if Unexecute throws.
  redoList.push_back(c);
  c->Unexecute();
}

void CommandHistoryManager::Redo() {
  if (redoList.empty()) return;
  Command* c = redoList.back();
  redoList.pop_back();
  undoList.push_back(c);
  c->Execute();
}

}  // namespace circuit
