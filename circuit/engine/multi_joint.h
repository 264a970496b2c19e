#pragma once
// A circuit element with more than two terminals, built from two-terminal
// parts joined by inner wires, with an optional Controller whose rules switch
// parts by the solution (rheostats, meters, relays, transistors, mutual
// inductors, motors and generators derive from it). Towards the engine it
// forwards to its parts and maps its terminal numbers onto part terminals.
// Inner parts are named after the element: its name, "元件" and the part's
// index from 0.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "circuit/engine/circuit_impl.h"
#include "circuit/engine/controller.h"

namespace circuit {

class Capacitor;
class Diode;
class Wire;

class Multi_Joint : public Circuit_Impl {
 public:
  // An empty element without a counter; a device constructor sets the
  // counter (SetIdCounter) before it adds parts.
  Multi_Joint();
  explicit Multi_Joint(int* id_counter);
  // Destroys the parts in list order and the controller.
  ~Multi_Joint() override;

  // A new part from the element's id counter, named after the element and
  // appended; returns it.
  Twain_Joint* AddPart(double emf, double resistance);
  Diode* AddDiodePart();
  Capacitor* AddCapacitorPart(double capacitance);
  // A wire from terminal id_a of part a to terminal id_b of part b.
  Wire* AddInnerWire(Twain_Joint* a, Twain_Joint* b, int id_a, int id_b);
  // Appends a part made elsewhere (owned from now on); null is ignored.
  void AppendPart(Twain_Joint* part);
  // Makes (owner, id) the next terminal: 1, or 0 when the pair is there.
  int AddTerminal(Twain_Joint* owner, int id);
  // Creates the controller on first use.
  void AddRule(Twain_Joint* controlling, Twain_Joint* controlled, uint8_t code, double parameter);
  void SetController(std::unique_ptr<Controller> controller) { controller_ = std::move(controller); }
  Controller* GetController() const { return controller_.get(); }
  void SetIdCounter(int* id_counter) { id_counter_ = id_counter; }

  // 1 when terminal k is its owner's terminal 1, 2 for terminal 2, else 0.
  int TerminalSide(int k) const;
  // The number of the element's terminal at the part's end (1 or 2); 0 when
  // there is none or the end is neither.
  static int TerminalIndexOf(const Multi_Joint* element, const Twain_Joint* part, int end);

  Circuit_Impl* Clone() override;
  void NumberUnknowns(int* counter) override;
  bool Stamp(Matrix& matrix) override;
  bool ReadBack(Matrix& matrix) override;
  bool IsSettled() override;
  // Repairs every blown part.
  void Repair() override;
  void ResetState() override;
  int TerminalId(int k) const override;
  Twain_Joint* TerminalPart(int k) const override;
  Twain_Joint* Part(int k) const override;
  void GetLabelTexts(std::string& emf_text, std::string& resistance_text) const override;
  double GetCurrent(int k) const override;
  double GetPotential(int k) const override;
  Variable* MakeVariable(int k, int kind) override;
  const std::string& GetName() const override { return name_; }
  // Renames the element and every part named after it.
  void SetName(const std::string& name) override;
  int TerminalCount() const override { return static_cast<int>(terminal_ids_.size()); }
  int PartCount() const override { return static_cast<int>(parts_.size()); }
  // A floating element is tied at terminal 1 of its first part.
  Twain_Joint* FindUnreached(Twain_Joint* reference, int* out_terminal_id) override;
  int* IdCounter() const override { return id_counter_; }

  const std::vector<Twain_Joint*>& Parts() const { return parts_; }

 protected:
  // Rebuilds parts, inner wires, terminals and rules on the copy `into`.
  void CloneInto(Multi_Joint& into) const;
  // Reads every part back, applies the rules and checks the parts' overload.
  bool ReadBackParts(Matrix& matrix);

  int* id_counter_ = nullptr;
  int* unknown_counter_ = nullptr;
  std::string name_;
  std::vector<Twain_Joint*> parts_;
  std::vector<Twain_Joint*> terminal_owners_;
  std::vector<int> terminal_ids_;
  std::unique_ptr<Controller> controller_;

 private:
  std::string NextPartName() const;
};

}  // namespace circuit
