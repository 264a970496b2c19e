#pragma once
// The mediator through which elements reach the scene: a request for a new
// computation, an overload report. The scene manager binds itself at start;
// until then requests do nothing.
#include "circuit/engine/circuit_impl.h"

namespace circuit {

class CircuitScene;

class MessageMedia {
 public:
  // The program's instance, made on the first call (with no scene bound).
  static MessageMedia* Instance();

  void SetManager(CircuitScene* manager) { manager_ = manager; }
  CircuitScene* Manager() const { return manager_; }

  // Marks the scene dirty and computes at once, unless a computation is
  // running: then the mark alone makes the idle step compute again.
  void RequestRecompute();
  // Marks the scene dirty and adds " name " to its overload names; it does
  // not compute.
  void ReportOverload(const Circuit_Impl* element);
  // Makes the scene's next step of settling begin afresh; it does not
  // compute.
  void RequestSettlingAfresh();

 private:
  CircuitScene* manager_ = nullptr;
};

// Elements call these after any change that needs a new solution and when
// their overload check fires. The element argument of NotifyRecompute is not
// used.
void NotifyRecompute(const Circuit_Impl* element);
void NotifyOverload(const Circuit_Impl* element);
// An element that found after a change that where it comes to rest depends
// on where it starts asks that the settling begin afresh.
void NotifySettleAfresh(const Circuit_Impl* element);

}  // namespace circuit
