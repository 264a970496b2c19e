// The parameter snapshot of a properties change: which values each
// component type keeps, how they are written and how they are put back.
#include <functional>

#include "circuit/edit/commands.h"
#include "circuit/engine/bell.h"
#include "circuit/engine/devices.h"
#include "circuit/engine/machines.h"
#include "circuit/engine/models.h"
#include "circuit/engine/rheostat.h"
#include "circuit/engine/signal_source.h"
#include "circuit/engine/twain_joint.h"
#include "circuit/pictures/component_pictures.h"
#include "circuit/pictures/control_pictures.h"
#include "circuit/pictures/rheostat_picture.h"
#include "circuit/scene/manager.h"
#include "platform/text/number.h"

namespace circuit {

namespace {

// A snapshot is a list of strings, so numbers are turned into text here and turned back by
// Values::Real.
std::string Real(double v) { return text::FloatToStr(v); }
std::string Integer(int v) { return std::to_string(v); }

// The values after the label line, read back.
class Values {
 public:
  // Holds the list by reference, so a Values must not outlive it. RestoreParameters builds one
  // just for the length of a single restore call.
  explicit Values(const text::StringList& list) : list_(list) {}
  // Entry 0 of a snapshot is the element's name and entry 1 the label, so value k sits at k + 2.
  // For a cell, Real(0) reads entry 2, the resistance, and Real(1) reads entry 3, the EMF. A
  // missing or unreadable entry gives 0, not an error.
  double Real(size_t k) const { return k + 2 < list_.Count() ? text::StrToFloatDef(list_[k + 2], 0) : 0; }
  int Integer(size_t k) const { return k + 2 < list_.Count() ? text::StrToIntDef(list_[k + 2], 0) : 0; }

