#pragma once
// The part of the scene manager that the engine runs: the owning list of
// element models, the dirty and computing flags, the names of overloaded
// elements and the computation driver. The scene manager of the player
// derives from it and adds pictures, variables, texts and curves; it works
// out its formulas, paints and plots through the three hooks after every
// solved computation.
//
// One computation (ComputeCircuit): every group of elements that floats free
// of the reference is tied to it by a hidden, practically open wire; the
// unknowns are numbered in model order; every element stamps its equations;
// the system is solved once; every element reads its values back; the hidden
// wires are removed. Elements that change state while reading back ask for
// another computation, which only marks the scene dirty: the idle step runs
// it. So a circuit settles over successive computations, one solution each.
// Every element is told why a computation runs (Computation): after a change
// (ComputeCircuit), as the next step of the settling (ComputePending), or as
// a settling begun afresh, which an element asks for after a change.
#include <string>
#include <vector>

#include "circuit/engine/circuit_impl.h"
#include "circuit/engine/matrix.h"

namespace circuit {

class Twain_Joint;

// What a computation that cannot be solved shows; for a circuit of more
// unknowns than the solver holds, followed by why (TooManyUnknownsMessage).
inline constexpr const char* kMsgComputationFailed = "计算出错";
std::string TooManyUnknownsMessage(int unknowns);
// What follows the names of overloaded elements in the idle step's warning.
inline constexpr const char* kMsgOverloadProtected = "由于通过电流过大而处于保护状态，请切断电源并修复。";
inline constexpr const char* kOverloadWarningTitle = "警告";

class CircuitScene {
 public:
  CircuitScene();
  CircuitScene(const CircuitScene&) = delete;
  CircuitScene& operator=(const CircuitScene&) = delete;
  // Frees every model, and unbinds the mediator from this scene.
  virtual ~CircuitScene();

  // Appends a model (owned from now on); null is ignored.
  void AddModel(Circuit_Impl* model);
  // Takes the model out of the list and frees it; false when it is not listed.
  bool RemoveModel(Circuit_Impl* model);
  // Frees every model, in list order. A derived scene calls this before it
  // frees what observes the models.
  void DestroyModels();
  // The first part, over every model's terminals, named `name`: the element
  // itself for a two-terminal element, the inner part for a multi-terminal
  // one; null when none.
  Twain_Joint* FindPart(const std::string& name) const;
  // The first model named `name`; null when none.
  Circuit_Impl* FindModel(const std::string& name) const;

  // One computation of the whole circuit after a change to it (or the
  // first after reading); true when it was solved. A call made while a
  // computation runs only marks the scene dirty. More than 500 unknowns
  // (hidden ties counted), or a system with no unique solution, shows
  // kMsgComputationFailed (with the count for the first) and leaves every
  // element with the values of the last solved computation.
  bool ComputeCircuit();
  // The idle step's computation, the next step of the settling or of the
  // time: when dirty, clears the mark and computes. True when it computed.
  bool ComputePending();
  // Makes the next step of the settling begin afresh (Computation::kAfresh)
  // and marks the scene dirty.
  void SettleAfresh();
  // The overload warning the idle step shows ("" when no element was
  // reported since the last call); empties the names.
  std::string TakeOverloadWarning();
  // Computations run so far (solved or not), and whether the last one was
  // solved.
  int ComputationCount() const { return computation_count_; }
  bool LastComputationSolved() const { return last_solved_; }

  // Documented state of the scene manager.
  bool dirty = false;
  std::string overloadNames;
  int* columnCounter = nullptr;  // the solver column counter; the scene's own until set
  bool computing = false;
  Matrix* matrix = nullptr;           // Matrix::Instance() until set
  std::vector<Circuit_Impl*> models;  // owning; the first non-wire model is the reference

 protected:
  // After every solved computation, once every element has read its values
  // back: work out what depends on them.
  virtual void EvaluateDependents() {}
  // After every solved computation: repaint the board, then let every curve
  // plot one step.
  virtual void PaintScene() {}
  virtual void PlotCurves() {}
  // A message box of the computation.
  virtual void ShowMessage(const std::string& text);

 private:
  void RemoveHiddenWires(std::vector<Circuit_Impl*>& hidden);
  bool FailComputation(std::vector<Circuit_Impl*>& hidden, const std::string& message);
  int UnknownCount();
  bool Compute(Computation why);

  int column_count_ = 1;
  int computation_count_ = 0;
  bool last_solved_ = true;
  bool settle_afresh_ = false;
};

}  // namespace circuit
