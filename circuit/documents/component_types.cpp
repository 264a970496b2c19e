/*
 * Answers, from a type code, how many numbers a component record carries, where they go and which
 * are written as integers. A record's value array holds the per-type values from the table first
 * and the extra values straight after them, so the counts, the start position and the integer list
 * have to change together.
 */
#include "circuit/documents/component_types.h"

#include <array>

namespace circuit {

namespace {

struct TypeEntry {
  const char* name;
  int values;
};

// Index = type code; codes 37 and 38 (a text and a curve) are no components.
constexpr std::array<TypeEntry, 40> kTypes = {{
    {"", 0},
    {"csBattery1_5", 2},
    {"csBattery1_5s", 2},
    {"csBattery9", 2},
    {"csBatteryExtra", 2},
    {"csBatteryOriginal", 2},
    {"csBattery2", 2},
    {"csBattery2s", 2},
    {"csResistance", 1},
    {"csResistanceLine", 4},
    {"csResistanceBox", 1},
    {"csCapacitorC", 2},
    {"csCoilC", 2},
    {"csCapacitorVar", 3},
    {"csPotentiometer", 2},
    {"csSingleSwitch", 1},
    {"csDoubleSwitch", 2},
    {"csNiddleVoltmeter", 0},
    {"csNiddleAmmter", 0},
    {"csNiddleGalvanometer", 2},
    {"csDigitalVoltmeter", 0},
    {"csDigitalAmmter", 0},
    {"csDigitalOhm", 0},
    {"csMultimeter", 0},
    {"csLight", 3},
    {"csBell", 1},
    {"csSignalLight", 1},
    {"csDCmotor", 1},
    {"csDCgenerator", 2},
    {"csACgenerator", 2},
    {"csFuse", 1},
    {"csRelay", 1},
    {"csDiode", 0},
    {"csLightingDiode", 0},
    {"csPhotoemission", 2},
    {"csDynatron", 1},
    {"csTransFormer", 3},
    {"", 0},
    {"", 0},
    {"csV_Osc", 4},
}};

}  // namespace

int PerTypeValueCount(ComponentType type) { return IsCatalogueType(type) ? kTypes[type].values : 0; }

int ExtraValueCount(ComponentType type) {
  switch (type) {
    case 17:
      return 3;
    case 18:
      return 4;
    case 26:
      return 2;
    case 25:
    case 31:
      return 1;
    default:
      return 0;
  }
}

// The start is the per-type count plus one: type 26 has one per-type value, so its two extras fill
// positions 2 and 3.
int ExtraValuePosition(ComponentType type) {
  switch (type) {
    case 17:
    case 18:
      return 1;  // the meters carry no per-type values: the extras start the array
    case 25:
    case 26:
    case 31:
      return 2;
    default:
      return 0;
  }
}

ValueFormat RecordValueFormat(ComponentType type, int index) {
  struct Integer {
    ComponentType type;
    int index;
  };
  // These indexes count from 0, unlike the positions above: {17, 0} is the first extra of type 17,
  // but {26, 0} is the per-type value of type 26.
  constexpr Integer kIntegers[] = {{13, 1}, {17, 0}, {18, 0}, {26, 0}, {34, 1}, {39, 3}};
  for (const Integer& i : kIntegers) {
    if (i.type == type && i.index == index) return ValueFormat::Integer;
  }
  return ValueFormat::Real;
}

}  // namespace circuit
