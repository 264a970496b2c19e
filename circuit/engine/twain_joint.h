#pragma once
// The two-terminal element, a source of EMF E in series with a resistance R
// between terminal 1 and terminal 2, and the wire that joins a terminal of
// one two-terminal element to a terminal of another.
//
// Equations of an element, its unknowns being V1, V2 and the branch current
// x: -V1 + V2 + R·x = E, then one current balance at each terminal over the
// wires linked there (the element's own x with +1 at terminal 1 and -1 at
// terminal 2). A wire adds V(end 1) - V(end 2) + R·x = 0. The element stores
// I = -x, the current from terminal 2 to terminal 1 through it.
#include <string>
#include <vector>

#include "circuit/engine/circuit_impl.h"

namespace circuit {

class Twain_Joint : public Circuit_Impl {
 public:
  // No ids; maximum current 10000 A. Devices built from this constructor
  // draw their ids themselves (TakeIds).
  Twain_Joint();
  // Terminal 1 id, terminal 2 id and element id are the next three values of
  // *id_counter; maximum current 1e6 A.
  explicit Twain_Joint(int* id_counter);
  // Cuts every wire linked to the element (and unlinks a wire from the two
  // elements it joins).
  ~Twain_Joint() override;

  Circuit_Impl* Clone() override;
  void NumberUnknowns(int* counter) override;
  bool Stamp(Matrix& matrix) override;
  bool ReadBack(Matrix& matrix) override;
  bool CheckOverload() override;
  void Repair() override;
  int TerminalId(int k) const override;
  Twain_Joint* TerminalPart(int k) const override;
  Twain_Joint* Part(int k) const override;
  void GetLabelTexts(std::string& emf_text, std::string& resistance_text) const override;
  double GetCurrent(int k) const override;
  double GetPotential(int k) const override;
  Variable* MakeVariable(int k, int kind) override;
  const std::string& GetName() const override { return name_; }
  void SetName(const std::string& name) override { name_ = name; }
  int TerminalCount() const override { return 2; }
  int PartCount() const override { return 1; }
  Twain_Joint* FindUnreached(Twain_Joint* reference, int* out_terminal_id) override;
  int* IdCounter() const override { return id_counter_; }
  double ReadResistance() const override { return resistance_; }

  // Removes every reference to the element from both link lists.
  virtual void DetachWire(Twain_Joint* element);

  // Appends the element to the link list of the terminal with this id,
  // unless it is already there.
  void AttachAtTerminal(int terminal_id, Twain_Joint* element);
  // Every element linked at either terminal has been visited by the walk.
  bool NeighboursReached() const;

  void SetEmf(double emf);  // E and the E that Repair restores
  // R; a negative value, or one that is not a number, is ignored.
  void SetResistance(double resistance);
  // The R that Repair restores (otherwise Repair restores the element's own
  // R from before the overload).
  void SetSavedResistance(double resistance);
  void SetMaxCurrent(double current) { max_current_ = current; }
  double GetResistance() const { return resistance_; }
  double GetEmf() const { return emf_; }
  double GetMaxCurrent() const { return max_current_; }
  double GetSavedResistance() const { return saved_resistance_; }
  double CurrentValue() const { return current_; }
  void SetCurrentValue(double current) { current_ = current; }
  double Potential1() const { return potential1_; }
  double Potential2() const { return potential2_; }
  bool IsBlown() const { return blown_; }

  int Terminal1Id() const { return terminal1_id_; }
  int Terminal2Id() const { return terminal2_id_; }
  int ElementId() const { return element_id_; }
  const std::vector<Twain_Joint*>& Terminal1Links() const { return links1_; }
  const std::vector<Twain_Joint*>& Terminal2Links() const { return links2_; }
  int CurrentColumn() const { return current_column_; }
  int Potential1Column() const { return v1_column_; }
  int Potential2Column() const { return v2_column_; }
  // Rows of the last stamp: the current balance at terminal 1 and 2.
  int Terminal1Row() const { return terminal1_row_; }
  int Terminal2Row() const { return terminal2_row_; }

