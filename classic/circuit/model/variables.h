#pragma once
// Looking variables up by name and writing their values into texts: what
// the notes and the graph windows read of the variable table.
#include <cstdint>
#include <string>
#include <string_view>

#include "classic/circuit/model/scene.h"

namespace volt {

// The index of the variable called `name`, or -1. The scan ends at the
// first nameless record.
int32_t find_variable(const ALLBL& table, std::string_view name);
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

}  // namespace volt
