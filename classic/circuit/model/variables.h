#pragma once
// Looking variables up by name, keeping the clock and the bound variables
// current, and writing values into texts: what the notes, the graph windows
// and the event programs read of the variable table.
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>

#include "classic/circuit/model/scene.h"

namespace volt {

// The index of the variable called `name`, or -1. A nameless record is
// passed over (it does not hide the variables after it) and an empty name
// is never found.
int32_t find_variable(const ALLBL& table, std::string_view name);
// The object part of a binding (before its first blank) and the quantity
// word after it; without a blank the object part is empty.
std::string_view BindingObject(std::string_view binding);
std::string_view BindingWord(std::string_view binding);
// Advances the clock "t" and every used graph window's own clock by the
// wall-clock time since `clock_last` (seconds of sys::Milliseconds, which
// it then takes), and stores into every bound variable what its object
// reads now. An object that gives no value leaves the variable as it was;
// where several objects carry the name, the later table (components, dual
// voltmeters, dual ammeters, rheostats), and within one the later record,
// wins.
void update_v(VoltScene& scene, double& clock_last);
// A variable's value as a number: the clock "t" and every bound variable
// hold numbers; a text that is none reads 0.
double VariableNumber(const BL& variable);
// n >= 1: n significant digits in the C library's general form; n from 0
// down to -9: fixed with -n decimals; below -9: ten decimals.
std::string NumToEffectNum(int n, double x);
// The text with each field (a variable's name in braces) replaced by the
// variable's value with at most three decimals. A field naming no variable
// leaves the whole text as it was. A replacement marks note `note` as
// holding fields (when it is a note's index). Texts are cut at 999 bytes.
std::string str_bl_to_str(VoltScene& scene, std::string_view text, int note);

// find_variable for many names against a table that does not change
// meanwhile (one drawing pass of the notes): the same answers, each at the
// cost of one lookup rather than a walk through ten thousand records.
class VariableIndex {
 public:
  explicit VariableIndex(const ALLBL& table);
  int32_t Find(std::string_view name) const;

 private:
  std::unordered_map<std::string_view, int32_t> first_;
};
// str_bl_to_str with its names looked up in `index`, made from the scene's table.
std::string str_bl_to_str(VoltScene& scene, std::string_view text, int note, const VariableIndex& index);

}  // namespace volt