 private:
  const text::StringList& list_;
};

// One row per component type: its label, how its values are written and
// how they are applied.
struct Row {
  // Saving picks a row by this code, compared with the model's TypeCode().
  ComponentType type;
  // Written as entry 1 of the snapshot and used to pick the row again on restoring. Labels must
  // therefore differ from row to row, since the first match wins.
  const char* label;
  // Returns an empty list when the object isn't of the class the row expects. SaveParameters then
  // leaves out the label as well.
  std::function<std::vector<std::string>(Circuit_Impl&, Graphics_Impl*)> save;
  // Must read the values by the same positions in which save wrote them. Nothing in the snapshot
  // names a single value, so a new one has to be added to both functions.
  std::function<void(const Values&, Circuit_Impl&, Graphics_Impl*)> restore;
};

// Null when the model is of another class, which each row tests before it touches the element.
template <class T>
T* As(Circuit_Impl& m) {
  return dynamic_cast<T*>(&m);
}

// A dynamic_cast of a null pointer gives null, so rows that use the picture also cope with an
// element passed without one.
template <class T>
T* PictureAs(Graphics_Impl* p) {
  return dynamic_cast<T*>(p);
}

// Shared by the cell types 1 to 7, which differ only in code and label.
std::vector<std::string> CellValues(Circuit_Impl& m, Graphics_Impl*) {
  auto* e = As<Twain_Joint>(m);
  if (e == nullptr) return {};
  return {Real(e->GetResistance()), Real(e->GetEmf())};
}

// Position 0 is the resistance and 1 the EMF, as CellValues wrote them.
void RestoreCell(const Values& v, Circuit_Impl& m, Graphics_Impl*) {
  if (auto* e = As<Twain_Joint>(m)) {
    e->SetResistance(v.Real(0));
    e->SetEmf(v.Real(1));
  }
}

// Serves the rows 8 and 10. They save alike but restore differently, because row 10 must also
// update its picture.
std::vector<std::string> ResistanceValue(Circuit_Impl& m, Graphics_Impl*) {
  auto* e = As<Twain_Joint>(m);
  if (e == nullptr) return {};
  return {Real(e->GetResistance())};
}

std::vector<std::string> CapacitanceValue(Circuit_Impl& m, Graphics_Impl*) {
  auto* c = As<Capacitor>(m);
  if (c == nullptr) return {};
  return {Real(c->GetCapacitance())};
}

// The capacitance is set first, so the reset runs with the restored value already in place. Both
// capacitor rows, 11 and 13, use this.
void RestoreCapacitance(const Values& v, Circuit_Impl& m, Graphics_Impl*) {
  if (auto* c = As<Capacitor>(m)) {
    c->SetCapacitance(v.Real(0));
    c->ResetState();
  }
}

// The table is built on the first call and then kept for the life of the program. The functions in
// it capture nothing, so one table serves every command.
const std::vector<Row>& Rows() {
  static const std::vector<Row> rows = [] {
    std::vector<Row> r;
    const char* cells[] = {"干电池", "干电池组", "9伏电池", "超级电源", "原电池", "蓄电池", "蓄电池组"};
    // Type codes start at 1 and the array at 0: type 1 takes cells[0] and type 7 takes cells[6].
    // Adding a label means moving the upper bound along with it.
    for (int t = 1; t <= 7; ++t)
      r.push_back({static_cast<ComponentType>(t), cells[t - 1], CellValues, RestoreCell});
    r.push_back({8, "电阻", ResistanceValue, [](const Values& v, Circuit_Impl& m, Graphics_Impl*) {
                   if (auto* e = As<Twain_Joint>(m)) e->SetResistance(v.Real(0));
                 }});
    // The resistance is stored beside length, area and resistivity, and each is put back as saved.
    // Nothing here works the resistance out again from the geometry.
    r.push_back({9, "电阻丝",
                 [](Circuit_Impl& m, Graphics_Impl*) -> std::vector<std::string> {
                   auto* e = As<Twain_Joint>(m);
                   if (e == nullptr) return {};
                   return {Real(e->GetResistance()), Real(e->WireLength()), Real(e->WireArea()),
                           Real(e->WireResistivity())};
                 },
                 [](const Values& v, Circuit_Impl& m, Graphics_Impl*) {
                   if (auto* e = As<Twain_Joint>(m)) {
                     e->SetResistance(v.Real(0));
                     e->SetWireGeometry(v.Real(1), v.Real(2), v.Real(3));
                   }
                 }});
    // The value is saved from the model alone, but the picture has its own setter for it. Both are
    // set on restoring, so that the box shows the resistance the circuit uses.
    r.push_back({10, "变阻箱", ResistanceValue, [](const Values& v, Circuit_Impl& m, Graphics_Impl* p) {
                   if (auto* e = As<Twain_Joint>(m)) e->SetResistance(v.Real(0));
                   if (auto* box = PictureAs<ResistanceBox>(p)) box->SetValue(static_cast<float>(v.Real(0)));
                 }});
    r.push_back({11, "固定电容", CapacitanceValue, RestoreCapacitance});
    r.push_back({12, "固定电感",
                 [](Circuit_Impl& m, Graphics_Impl*) -> std::vector<std::string> {
                   auto* l = As<Coil>(m);
                   if (l == nullptr) return {};
                   return {Real(l->GetInductance())};
                 },
                 [](const Values& v, Circuit_Impl& m, Graphics_Impl*) {
                   // As with the capacitors, the reset follows the new value.
                   if (auto* l = As<Coil>(m)) {
                     l->SetInductance(v.Real(0));
                     l->ResetState();
                   }
                 }});
    r.push_back({13, "可变电容", CapacitanceValue, RestoreCapacitance});
    // Total resistance and slider ratio go back in one call. The picture's slider is updated only
    // afterwards, when the model already has the restored ratio.
    r.push_back({14, "滑动变阻器",
                 [](Circuit_Impl& m, Graphics_Impl*) -> std::vector<std::string> {
                   auto* p = As<Potentiometer>(m);
                   if (p == nullptr) return {};
                   return {Real(p->GetTotalResistance()), Real(p->GetSliderRatio())};
                 },
                 [](const Values& v, Circuit_Impl& m, Graphics_Impl* picture) {
                   if (auto* p = As<Potentiometer>(m)) p->SetResistance(v.Real(0), v.Real(1));
                   if (auto* slider = PictureAs<Graphics_Potentiometer>(picture)) slider->UpdateSlider();
                 }});
    r.push_back({24, "灯泡",
                 [](Circuit_Impl& m, Graphics_Impl*) -> std::vector<std::string> {
                   auto* b = As<Light>(m);
                   if (b == nullptr) return {};
                   return {Real(b->GetRatedVoltage()), Real(b->GetRatedPower()), Real(b->GetMaxCurrent())};
                 },
                 [](const Values& v, Circuit_Impl& m, Graphics_Impl*) {
                   if (auto* b = As<Light>(m)) {
                     // The third argument is fixed at 1 and isn't part of the snapshot. The
                     // current limit is set after the rating, so the saved limit is the last word
                     // whatever SetRating does.
                     b->SetRating(v.Real(0), v.Real(1), 1);
                     b->SetMaxCurrent(v.Real(2));
                   }
                 }});
    r.push_back({25, "电铃",
                 [](Circuit_Impl& m, Graphics_Impl*) -> std::vector<std::string> {
                   auto* b = As<Bell>(m);
                   if (b == nullptr) return {};
                   return {Real(b->GetStartCurrent()), Real(b->GetResistance())};
                 },
                 [](const Values& v, Circuit_Impl& m, Graphics_Impl*) {
                   if (auto* b = As<Bell>(m)) {
                     b->SetStartCurrent(v.Real(0));
                     b->SetResistance(v.Real(1));
                   }
                 }});
    // This lamp keeps its parameters in the picture, so the model is ignored both ways. The colour
    // is written as an integer and has to be read with Integer(0); the two others are real
    // numbers.
    r.push_back({26, "信号灯",
                 [](Circuit_Impl&, Graphics_Impl* p) -> std::vector<std::string> {
                   auto* lamp = PictureAs<Signal_Light>(p);
                   if (lamp == nullptr) return {};
                   return {Integer(lamp->GetColor()), Real(lamp->resistance), Real(lamp->light_current)};
                 },
                 [](const Values& v, Circuit_Impl&, Graphics_Impl* p) {
                   if (auto* lamp = PictureAs<Signal_Light>(p)) {
                     lamp->SetColor(v.Integer(0));
                     lamp->resistance = v.Real(1);
                     lamp->light_current = v.Real(2);
                   }
                 }});
    r.push_back({27, "直流电动机",
                 [](Circuit_Impl& m, Graphics_Impl*) -> std::vector<std::string> {
                   auto* motor = As<DC_Motor>(m);
                   if (motor == nullptr) return {};
                   return {Real(motor->GetCoilFactor())};
                 },
                 [](const Values& v, Circuit_Impl& m, Graphics_Impl*) {
                   if (auto* motor = As<DC_Motor>(m)) motor->SetCoilFactor(v.Real(0));
                 }});
    r.push_back({28, "直流发电机",
                 [](Circuit_Impl& m, Graphics_Impl*) -> std::vector<std::string> {
                   auto* g = As<DC_Generator>(m);
                   if (g == nullptr) return {};
                   return {Real(g->GetCoilFactor()), Real(g->GetSpeed())};
                 },
                 [](const Values& v, Circuit_Impl& m, Graphics_Impl*) {
                   // Coil factor and speed are both in place before the motion is reset.
                   if (auto* g = As<DC_Generator>(m)) {
                     g->SetCoilFactor(v.Real(0));
                     g->SetSpeed(v.Real(1));
                     g->ResetMotion();
                   }
                 }});
    r.push_back({29, "交流发电机",
                 [](Circuit_Impl& m, Graphics_Impl*) -> std::vector<std::string> {
                   auto* g = As<AC_Generator>(m);
                   if (g == nullptr) return {};
                   return {Real(g->GetFieldStrength()), Real(g->GetSpeed())};
                 },
                 [](const Values& v, Circuit_Impl& m, Graphics_Impl*) {
                   if (auto* g = As<AC_Generator>(m)) {
                     g->SetFieldStrength(v.Real(0));
                     g->SetSpeed(v.Real(1));
                   }
                 }});
    // Only the current limit is kept for this type. A change to its resistance wouldn't be undone
    // through this row.
    r.push_back({30, "保险丝",
                 [](Circuit_Impl& m, Graphics_Impl*) -> std::vector<std::string> {
                   auto* e = As<Twain_Joint>(m);
                   if (e == nullptr) return {};
                   return {Real(e->GetMaxCurrent())};
                 },
                 [](const Values& v, Circuit_Impl& m, Graphics_Impl*) {
                   if (auto* e = As<Twain_Joint>(m)) e->SetMaxCurrent(v.Real(0));
                 }});
    // The values live in two objects: the pull-in current in the relay, the resistance in its
    // coil. A relay without a coil therefore saves nothing and restores nothing.
    r.push_back({31, "电磁继电器",
                 [](Circuit_Impl& m, Graphics_Impl*) -> std::vector<std::string> {
                   auto* relay = As<Relay>(m);
                   if (relay == nullptr || relay->GetCoil() == nullptr) return {};
                   return {Real(relay->GetPullInCurrent()), Real(relay->GetCoil()->GetResistance())};
                 },
                 [](const Values& v, Circuit_Impl& m, Graphics_Impl*) {
                   auto* relay = As<Relay>(m);
                   if (relay == nullptr || relay->GetCoil() == nullptr) return;
                   relay->SetPullInCurrent(v.Real(0));
                   relay->GetCoil()->SetResistance(v.Real(1));
                   // Comes last, so that the rules are registered with both restored values in
                   // place.
                   relay->RegisterRules();
                 }});
    // Another row whose values belong to the picture. The cathode value passes through text as a
    // double and is narrowed to float for the setter.
    r.push_back({34, "光电效应装置",
                 [](Circuit_Impl&, Graphics_Impl* p) -> std::vector<std::string> {
                   auto* cell = PictureAs<Photoemission>(p);
                   if (cell == nullptr) return {};
                   return {Real(cell->GetCathodeValue()), Integer(cell->GetLightColor())};
                 },
                 [](const Values& v, Circuit_Impl&, Graphics_Impl* p) {
                   if (auto* cell = PictureAs<Photoemission>(p)) {
                     cell->SetCathodeValue(static_cast<float>(v.Real(0)));
                     cell->SetLightColor(v.Integer(1));
                   }
                 }});
    r.push_back({35, "三极管",
                 [](Circuit_Impl& m, Graphics_Impl*) -> std::vector<std::string> {
                   auto* t = As<Dynatron>(m);
                   if (t == nullptr) return {};
                   return {Real(t->GetGain())};
                 },
                 [](const Values& v, Circuit_Impl& m, Graphics_Impl*) {
                   if (auto* t = As<Dynatron>(m)) t->SetGain(v.Real(0));
                 }});
    // Both inductances and the coupling go in through one call, so the model isn't given a new
    // coupling with old coils in between.
    r.push_back({36, "互感元件",
                 [](Circuit_Impl& m, Graphics_Impl*) -> std::vector<std::string> {
                   auto* t = As<TransFormer>(m);
                   if (t == nullptr) return {};
                   return {Real(t->GetInductance1()), Real(t->GetInductance2()), Real(t->GetCoupling())};
                 },
                 [](const Values& v, Circuit_Impl& m, Graphics_Impl*) {
                   if (auto* t = As<TransFormer>(m)) t->SetCoils(v.Real(0), v.Real(1), v.Real(2));
                 }});
    // The wave type is an integer in entry 2 of the snapshot; amplitude, frequency and the last
    // parameter follow as real numbers in entries 3 to 5.
    r.push_back({39, "信号源",
                 [](Circuit_Impl& m, Graphics_Impl*) -> std::vector<std::string> {
                   auto* s = As<Voltage_Oscillator>(m);
                   if (s == nullptr) return {};
                   return {Integer(s->GetWaveType()), Real(s->GetAmplitude()), Real(s->GetFrequency()),
                           Real(s->GetParameterQ())};
                 },
                 [](const Values& v, Circuit_Impl& m, Graphics_Impl*) {
                   if (auto* s = As<Voltage_Oscillator>(m)) {
                     s->SetWaveType(v.Integer(0));
                     s->SetSignal(v.Real(1), v.Real(2), v.Real(3));
                   }
                 }});
    return r;
  }();
  return rows;
}

}  // namespace

// Builds the list as name, label, values, for example {"R1", "电阻", "10"} for a resistor. A null
// model leaves the list empty, and a type without a row leaves only the name. RestoreParameters
// takes either case as nothing to restore, as it wants at least two entries.
void ChangeGiCommand::SaveParameters(text::StringList& list, Circuit_Impl* model, Graphics_Impl* picture) {
  list.Clear();
  if (model == nullptr) return;
  list.Add(model->GetName());
  for (const Row& row : Rows()) {
    if (row.type != model->TypeCode()) continue;
    const std::vector<std::string> values = row.save(*model, picture);
    if (values.empty()) return;  // not the class the type stands for
    list.Add(row.label);
    for (const std::string& v : values) list.Add(v);
    return;
  }
}

// The row is chosen by the saved label, not by the type of the model passed in. If the two
// disagree, the casts in the row give null and nothing is changed. The name in entry 0 isn't
// written back to the model.
void ChangeGiCommand::RestoreParameters(const text::StringList& list, Circuit_Impl* model,
                                        Graphics_Impl* picture) {
  if (model == nullptr || list.Count() < 2) return;
  for (const Row& row : Rows()) {
    if (list[1] != row.label) continue;
    row.restore(Values(list), *model, picture);
    return;
  }
}

// The old values are read right here, so the command has to be built before the properties are
// changed. Neither pointer is stored: undo and redo look the element up by name, because other
// commands replace objects on the board with copies.
ChangeGiCommand::ChangeGiCommand(TManager* m, Graphics_Impl* picture, Circuit_Impl* model)
    : Command(""), manager(m) {
  SaveParameters(before, model, picture);
}

// The outputs are cleared first, so they are null whenever the result is false. Wire pictures are
// passed over, and if two elements share a name the first in the scene's order is taken. An
// element renamed since the snapshot isn't found, and the step then does nothing.
bool ChangeGiCommand::Find(const text::StringList& list, Circuit_Impl*& model,
                           Graphics_Impl*& picture) const {
  model = nullptr;
  picture = nullptr;
  if (manager == nullptr || list.Empty()) return false;
  // By the element's own name, so a multi-terminal device is found as well
  // as a two-terminal one.
  for (Graphics_Impl* p : manager->entities) {
    Circuit_Impl* m = p->GetModel();
    if (m != nullptr && !p->IsWirePicture() && m->GetName() == list[0]) {
      model = m;
      picture = p;
      return true;
    }
  }
  return false;
}

void ChangeGiCommand::Unexecute() {
  Circuit_Impl* model = nullptr;
  Graphics_Impl* picture = nullptr;
  if (!Find(before, model, picture)) return;
  // The current values must be saved before the old ones overwrite them, since redo has no other
  // source for them.
  SaveParameters(after, model, picture);
  RestoreParameters(before, model, picture);
}

// Relies on the snapshot that Unexecute took. Before the first undo that list has no name in it,
// so Find fails and nothing changes.
void ChangeGiCommand::Execute() {
  Circuit_Impl* model = nullptr;
  Graphics_Impl* picture = nullptr;
  if (!Find(after, model, picture)) return;
  RestoreParameters(after, model, picture);
}

}  // namespace circuit
