#pragma once
// The common ground of every circuit element: the operations the computation
// driver, the scene and the pictures use, whatever the element is (a
// two-terminal element, a wire, a multi-terminal device).
//
// One computation: the driver numbers the unknowns of every element
// (NumberUnknowns), lets every element append its equations (Stamp), solves
// the system once and lets every element take its values back (ReadBack).
// Elements with memory (capacitors, coils, bulbs, diodes, switching rules)
// correct themselves between computations and ask for another one through
// NotifyRecompute.
#include <cstdint>
#include <string>

#include "circuit/engine/subject.h"

namespace circuit {

class Matrix;
class Twain_Joint;
class Variable;

// The component type of the catalogue (1 to 36 and 39); 0 for elements that
// no component record made (wires, hidden ties).
using ComponentType = uint8_t;

// An open contact (and an off diode, a burnt bulb, a hidden tie) and a
// closed contact (and a wire).
inline constexpr double OpenResistance = 1e15;
inline constexpr double ClosedResistance = 1e-50;
// Resistance of a two-terminal element that too much current has blown.
inline constexpr double BlownResistance = 1e20;

// Wires are told from components by name.
inline constexpr const char* kWireElementName = "电线";

// Why a computation runs; every element is told before it stamps.
enum class Computation : uint8_t {
  // Something outside the computations changed the circuit (a setting, a
  // switch, a slider, a wire, a repair), or it has just been read.
  kAfterChange,
  // One more step of the settling, or of the time, that the computations
  // before asked for.
  kSettling,
  // A step of settling that an element asked, after a change, to begin
  // where a circuit just read begins: where some elements come to rest
  // depends on where they started.
  kAfresh,
};

class Circuit_Impl : public Subject {
 public:
  Circuit_Impl() = default;
  ~Circuit_Impl() override = default;

  // A new element of the same class with the same parameters (caller owns it).
  virtual Circuit_Impl* Clone() = 0;
  // Takes the element's solver columns from *counter and advances it; a null
  // counter leaves the element unnumbered.
  virtual void NumberUnknowns(int* counter) = 0;
  // Appends the element's equations.
  virtual bool Stamp(Matrix& matrix) = 0;
  // Takes the element's values from the solution, notifies the observers and
  // checks for overload.
  virtual bool ReadBack(Matrix& matrix) = 0;
  // False while the element's time-dependent state still changes.
  virtual bool IsSettled() { return true; }
  // True when the element has just become overloaded.
  virtual bool CheckOverload() { return true; }
  // Makes an overloaded element usable again.
  virtual void Repair() {}
  // Clears time-dependent state.
  virtual void ResetState() {}
  // Called on every element before each computation, with why it runs.
  virtual void BeginComputation(Computation /*why*/) {}
  // The node id of terminal k (1-based); 0 for any other k.
  virtual int TerminalId(int k) const = 0;
  // The two-terminal part that owns terminal k; null when there is none.
  virtual Twain_Joint* TerminalPart(int k) const = 0;
  // The k-th two-terminal part (1-based); null when there is none.
  virtual Twain_Joint* Part(int k) const = 0;
  // The EMF and resistance captions of the element's label; a text whose
  // condition fails is left as it was.
  virtual void GetLabelTexts(std::string& emf_text, std::string& resistance_text) const = 0;
  virtual double GetCurrent(int k) const = 0;
  virtual double GetPotential(int k) const = 0;
  // A variable of terminal k: its current for kind 0, otherwise its
  // potential. The variable observes the part it reads; the caller owns it
  // until the part goes away, which destroys it.
  virtual Variable* MakeVariable(int k, int kind) = 0;
  virtual const std::string& GetName() const = 0;
  virtual void SetName(const std::string& name) = 0;
  virtual int TerminalCount() const = 0;
  virtual int PartCount() const = 0;
  // A part of this element's connected group to tie to the reference, with
  // the node id to tie in *out_terminal_id; null when the group already
  // reaches the reference part or a part marked reached.
  virtual Twain_Joint* FindUnreached(Twain_Joint* reference, int* out_terminal_id) {
    (void)reference;
    (void)out_terminal_id;
    return nullptr;
  }
  // The scene's shared counter from which terminal and element ids are drawn.
  virtual int* IdCounter() const = 0;
  // The resistance a property dialog shows.
  virtual double ReadResistance() const { return 0.0; }

  ComponentType TypeCode() const { return type_code_; }
  void SetTypeCode(ComponentType code) { type_code_ = code; }

 private:
  ComponentType type_code_ = 0;
};

// Wires (the scene's and the hidden ties) are named kWireElementName.
bool IsWireElement(const Circuit_Impl* element);

}  // namespace circuit
