#include "circuit/engine/circuit_scene.h"

#include <algorithm>

#include "circuit/engine/message_media.h"
#include "circuit/engine/twain_joint.h"
#include "platform/sys/interaction.h"

namespace circuit {

std::string TooManyUnknownsMessage(int unknowns) {
  return std::string(kMsgComputationFailed) + "：未知量有 " + std::to_string(unknowns) + " 个，最多 " +
         std::to_string(Matrix::kCapacity) + " 个。";
}

CircuitScene::CircuitScene() : columnCounter(&column_count_) {}

CircuitScene::~CircuitScene() {
  if (MessageMedia::Instance()->Manager() == this) MessageMedia::Instance()->SetManager(nullptr);
  DestroyModels();
}

void CircuitScene::AddModel(Circuit_Impl* model) {
  if (model != nullptr) models.push_back(model);
}

bool CircuitScene::RemoveModel(Circuit_Impl* model) {
  const auto it = std::find(models.begin(), models.end(), model);
  if (model == nullptr || it == models.end()) return false;
  models.erase(it);
  delete model;
  return true;
}

void CircuitScene::DestroyModels() {
  // Freed one by one from the front, so a model's destructor never sees a
  // freed neighbour in the list.
  std::vector<Circuit_Impl*> doomed;
  doomed.swap(models);
  for (Circuit_Impl* model : doomed) delete model;
}

Twain_Joint* CircuitScene::FindPart(const std::string& name) const {
  for (const Circuit_Impl* model : models) {
    for (int k = 1; k <= model->TerminalCount(); ++k) {
      Twain_Joint* part = model->TerminalPart(k);
      if (part != nullptr && part->GetName() == name) return part;
    }
  }
  return nullptr;
}

Circuit_Impl* CircuitScene::FindModel(const std::string& name) const {
  for (Circuit_Impl* model : models) {
    if (model->GetName() == name) return model;
  }
  return nullptr;
}

void CircuitScene::ShowMessage(const std::string& text) {
  sys::Ui().MessageBox(text, "TorvaneCircuitPlayer", sys::Buttons::Ok);
}

int CircuitScene::UnknownCount() {
  // The real counter: elements keep the pointer they were numbered from.
  *columnCounter = 1;
  for (Circuit_Impl* model : models) model->NumberUnknowns(columnCounter);
  return *columnCounter - 1;
}

void CircuitScene::RemoveHiddenWires(std::vector<Circuit_Impl*>& hidden) {
  for (Circuit_Impl* wire : hidden) {
    const auto it = std::find(models.begin(), models.end(), wire);
    if (it != models.end()) models.erase(it);
    delete wire;  // unlinks itself from the two elements it tied
  }
  hidden.clear();
}

bool CircuitScene::FailComputation(std::vector<Circuit_Impl*>& hidden, const std::string& message) {
  dirty = false;
  last_solved_ = false;
  // The ties go before the message: its box runs a nested loop, and nothing
  // painted or computed meanwhile may meet them.
  RemoveHiddenWires(hidden);
  ShowMessage(message);
  computing = false;
  return false;
}

bool CircuitScene::ComputeCircuit() {
  // A request from a message box shown by a running computation only marks
  // the scene; the idle step takes it up afterwards.
  if (computing) {
    dirty = true;
    return false;
  }
  return Compute(Computation::kAfterChange);
}

bool CircuitScene::Compute(Computation why) {
  if (why == Computation::kAfresh) settle_afresh_ = false;
  computing = true;
  // A settling asked to begin afresh still waits for its step when a
  // change comes first, such as the next move of a dragged slider.
  dirty = settle_afresh_;
  if (models.empty()) {
    computing = false;
    return true;
  }
  ++computation_count_;
  Matrix& system = matrix != nullptr ? *matrix : *Matrix::Instance();
  std::vector<Circuit_Impl*> hidden;
  // Beyond the solver's capacity nothing is tied or stamped.
  if (const int unknowns = UnknownCount(); unknowns > static_cast<int>(Matrix::kCapacity))
    return FailComputation(hidden, TooManyUnknownsMessage(unknowns));

  // The reference is terminal 1 of the first component (wires are never one).
  Circuit_Impl* first = nullptr;
  for (Circuit_Impl* model : models) {
    if (!IsWireElement(model) && model->TerminalPart(1) != nullptr) {
      first = model;
      break;
    }
  }
  Twain_Joint* reference = first != nullptr ? first->TerminalPart(1) : nullptr;
  const int reference_id = first != nullptr ? first->TerminalId(1) : 0;

  for (Circuit_Impl* model : models) {
    for (int k = 1; k <= model->PartCount(); ++k) {
      Twain_Joint* part = model->Part(k);
      if (part == nullptr) continue;
      part->reached = false;
      for (Twain_Joint* e : part->Terminal1Links()) e->reached = false;
      for (Twain_Joint* e : part->Terminal2Links()) e->reached = false;
    }
  }
  // Every group that floats free of the reference gets one tie of
  // OpenResistance, so that its potentials are defined.
  if (reference != nullptr) {
    for (size_t m = 0; m < models.size(); ++m) {
      Circuit_Impl* model = models[m];
      if (model == first || IsWireElement(model)) continue;
      for (Circuit_Impl* any : models) {
        for (int k = 1; k <= any->PartCount(); ++k) {
          if (Twain_Joint* part = any->Part(k)) part->visited = false;
        }
      }
      int tie_id = 0;
      Twain_Joint* loose = model->FindUnreached(reference, &tie_id);
      if (loose == nullptr) continue;
      auto* tie = new Wire(reference, loose, reference_id, tie_id, reference->IdCounter());
      tie->SetResistance(OpenResistance);
      models.push_back(tie);
      hidden.push_back(tie);
      loose->reached = true;
      tie->reached = true;
      for (Twain_Joint* e : loose->Terminal1Links()) e->reached = true;
      for (Twain_Joint* e : loose->Terminal2Links()) e->reached = true;
    }
  }

  system.Clear();
  *columnCounter = 1;
  for (Circuit_Impl* model : models) model->NumberUnknowns(columnCounter);
  if (*columnCounter - 1 > static_cast<int>(Matrix::kCapacity))
    return FailComputation(hidden, TooManyUnknownsMessage(*columnCounter - 1));
  for (Circuit_Impl* model : models) model->BeginComputation(why);
  for (Circuit_Impl* model : models) model->Stamp(system);
  // The pinned potential is the reference node's own, whatever kind of
  // element comes first.
  if (reference != nullptr) {
    const bool at_terminal1 = reference_id == reference->Terminal1Id();
    const int row = at_terminal1 ? reference->Terminal1Row() : reference->Terminal2Row();
    const int column = at_terminal1 ? reference->Potential1Column() : reference->Potential2Column();
    if (row > 0 && column > 0) system.SetReference(row, column);
  }
  if (!system.SolveLinearSystem()) return FailComputation(hidden, kMsgComputationFailed);

  // Read-back may grow nothing: elements only mark the scene dirty.
  for (size_t m = 0; m < models.size(); ++m) models[m]->ReadBack(system);
  RemoveHiddenWires(hidden);
  // A formula that does not evaluate shows a box, whose loop must meet
  // neither the ties nor a computation of its own.
  EvaluateDependents();
  last_solved_ = true;
  PaintScene();
  PlotCurves();
  computing = false;
  return true;
}

bool CircuitScene::ComputePending() {
  if (!dirty) return false;
  // Compute clears the mark; while a computation runs it stays for the next
  // idle step.
  if (!computing) Compute(settle_afresh_ ? Computation::kAfresh : Computation::kSettling);
  return true;
}

void CircuitScene::SettleAfresh() {
  settle_afresh_ = true;
  dirty = true;
}

std::string CircuitScene::TakeOverloadWarning() {
  if (overloadNames.empty()) return "";
  std::string warning = overloadNames + kMsgOverloadProtected;
  overloadNames.clear();
  return warning;
}

}  // namespace circuit
