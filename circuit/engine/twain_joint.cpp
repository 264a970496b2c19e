/*
 * Models two-terminal elements and the wires between them as rows of a linear system, then takes
 * the solved currents and potentials back. A solve needs a fixed order: NumberUnknowns hands out
 * columns from a shared counter, Stamp writes the equations, and ReadBack fetches the solution and
 * notifies observers. Numbering must be complete before stamping, because elements write into
 * their wires' columns and wires into their elements'. Links normally run both ways, so a part
 * being destroyed takes itself out of its neighbours' lists. A wire that loses an element gets
 * terminal id 0 at that end and leaves the equations.
 */
#include "circuit/engine/twain_joint.h"

#include <algorithm>
#include <cmath>
#include <deque>

#include "circuit/engine/device_values.h"
#include "circuit/engine/matrix.h"
#include "circuit/engine/message_media.h"
#include "circuit/engine/variable.h"
#include "platform/text/number.h"

namespace circuit {

Twain_Joint::Twain_Joint() = default;

Twain_Joint::Twain_Joint(int* id_counter) : max_current_(1e6) { TakeIds(id_counter); }

// A wire's DetachWire asks this element for its terminal ids to find which end to cut, so this has
// to happen while the members still exist.
Twain_Joint::~Twain_Joint() {
  // The other side changes only its own lists, so ours can be walked as is.
  for (Twain_Joint* other : links1_) other->DetachWire(this);
  for (Twain_Joint* other : links2_) other->DetachWire(this);
  links1_.clear();
  links2_.clear();
}

// Takes three consecutive ids, both terminals first and then the element: a counter at 4 gives
// terminals 4 and 5, element 6, and is left at 7. With no counter the ids stay as they are.
void Twain_Joint::TakeIds(int* id_counter) {
  id_counter_ = id_counter;
  if (id_counter == nullptr) return;
  terminal1_id_ = *id_counter;
  terminal2_id_ = *id_counter + 1;
  element_id_ = *id_counter + 2;
  *id_counter += 3;
}

Circuit_Impl* Twain_Joint::Clone() {
  auto* copy = id_counter_ != nullptr ? new Twain_Joint(id_counter_) : new Twain_Joint();
  CopySettingsTo(*copy);
  return copy;
}

// Ids, links, observers and the last solution are not copied. The copy takes fresh columns from
// the same unknown counter, so its equations do not share the original's unknowns.
void Twain_Joint::CopySettingsTo(Twain_Joint& copy) const {
  copy.NumberUnknowns(unknown_counter_);
  copy.name_ = name_;
  copy.SetTypeCode(TypeCode());
  copy.emf_ = emf_;
  copy.saved_emf_ = saved_emf_;
  copy.resistance_ = resistance_;
  copy.saved_resistance_ = saved_resistance_;
  copy.saved_resistance_given_ = saved_resistance_given_;
  copy.max_current_ = max_current_;
  copy.blown_ = blown_;
  copy.resistance_before_overload_ = resistance_before_overload_;
  copy.wire_length_ = wire_length_;
  copy.wire_area_ = wire_area_;
  copy.wire_resistivity_ = wire_resistivity_;
}

void Twain_Joint::NumberUnknowns(int* counter) {
  unknown_counter_ = counter;
  if (counter == nullptr) return;
  v1_column_ = *counter;
  v2_column_ = *counter + 1;
  current_column_ = *counter + 2;
  *counter += 3;
}

// Adds three rows to match the three unknowns taken in NumberUnknowns: the element's own equation,
// then a current balance for each terminal.
void Twain_Joint::StampRows(Matrix& matrix) {
  // Nothing that is not a finite number may reach the solver: a model whose
  // parameters divide by zero stands open instead.
  if (!std::isfinite(resistance_)) resistance_ = OpenResistance;
  if (!std::isfinite(emf_)) emf_ = 0;
  // The row reads v2 - v1 + resistance * i = emf. For 4 ohms without emf, v1 = 0 and v2 = -2 give
  // i = 0.5, which ReadBack stores as -0.5.
  matrix.NewRow();
  unsigned r = matrix.RowCount();
  matrix.SetCoefficient(r, v1_column_, -1.0);
  matrix.SetCoefficient(r, v2_column_, 1.0);
  matrix.SetCoefficient(r, current_column_, resistance_);
  matrix.SetRightSide(r, emf_);

  matrix.NewRow();
  r = matrix.RowCount();
  terminal1_row_ = static_cast<int>(r);
  // A wire counts +1 where its first end meets this terminal and -1 where its second does. With no
  // wires the row is just i = 0, which keeps a loose element's current at zero.
  for (const Twain_Joint* wire : links1_) {
    if (wire->terminal1_id_ == terminal1_id_) matrix.SetCoefficient(r, wire->current_column_, 1.0);
    if (wire->terminal2_id_ == terminal1_id_) matrix.SetCoefficient(r, wire->current_column_, -1.0);
  }
  matrix.SetCoefficient(r, current_column_, 1.0);

  matrix.NewRow();
  r = matrix.RowCount();
  terminal2_row_ = static_cast<int>(r);
  for (const Twain_Joint* wire : links2_) {
    if (wire->terminal1_id_ == terminal2_id_) matrix.SetCoefficient(r, wire->current_column_, 1.0);
    if (wire->terminal2_id_ == terminal2_id_) matrix.SetCoefficient(r, wire->current_column_, -1.0);
  }
  // The sign is opposite to terminal 1's balance, as the current that enters at one terminal
  // leaves at the other.
  matrix.SetCoefficient(r, current_column_, -1.0);
}

bool Twain_Joint::Stamp(Matrix& matrix) {
  StampRows(matrix);
  return true;
}

double Twain_Joint::ReadSolution(Matrix& matrix) {
  potential1_ = matrix.GetSolution(v1_column_);
  potential2_ = matrix.GetSolution(v2_column_);
  return matrix.GetSolution(current_column_);
}

// Observers are notified before the overload check, so they are called while the element still has
// the resistance it was solved with. Blowing changes the resistance only for the next solve.
bool Twain_Joint::ReadBack(Matrix& matrix) {
  current_ = -ReadSolution(matrix);
  Notify();
  if (CheckOverload()) NotifyOverload(this);
  return true;
}

// True only at the moment of blowing, so an overload is reported once until Repair clears the
// flag. The comparison is strict: 0.25 A against a maximum of 0.25 leaves the element whole.
bool Twain_Joint::CheckOverload() {
  if (blown_) return false;
  if (std::fabs(current_) > max_current_) {
    // Must be kept before the next line overwrites it, since Repair may need it.
    resistance_before_overload_ = resistance_;
    resistance_ = BlownResistance;
    blown_ = true;
    return true;
  }
  return false;
}

void Twain_Joint::Repair() {
  // A given saved resistance (a cell's fresh internal resistance, a fuse's
  // 1 ohm) is what repair restores; otherwise the element gets back the
  // resistance it had when it blew, and a healthy one keeps its own.
  if (saved_resistance_given_) {
    resistance_ = saved_resistance_;
  } else if (blown_) {
    resistance_ = resistance_before_overload_;
  }
  emf_ = saved_emf_;
  current_ = 0;
  blown_ = false;
  NotifyRecompute(this);
}

void Twain_Joint::SetEmf(double emf) {
  emf_ = emf;
  saved_emf_ = emf;
}

void Twain_Joint::SetResistance(double resistance) {
  // NaN fails this comparison too, so it is refused along with negatives. Infinity passes and is
  // replaced by OpenResistance when the rows are stamped.
  if (resistance >= 0) resistance_ = resistance;
}

void Twain_Joint::SetSavedResistance(double resistance) {
  saved_resistance_ = resistance;
  saved_resistance_given_ = true;
}

int Twain_Joint::TerminalId(int k) const {
  if (k == 1) return terminal1_id_;
  if (k == 2) return terminal2_id_;
  return 0;
}

Twain_Joint* Twain_Joint::TerminalPart(int) const { return const_cast<Twain_Joint*>(this); }

Twain_Joint* Twain_Joint::Part(int) const { return const_cast<Twain_Joint*>(this); }

// A text is left untouched when its value is not to be shown, so callers should pass empty
// strings. Exactly 0.001 ohm gives no text, while 0.0011 gives "0.001欧".
void Twain_Joint::GetLabelTexts(std::string& emf_text, std::string& resistance_text) const {
  if (emf_ != 0) emf_text = SingleText(emf_) + "伏";
  if (resistance_ > 0.001 && resistance_ < 0.1 * OpenResistance) {
    resistance_text = text::CFormat("%.3f", resistance_) + "欧";
  }
}

double Twain_Joint::GetCurrent(int) const { return current_; }

double Twain_Joint::GetPotential(int k) const {
  if (k == 1) return potential1_;
  if (k == 2) return potential2_;
  return 0.0;
}

// The element's name goes in front of the description, from which the variable derives its own
// name: "电阻12" with k = 1 and kind 0 gives "i_12_1". The element must therefore be named first.
// Once attached, the variable is destroyed with the element.
Variable* Twain_Joint::MakeVariable(int k, int kind) {
  auto* variable = new Variable(this, kind == 0 ? 0 : k, k, k);
  variable->SetDescription(name_ + variable->GetDescription());
  Attach(variable);
  return variable;
}

void Twain_Joint::DetachWire(Twain_Joint* element) {
  std::erase(links1_, element);
  std::erase(links2_, element);
}

// An id that matches neither terminal is ignored silently, and an element already listed is not
// added twice.
void Twain_Joint::AttachAtTerminal(int terminal_id, Twain_Joint* element) {
  if (element == nullptr) return;
  if (terminal_id == terminal1_id_ && std::find(links1_.begin(), links1_.end(), element) == links1_.end()) {
    links1_.push_back(element);
  }
  if (terminal_id == terminal2_id_ && std::find(links2_.begin(), links2_.end(), element) == links2_.end()) {
    links2_.push_back(element);
  }
}

bool Twain_Joint::NeighboursReached() const {
  for (const Twain_Joint* e : links1_) {
    if (!e->visited) return false;
  }
  for (const Twain_Joint* e : links2_) {
    if (!e->visited) return false;
  }
  return true;
}

void Twain_Joint::SetWireGeometry(double length, double area, double resistivity) {
  wire_length_ = length;
  wire_area_ = area;
  wire_resistivity_ = resistivity;
}

// The group is walked breadth first over the link lists (elements list their
// wires, wires their elements), so a long chain needs no deep recursion.
// Every part met is marked visited; meeting the reference or a part already
// known to be connected marks the whole group reached.
Twain_Joint* Twain_Joint::FindUnreached(Twain_Joint* reference, int* out_terminal_id) {
  if (out_terminal_id != nullptr) *out_terminal_id = terminal1_id_;
  // The buffer is reused between calls on a thread, so it has to be cleared first.
  thread_local std::vector<Twain_Joint*> group;
  group.clear();
  group.push_back(this);
  visited = true;
  bool connected = false;
  for (size_t i = 0; i < group.size() && !connected; ++i) {
    Twain_Joint* part = group[i];
    if (part == reference || part->reached) {
      connected = true;
      break;
    }
    for (const auto* list : {&part->links1_, &part->links2_}) {
      for (Twain_Joint* next : *list) {
        if (!next->visited) {
          next->visited = true;
          group.push_back(next);
        }
      }
    }
  }
  if (connected) {
    for (Twain_Joint* part : group) part->reached = true;
    return nullptr;
  }
  return this;
}

// ---------------------------------------------------------------------------

Wire::Wire(Twain_Joint* a, Twain_Joint* b, int id_a, int id_b, int* id_counter) {
  Join(a, b, id_a, id_b, id_counter);
  if (a != nullptr) a->AttachAtTerminal(id_a, this);
  if (b != nullptr) b->AttachAtTerminal(id_b, this);
}

// The elements do not list a wire built this way, so their balances leave out its current and
// their destruction does not cut it.
Wire::Wire(Twain_Joint* a, Twain_Joint* b, int id_a, int id_b, int* id_counter, Unlinked) {
  Join(a, b, id_a, id_b, id_counter);
}

void Wire::Join(Twain_Joint* a, Twain_Joint* b, int id_a, int id_b, int* id_counter) {
  // The ends borrow the elements' terminal ids, so a wire draws only one id of its own. They must
  // be set before the AttachAtTerminal calls below, which compare against them.
  terminal1_id_ = id_a;
  terminal2_id_ = id_b;
  name_ = kWireElementName;
  resistance_ = ClosedResistance;
  id_counter_ = id_counter;
  if (id_counter != nullptr) element_id_ = (*id_counter)++;
  AttachAtTerminal(id_a, a);
  AttachAtTerminal(id_b, b);
  if (a != nullptr) {
    end1_name_ = a->GetName();
    end1_side_ = id_a == a->Terminal1Id() ? 1 : 2;
  }
  if (b != nullptr) {
    end2_name_ = b->GetName();
    end2_side_ = id_b == b->Terminal1Id() ? 1 : 2;
  }
}

Circuit_Impl* Wire::Clone() {
  auto* copy = new Wire(End1Element(), End2Element(), terminal1_id_, terminal2_id_, id_counter_, kUnlinked);
  // Join could not read a name from a missing element, so the remembered one is carried over.
  if (End1Element() == nullptr) copy->end1_name_ = end1_name_;
  if (End2Element() == nullptr) copy->end2_name_ = end2_name_;
  return copy;
}

void Wire::NumberUnknowns(int* counter) {
  // Unlike an element, a wire given no counter keeps the one it had.
  if (counter == nullptr) return;
  unknown_counter_ = counter;
  // A cut wire has no equation, so it takes no unknown either: rows and
  // unknowns stay equal in number. The balances that still name it write to
  // the unused column 0.
  if (IsCut()) {
    current_column_ = 0;
    return;
  }
  current_column_ = *counter;
  *counter += 1;
}

bool Wire::Stamp(Matrix& matrix) {
  // Matches NumberUnknowns, which gave a cut wire no column; a row here would outnumber the
  // unknowns.
  if (IsCut()) return true;
  matrix.NewRow();
  const unsigned r = matrix.RowCount();
  // An element may meet this end with either terminal, so the matching id picks which potential
  // column is used.
  for (const Twain_Joint* e : links1_) {
    if (e->Terminal1Id() == terminal1_id_) matrix.SetCoefficient(r, e->Potential1Column(), 1.0);
    if (e->Terminal2Id() == terminal1_id_) matrix.SetCoefficient(r, e->Potential2Column(), 1.0);
  }
  for (const Twain_Joint* e : links2_) {
    if (e->Terminal1Id() == terminal2_id_) matrix.SetCoefficient(r, e->Potential1Column(), -1.0);
    if (e->Terminal2Id() == terminal2_id_) matrix.SetCoefficient(r, e->Potential2Column(), -1.0);
  }
  if (!std::isfinite(resistance_)) resistance_ = OpenResistance;
  matrix.SetCoefficient(r, current_column_, resistance_);
  return true;
}

bool Wire::ReadBack(Matrix& matrix) {
  current_ = -matrix.GetSolution(current_column_);
  Notify();
  return true;
}

// Only the end that touched the element is zeroed; the other keeps its id and link. If both ends
// were on that element, both are cut.
void Wire::DetachWire(Twain_Joint* element) {
  std::erase(links1_, element);
  std::erase(links2_, element);
  if (element == nullptr) return;
  if (element->Terminal1Id() == terminal1_id_ || element->Terminal2Id() == terminal1_id_) terminal1_id_ = 0;
  if (element->Terminal1Id() == terminal2_id_ || element->Terminal2Id() == terminal2_id_) terminal2_id_ = 0;
}

// The destructor calls every linked element, so a copy that may outlive its elements needs its
// links dropped first.
void Wire::ClearLinks() {
  links1_.clear();
  links2_.clear();
}

}  // namespace circuit
