#pragma once
// The undo history of editing the board: every edit that can be undone is
// recorded as a command that knows how to undo and redo itself. Undoing
// moves a command to the redo list, redoing moves it back; at most
// kMaxUndoCommands stay undoable, the oldest going first. The history owns
// its commands, and the commands own the private copies of board objects
// that are out of the scene while they are undone or deleted.
#include <cstddef>
#include <string>
#include <vector>

namespace circuit {

inline constexpr size_t kMaxUndoCommands = 25;

class Command {
 public:
  explicit Command(std::string command_name) : name(std::move(command_name)) {}
  virtual ~Command() = default;
  Command(const Command&) = delete;
  Command& operator=(const Command&) = delete;

  // Redo: does the recorded edit again.
  virtual void Execute() = 0;
  // Undo.
  virtual void Unexecute() = 0;
  // A command recorded after this one: a creation learns here which later
  // deletion took its objects, so that both go on dealing with the same
  // objects whichever of them puts copies in their place.
  virtual void NoteLater(Command& later) { (void)later; }
  // A command that leaves the history: nothing may keep pointing at it.
  virtual void Forget(const Command* gone) { (void)gone; }

  std::string name;  // the kind of edit ("创建", "删除", ...)
};

class CommandHistoryManager {
 public:
  CommandHistoryManager() = default;
  // Frees every command, the undoable ones first.
  ~CommandHistoryManager();
  CommandHistoryManager(const CommandHistoryManager&) = delete;
  CommandHistoryManager& operator=(const CommandHistoryManager&) = delete;

  // Records a command whose edit has just been carried out (owned from now
  // on; null is ignored). The redo list stays as it is.
  void AddCommand(Command* command);
  // The newest undoable command undone / the newest undone one redone;
  // nothing when there is none.
  void Undo();
  void Redo();

  std::vector<Command*> undoList;  // oldest first; owning
  std::vector<Command*> redoList;  // oldest first; owning

 private:
  void Drop(Command* command);
};

}  // namespace circuit
