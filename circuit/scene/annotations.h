#pragma once
// What the scene manager holds besides pictures: the text annotations and
// curves of the documents, and the undo history of the editing, which
// undoes and redoes.
#include "circuit/documents/curve.h"
#include "circuit/documents/text_annotation.h"

namespace circuit {

class CommandHistoryManager {
 public:
  virtual ~CommandHistoryManager() = default;
  virtual void Undo() = 0;
  virtual void Redo() = 0;
};

}  // namespace circuit