  // The geometry of a resistance wire (component type 9); the solver does
  // not read it.
  void SetWireGeometry(double length, double area, double resistivity);
  double WireLength() const { return wire_length_; }
  double WireArea() const { return wire_area_; }
  double WireResistivity() const { return wire_resistivity_; }

  // Marks of the connectivity walk, cleared by the computation driver.
  bool visited = false;
  bool reached = false;

 protected:
  // Terminal 1 id, terminal 2 id and element id from the counter.
  void TakeIds(int* id_counter);
  // Everything a copy keeps: name, type, E and R with the values repair
  // restores, the maximum current, a blown state and the resistance wire's
  // geometry. Ids, links and solved values stay the copy's own.
  void CopySettingsTo(Twain_Joint& copy) const;
  // The branch row with the present E and R, then the two current balances.
  void StampRows(Matrix& matrix);
  // V1, V2 and the solution at the current column, not yet negated.
  double ReadSolution(Matrix& matrix);

  int* id_counter_ = nullptr;
  int* unknown_counter_ = nullptr;
  std::string name_;
  int terminal1_id_ = 0;
  int terminal2_id_ = 0;
  int v1_column_ = 0;
  int v2_column_ = 0;
  int current_column_ = 0;
  int element_id_ = 0;
  double emf_ = 0;
  double resistance_ = 0;
  double potential1_ = 0;
  double potential2_ = 0;
  double current_ = 0;
  double max_current_ = 10000.0;
  double saved_resistance_ = 100.0;
  double saved_emf_ = 0;
  bool blown_ = false;
  std::vector<Twain_Joint*> links1_;
  std::vector<Twain_Joint*> links2_;

 private:
  bool saved_resistance_given_ = false;
  double resistance_before_overload_ = 0;
  int terminal1_row_ = 0;
  int terminal2_row_ = 0;
  double wire_length_ = 0;
  double wire_area_ = 0;
  double wire_resistivity_ = 0;
};

class Wire : public Twain_Joint {
 public:
  struct Unlinked {};
  static constexpr Unlinked kUnlinked{};

  // Joins terminal id_a of a to terminal id_b of b: both elements list the
  // wire, the wire lists them. Its element id is the next value of
  // *id_counter; its resistance is ClosedResistance.
  Wire(Twain_Joint* a, Twain_Joint* b, int id_a, int id_b, int* id_counter);
  // The same without entering the wire in a's and b's lists (a copy that the
  // caller links later).
  Wire(Twain_Joint* a, Twain_Joint* b, int id_a, int id_b, int* id_counter, Unlinked);

  Circuit_Impl* Clone() override;
  // One unknown, the wire's current; a cut wire takes none.
  void NumberUnknowns(int* counter) override;
  bool Stamp(Matrix& matrix) override;
  bool ReadBack(Matrix& matrix) override;
  bool CheckOverload() override { return false; }
  // Removes the element from both end lists; an end whose node belonged to
  // the element becomes 0 (the wire is cut and adds no equation).
  void DetachWire(Twain_Joint* element) override;

  bool IsCut() const { return terminal1_id_ == 0 || terminal2_id_ == 0; }
  Twain_Joint* End1Element() const { return links1_.empty() ? nullptr : links1_.front(); }
  Twain_Joint* End2Element() const { return links2_.empty() ? nullptr : links2_.front(); }
  const std::string& End1Name() const { return end1_name_; }
  const std::string& End2Name() const { return end2_name_; }
  // 1 when the wire's end is the element's terminal 1, otherwise 2.
  int End1Side() const { return end1_side_; }
  int End2Side() const { return end2_side_; }

  // Reconnection by the scene: empties both end lists, sets the node ids.
  void ClearLinks();
  void SetTerminal1Id(int id) { terminal1_id_ = id; }
  void SetTerminal2Id(int id) { terminal2_id_ = id; }

 private:
  void Join(Twain_Joint* a, Twain_Joint* b, int id_a, int id_b, int* id_counter);

  std::string end1_name_;
  std::string end2_name_;
  int end1_side_ = 0;
  int end2_side_ = 0;
};

}  // namespace circuit
