#pragma once
// What the scene manager needs of the text annotations, the curves and the
// undo history, which live with the documents and the editing: texts and
// curves draw themselves and forget a variable that goes away; a curve plots
// one step after every solved computation; the history undoes and redoes.
#include "platform/gfx/canvas.h"

namespace circuit {

class Variable;

class BText {
 public:
  virtual ~BText() = default;
  virtual void Draw(gfx::Canvas& canvas) = 0;
  // The variable is about to go; the text no longer shows it.
  virtual void RemoveVariable(const Variable* variable) = 0;
};

class Curve {
 public:
  virtual ~Curve() = default;
  virtual void Draw(gfx::Canvas& canvas) = 0;
  virtual void RemoveVariable(const Variable* variable) = 0;
  // One more plotted step, after a solved computation.
  virtual void PlotStep() = 0;
};

class CommandHistoryManager {
 public:
  virtual ~CommandHistoryManager() = default;
  virtual void Undo() = 0;
  virtual void Redo() = 0;
};

}  // namespace circuit
