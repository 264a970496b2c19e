#pragma once
// Looking variables up by name, keeping the clock and the bound variables
// current, and writing values into texts: what the notes, the graph windows
// and the event programs read of the variable table.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "classic/circuit/model/scene.h"

namespace volt {

// The index of the first variable called `name` below the table's count, or
// -1. A nameless record is passed over (it does not hide the variables after
// it) and an empty name is never found. Found through the slots' index of
// names, so a lookup costs the same wherever the name stands.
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
// Some solve came after the last update_v: a bound variable, and so a note
// showing it, may not yet hold what its object reads.
inline bool BoundVariablesBehind(const VoltScene& scene) { return scene.solves != scene.solves_followed; }
// Variable k's value as a number: the clock "t" and every bound variable
// hold numbers; a text that is none reads 0.
double VariableNumber(const ALLBL& table, int32_t k);
// n >= 1: n significant digits in the C library's general form; n from 0
// down to -9: fixed with -n decimals; below -9: ten decimals.
std::string NumToEffectNum(int n, double x);
// The text, cut at 999 bytes, with each field (a variable's name in braces)
// replaced by the variable's value with at most three decimals. A field
// naming no variable leaves the whole (cut) text as it was. A replacement
// marks note `note` as holding fields (when it is a note's index).
std::string str_bl_to_str(VoltScene& scene, std::string_view text, int note);

// Note `note`'s lines as str_bl_to_str gives them, made again only when
// something they read has changed since: a value read (its text, not a
// write of the same text), a name or the table's count, the decimal
// separator, or the lines themselves.
const std::vector<std::string>& ShownNoteLines(VoltScene& scene, int note);
// The drawing showed note `note`'s lines as ShownNoteLines last gave them.
void NoteDrawn(VoltScene& scene, int note);
// True when a note showing fields would now show other text than it was
// last drawn with; its lines are made again as far as that needs.
bool NotesShowNewText(VoltScene& scene);
// True when a note showing fields may come to show other text while no
// variable is written but the clock: it was never drawn, something it read
// changed since, or it shows the clock.
bool NotesMayChange(const VoltScene& scene);

}  // namespace volt
