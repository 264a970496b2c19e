/*
 * Builds one circuit element out of smaller two-terminal parts and passes each stage of a
 * computation on to them. Parts, diodes, capacitors and inner wires are added first, then some of
 * their ends are exposed as terminals numbered from 1, each kept as an owning part and a node id
 * at the same index of two parallel lists. Stamping feeds the parts' equations to the matrix, and
 * reading back takes the solution into the parts, applies the controller's rules and then tests
 * for overload. Cloning rebuilds the same network from copied parts.
 */
#include "circuit/engine/multi_joint.h"

#include <algorithm>

#include "circuit/engine/matrix.h"
#include "circuit/engine/message_media.h"
#include "circuit/engine/models.h"
#include "circuit/engine/twain_joint.h"
#include "circuit/engine/variable.h"
#include "platform/text/cp936.h"

namespace circuit {

Multi_Joint::Multi_Joint() = default;

Multi_Joint::Multi_Joint(int* id_counter) : id_counter_(id_counter) {}

// The element owns its parts, wires included, whereas the terminal list only borrows pointers to
// them. A part handed in must therefore not be deleted or owned elsewhere.
Multi_Joint::~Multi_Joint() {
  for (Twain_Joint* part : parts_) delete part;
  parts_.clear();
}

// The number is the count of parts already held, so the name must be taken before the part is
// pushed. Inner wires count too: after two parts and one wire the next part ends in 3.
std::string Multi_Joint::NextPartName() const { return name_ + "元件" + std::to_string(parts_.size()); }

Twain_Joint* Multi_Joint::AddPart(double emf, double resistance) {
  auto* part = new Twain_Joint(id_counter_);
  part->SetEmf(emf);
  part->SetResistance(resistance);
  part->SetName(NextPartName());
  parts_.push_back(part);
  return part;
}

Diode* Multi_Joint::AddDiodePart() {
  auto* part = new Diode(id_counter_);
  part->SetName(NextPartName());
  parts_.push_back(part);
  return part;
}

Capacitor* Multi_Joint::AddCapacitorPart(double capacitance) {
  auto* part = new Capacitor(id_counter_);
  part->SetCapacitance(capacitance);
  part->SetName(NextPartName());
  parts_.push_back(part);
  return part;
}

Wire* Multi_Joint::AddInnerWire(Twain_Joint* a, Twain_Joint* b, int id_a, int id_b) {
  auto* wire = new Wire(a, b, id_a, id_b, id_counter_);
  parts_.push_back(wire);
  return wire;
}

// Takes ownership of a part built elsewhere and keeps the name it came with; null is ignored.
// Appending the same part twice would delete it twice.
void Multi_Joint::AppendPart(Twain_Joint* part) {
  if (part != nullptr) parts_.push_back(part);
}

// Returns 1 when the terminal is added and 0 for a pair already exposed, which leaves the
// numbering as it was. Call order decides the numbers: the first accepted pair is terminal 1.
int Multi_Joint::AddTerminal(Twain_Joint* owner, int id) {
  for (size_t k = 0; k < terminal_ids_.size(); ++k) {
    if (terminal_owners_[k] == owner && terminal_ids_[k] == id) return 0;
  }
  terminal_owners_.push_back(owner);
  terminal_ids_.push_back(id);
  return 1;
}

void Multi_Joint::AddRule(Twain_Joint* controlling, Twain_Joint* controlled, uint8_t code, double parameter) {
  if (!controller_) controller_ = std::make_unique<Controller>();
  controller_->AddRule(controlling, controlled, code, parameter);
}

// Finds which end of its part terminal k is by comparing the stored id with the part's present
// ids; 0 means no such terminal or no matching end.
int Multi_Joint::TerminalSide(int k) const {
  const Twain_Joint* owner = TerminalPart(k);
  if (owner == nullptr) return 0;
  const int id = terminal_ids_[k - 1];
  if (id == owner->Terminal1Id()) return 1;
  if (id == owner->Terminal2Id()) return 2;
  return 0;
}

// The reverse lookup, from a part's end to the terminal number. Both owner and id must match; an
// end that is not exposed gives 0.
int Multi_Joint::TerminalIndexOf(const Multi_Joint* element, const Twain_Joint* part, int end) {
  if (element == nullptr || part == nullptr || (end != 1 && end != 2)) return 0;
  const int id = end == 1 ? part->Terminal1Id() : part->Terminal2Id();
  for (size_t k = 0; k < element->terminal_ids_.size(); ++k) {
    if (element->terminal_owners_[k] == part && element->terminal_ids_[k] == id)
      return static_cast<int>(k) + 1;
  }
  return 0;
}

// Copies non-wire parts first, because terminals and wires can only be joined to copies that
// exist. Entry i of copies and of originals describe the same part, and that pairing carries all
// later translation.
void Multi_Joint::CloneInto(Multi_Joint& into) const {
  std::vector<Twain_Joint*> copies;
  std::unique_ptr<Controller> rules = controller_ ? std::make_unique<Controller>() : nullptr;
  for (Twain_Joint* part : parts_) {
    if (IsWireElement(part)) continue;
    auto* copy = static_cast<Twain_Joint*>(part->Clone());
    into.parts_.push_back(copy);
    copies.push_back(copy);
    if (rules) {
      for (Twain_Joint* c : controller_->ControllingParts()) {
        if (c == part) rules->AppendControllingPart(copy);
      }
      for (Twain_Joint* d : controller_->ControlledParts()) {
        if (d == part) rules->AppendControlledPart(copy);
      }
    }
  }
  std::vector<Twain_Joint*> originals;
  for (Twain_Joint* part : parts_) {
    if (!IsWireElement(part)) originals.push_back(part);
  }
  // The copy's terminals keep their numbers: terminal k is the same end of
  // the copy of the same part.
  for (size_t k = 0; k < terminal_owners_.size(); ++k) {
    const auto at = std::find(originals.begin(), originals.end(), terminal_owners_[k]);
    if (at == originals.end()) continue;
    Twain_Joint* owner = *at;
    Twain_Joint* copy = copies[at - originals.begin()];
    // Copies have node ids of their own, so the terminal is carried over by its side, not by its
    // id.
    if (terminal_ids_[k] == owner->Terminal1Id()) {
      into.AddTerminal(copy, copy->Terminal1Id());
    } else if (terminal_ids_[k] == owner->Terminal2Id()) {
      into.AddTerminal(copy, copy->Terminal2Id());
    }
  }
  // Inner wires join the copies with the same numbers at the same sides.
  const auto find = [&](const Twain_Joint* element, int node, int* side) -> int {
    for (size_t i = 0; i < originals.size(); ++i) {
      if (originals[i] != element) continue;
      *side = node == element->Terminal1Id() ? 1 : node == element->Terminal2Id() ? 2 : 0;
      return static_cast<int>(i);
    }
    return -1;
  };
  for (Twain_Joint* part : parts_) {
    auto* wire = dynamic_cast<Wire*>(part);
    if (wire == nullptr || !IsWireElement(part)) continue;
    int side1 = 0, side2 = 0;
    const int i1 = find(wire->End1Element(), wire->Terminal1Id(), &side1);
    const int i2 = find(wire->End2Element(), wire->Terminal2Id(), &side2);
    if (i1 < 0 || i2 < 0 || side1 == 0 || side2 == 0) continue;
    into.AddInnerWire(copies[i1], copies[i2], copies[i1]->TerminalId(side1), copies[i2]->TerminalId(side2));
  }
  if (rules) {
    for (uint8_t code : controller_->RuleCodes()) rules->AppendRuleCode(code);
    for (double p : controller_->Parameters()) rules->AppendParameter(p);
  }
  // Comes after the wires are added, so that they receive the counter as well.
  into.NumberUnknowns(unknown_counter_);
  into.SetController(std::move(rules));
  into.SetName(name_);
  into.SetTypeCode(TypeCode());
}

Circuit_Impl* Multi_Joint::Clone() {
  auto* copy = new Multi_Joint(id_counter_);
  CloneInto(*copy);
  return copy;
}

void Multi_Joint::NumberUnknowns(int* counter) {
  unknown_counter_ = counter;
  for (Twain_Joint* part : parts_) part->NumberUnknowns(counter);
}

bool Multi_Joint::Stamp(Matrix& matrix) {
  bool ok = true;
  // The call stands before "&& ok" so that a failed part does not keep later ones from stamping;
  // reading back and the settled test use the same order.
  for (Twain_Joint* part : parts_) ok = part->Stamp(matrix) && ok;
  return ok;
}

bool Multi_Joint::ReadBackParts(Matrix& matrix) {
  bool ok = true;
  for (Twain_Joint* part : parts_) ok = part->ReadBack(matrix) && ok;
  // Rules run once every part holds its new solution, and before the overload test, which thus
  // sees what they changed.
  if (controller_) controller_->ApplyRules();
  for (Twain_Joint* part : parts_) {
    if (part->CheckOverload()) NotifyRecompute(part);
  }
  return ok;
}

bool Multi_Joint::ReadBack(Matrix& matrix) { return ReadBackParts(matrix); }

bool Multi_Joint::IsSettled() {
  bool settled = true;
  for (Twain_Joint* part : parts_) settled = part->IsSettled() && settled;
  return settled;
}

void Multi_Joint::Repair() {
  // A blown part no longer answers its overload check, so the blown mark
  // says which parts to restore.
  for (Twain_Joint* part : parts_) {
    if (part->IsBlown()) part->Repair();
  }
}

void Multi_Joint::ResetState() {
  for (Twain_Joint* part : parts_) part->ResetState();
}

int Multi_Joint::TerminalId(int k) const {
  if (k < 1 || k > static_cast<int>(terminal_ids_.size())) return 0;
  return terminal_ids_[k - 1];
}

Twain_Joint* Multi_Joint::TerminalPart(int k) const {
  if (k < 1 || k > static_cast<int>(terminal_owners_.size())) return nullptr;
  return terminal_owners_[k - 1];
}

Twain_Joint* Multi_Joint::Part(int k) const {
  if (k < 1 || k > static_cast<int>(parts_.size())) return nullptr;
  return parts_[k - 1];
}

void Multi_Joint::GetLabelTexts(std::string& emf_text, std::string& resistance_text) const {
  emf_text.clear();
  resistance_text.clear();
}

// The owning part's current as it reports it, with no change of sign for the end the terminal sits
// on.
double Multi_Joint::GetCurrent(int k) const {
  const Twain_Joint* owner = TerminalPart(k);
  return owner != nullptr ? owner->CurrentValue() : 0.0;
}

double Multi_Joint::GetPotential(int k) const {
  const Twain_Joint* owner = TerminalPart(k);
  return owner != nullptr ? owner->GetPotential(TerminalSide(k)) : 0.0;
}

// The variable is attached to the part that owns the terminal, not to this element. Kind 0 passes
// 0 on; any other kind passes the terminal's side.
Variable* Multi_Joint::MakeVariable(int k, int kind) {
  Twain_Joint* owner = TerminalPart(k);
  if (owner == nullptr) return nullptr;
  const int side = TerminalSide(k);
  auto* variable = new Variable(owner, kind == 0 ? 0 : side, k, side);
  variable->SetDescription(name_ + variable->GetDescription());
  owner->Attach(variable);
  return variable;
}

// Parts carry the element's name inside their own, so renaming A to B turns A元件0 into B元件0. With
// no earlier name the parts are left alone.
void Multi_Joint::SetName(const std::string& name) {
  if (!name_.empty()) {
    // Stored names are code page 936 bytes; the old name is cut as bytes.
    const std::string old_name = text::ToCp936(name_);
    for (Twain_Joint* part : parts_) {
      if (IsWireElement(part)) continue;
      std::string renamed = text::ToCp936(part->GetName());
      size_t at = renamed.find(old_name);
      if (at == std::string::npos) at = 0;
      renamed.erase(at, old_name.size());
      part->SetName(name + text::FromCp936(renamed));
    }
  }
  name_ = name;
}

// The first part answers for the whole element. When it is unreached, its terminal 1 replaces
// whatever id the inner call wrote.
Twain_Joint* Multi_Joint::FindUnreached(Twain_Joint* reference, int* out_terminal_id) {
  if (parts_.empty()) return nullptr;
  Twain_Joint* first = parts_.front();
  if (first->FindUnreached(reference, out_terminal_id) == nullptr) return nullptr;
  if (out_terminal_id != nullptr) *out_terminal_id = first->Terminal1Id();
  return first;
}

}  // namespace circuit
