/*
 * Hands each call from an element to the one MessageMedia instance, which passes it to the bound
 * scene and drops it while none is bound.
 */
#include "circuit/engine/message_media.h"

#include "circuit/engine/circuit_scene.h"

namespace circuit {

MessageMedia* MessageMedia::Instance() {
  static MessageMedia instance;
  return &instance;
}

void MessageMedia::RequestRecompute() {
  if (manager_ == nullptr) return;
  manager_->dirty = true;
  // ComputeCircuit runs inside this call, so a request raised by an element during a computation
  // would otherwise start a second one within the first.
  if (!manager_->computing) manager_->ComputeCircuit();
}

void MessageMedia::ReportOverload(const Circuit_Impl* element) {
  if (manager_ == nullptr || element == nullptr) return;
  manager_->dirty = true;
  manager_->overloadNames += " " + element->GetName() + " ";
}

void MessageMedia::RequestSettlingAfresh() {
  if (manager_ != nullptr) manager_->SettleAfresh();
}

void NotifyRecompute(const Circuit_Impl*) { MessageMedia::Instance()->RequestRecompute(); }

void NotifyOverload(const Circuit_Impl* element) { MessageMedia::Instance()->ReportOverload(element); }

void NotifySettleAfresh(const Circuit_Impl*) { MessageMedia::Instance()->RequestSettlingAfresh(); }

}  // namespace circuit
