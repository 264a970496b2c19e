/*
 * Turns a type code and a board point into a new object on the board. For a component, the
 * catalogue entry gives the name, NewDefaultModel builds the element, CreationOffset shifts the
 * click, and PlaceComponent makes the picture; the creation is then recorded for undo and the
 * circuit computed. Texts and curves branch off earlier: a hook supplies the object, and they
 * return without a computation. The caller's id and column counters are passed down to the code
 * that builds the element.
 */
#include "circuit/edit/create_at.h"

#include <array>

#include "circuit/catalogue/catalogue.h"
#include "circuit/documents/component_builder.h"
#include "circuit/edit/commands.h"
#include "circuit/engine/bell.h"
#include "circuit/engine/devices.h"
#include "circuit/engine/machines.h"
#include "circuit/engine/meters.h"
#include "circuit/engine/models.h"
#include "circuit/engine/names.h"
#include "circuit/engine/rheostat.h"
#include "circuit/engine/signal_source.h"
#include "circuit/scene/placing.h"

namespace circuit {

namespace {

struct Offset {
  ComponentType type;
  int dx, dy;
};

// Searched by type, so the order is free, but the array size must match the number of rows: a
// larger size would leave zeroed rows at the end. Codes 37 and 38 have no row.
constexpr std::array<Offset, 37> kOffsets = {{
    {1, -41, -12},  {2, -42, -17},  {3, -20, -40},  {4, -41, -36},  {5, -52, -34},    {6, -40, -36},
    {7, -50, -48},  {8, -28, -10},  {9, -35, -11},  {10, -42, -32}, {11, -21, -34},   {12, -17, -34},
    {13, -28, -25}, {14, 0, 0},     {15, -27, -21}, {16, -39, -21}, {17, -63, -60},   {18, -63, -60},
    {19, -63, -60}, {20, -50, -48}, {21, -50, -48}, {22, -50, -48}, {23, -123, -155}, {24, -20, -21},
    {25, -43, -45}, {26, -40, -19}, {27, -93, -81}, {28, -93, -81}, {29, -93, -100},  {30, -31, -10},
    {31, -71, -43}, {32, -28, -13}, {33, -30, -9},  {34, -56, -25}, {35, -24, -27},   {36, -28, -28},
    {39, -98, -45},
}};

// The types whose defaults are a record's values, as a text would give them.
Circuit_Impl* FromValues(ComponentType type, std::initializer_list<double> values, int* id_count,
                         int* column_count) {
  ComponentRecord record;
  record.type = type;
  // Values go in by position, so each list must follow the order BuildModelFromRecord reads for
  // that type. There is no bounds check here; a list must fit the record's array. For type 1,
  // {0.1, -1.5} gives values[0] = 0.1, values[1] = -1.5 and value_count = 2; an empty list gives
  // 0.
  size_t k = 0;
  for (double v : values) record.values[k++] = v;
  record.value_count = static_cast<int>(k);
  return BuildModelFromRecord(record, id_count, column_count);
}

// A type that keeps its class's own defaults.
Circuit_Impl* Constructed(ComponentType type, int* ids) {
  // Several codes share a class, such as 11 and 13 for Capacitor. The object returned does not
  // carry its code from here; the caller sets it.
  switch (type) {
    case 11:
    case 13:
      return new Capacitor(ids);
    case 12:
      return new Coil(ids);
    case 14:
      return new Potentiometer(120.0, ids);
    case 17:
    case 20:
      return new Voltmeter(ids);
    case 18:
    case 21:
      return new Ammeter(ids);
    case 23:
      return new Multimeter(ids);
    case 24: {
      auto* bulb = new Light(ids);
      bulb->SetRating(1.5, 0.05, 1);
      return bulb;
    }
    case 25:
      return new Bell(ids);
    case 27:
      return new DC_Motor(ids);
    case 28:
      return new DC_Generator(ids);
    case 29:
      return new AC_Generator(ids);
    case 31: {
      auto* relay = new Relay(ids);
      relay->RegisterRules();
      return relay;
    }
    case 32:
    case 33:
      return new Diode(ids);
    case 35:
      return new Dynatron(ids);
    case 39:
      return new Voltage_Oscillator(ids);
    default:
      return nullptr;
  }
}

}  // namespace

// A type without a row is placed exactly at the click.
std::pair<int, int> CreationOffset(ComponentType type) {
  for (const Offset& o : kOffsets) {
    if (o.type == type) return {o.dx, o.dy};
  }
  return {0, 0};
}

Circuit_Impl* NewDefaultModel(ComponentType type, const std::string& name, int* id_count, int* column_count) {
  Circuit_Impl* model = nullptr;
  switch (type) {
    // Cells: R, then E, negative as for every cell whose + pole is its
    // terminal 1 (the reader keeps a cell's E as its text gives it).
    case 1:
      model = FromValues(type, {0.1, -1.5}, id_count, column_count);
      break;
    case 2:
      model = FromValues(type, {0.4, -6}, id_count, column_count);
      break;
    case 3:
      model = FromValues(type, {0.5, -9}, id_count, column_count);
      break;
    case 4:
      model = FromValues(type, {2, -20}, id_count, column_count);
      break;
    case 5:
      model = FromValues(type, {0.2, -1.2}, id_count, column_count);
      break;
    case 6:
      model = FromValues(type, {0.1, -2}, id_count, column_count);
      break;
    case 7:
      model = FromValues(type, {0.4, -8}, id_count, column_count);
      break;
    case 8:
      model = FromValues(type, {100}, id_count, column_count);
      break;
    case 9:
      model = FromValues(type, {100, 100, 1e-6, 1e-6}, id_count, column_count);
      break;
    case 10:
      model = FromValues(type, {9999.99}, id_count, column_count);
      break;
    case 15:
    case 34:
      model = FromValues(type, {OpenResistance}, id_count, column_count);
      break;
    case 16:
      model = FromValues(type, {OpenResistance, OpenResistance}, id_count, column_count);
      break;
    case 19:
      model = FromValues(type, {0.95}, id_count, column_count);
      break;
    case 22:
      model = FromValues(type, {}, id_count, column_count);
      break;
    case 26:
      model = FromValues(type, {0, 100}, id_count, column_count);
      break;
    case 30:
      model = FromValues(type, {0.1}, id_count, column_count);
      break;
    case 36:
      model = FromValues(type, {0.5, 0.3, 0.5}, id_count, column_count);
      break;
    default:
      // These constructors receive only the id counter, so the column numbering and type code are
      // added here. The null test comes first because Constructed rejects unknown codes.
      model = Constructed(type, id_count);
      if (model != nullptr) {
        model->NumberUnknowns(column_count);
        model->SetTypeCode(type);
      }
      break;
  }
  if (model != nullptr) model->SetName(name);
  return model;
}

void CreateComponentAt(TManager& manager, ComponentType type, int x, int y, int* id_count, int* column_count,
                       const CreateAtHooks& hooks) {
  if (type == kTextAnnotationType) {
    // Calling an empty std::function throws, so a missing hook is treated like a cancelled dialog.
    BText* text = hooks.new_text ? hooks.new_text() : nullptr;
    if (text == nullptr) return;
    text->x = x;
    text->y = y;
    manager.AddText(text);
    RecordCommand(manager, new CreateBtCommand(&manager, text));
    return;
  }
  if (type == kCurveType) {
    bool has_pairs = false;
    Curve* curve = hooks.new_curve ? hooks.new_curve(has_pairs) : nullptr;
    if (curve == nullptr) return;
    // The curve's position is shifted up and left of the click: a click at (400, 300) gives (225,
    // 125).
    curve->x = x - 175;
    curve->y = y - 175;
    manager.AddCurve(curve);
    // The curve is already on the board at this point, so one without pairs stays there but undo
    // will not remove it.
    if (has_pairs) RecordCommand(manager, new CreateCuCommand(&manager, curve));
    return;
  }
  const CatalogueEntry* entry = FindCatalogueEntry(type);
  if (entry == nullptr) return;
  const std::string name = entry->display_name + std::to_string(NextPasteNumber());
  Circuit_Impl* model = NewDefaultModel(type, name, id_count, column_count);
  if (model == nullptr) return;
  const auto [dx, dy] = CreationOffset(type);
  Graphics_Entity* picture = nullptr;
  try {
    // With type 1 and a click at (100, 100), the offset (-41, -12) puts the picture at (59, 88).
    picture = PlaceComponent(manager, type, model, x + dx, y + dy);
  } catch (...) {
    // A frame that cannot be read: the model was never handed over.
    delete model;
    throw;
  }
  // No picture means nothing took over the model, so it is still owned here and must be freed.
  if (picture == nullptr) {
    delete model;
    return;
  }
  // The command must be built after placing, since it refers to the picture and model that are on
  // the board.
  RecordCommand(manager, new CreateGiCommand(&manager, picture, model));
  manager.ComputeCircuit();
}

}  // namespace circuit
