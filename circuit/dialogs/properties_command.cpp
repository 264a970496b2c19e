/*
 * Runs the properties command at a point of the board: it finds the element there, shows its
 * dialog and writes accepted values back. RunPropertiesCommand deals with a closed black box
 * first, then with wires, then with the other elements by type code. That code drives three
 * switches which must agree: ForType names the dialog, Fill loads it from the model or picture,
 * and Apply stores it again. ShowAndApply keeps the order of showing, recording undo and applying.
 * The dialogs live on in PropertyDialogs and are shared between elements, so a member that Fill
 * does not set keeps its value from the last use.
 */
#include "circuit/dialogs/properties_command.h"

#include <cmath>
#include <cstdlib>
#include <type_traits>

#include "circuit/engine/bell.h"
#include "circuit/engine/devices.h"
#include "circuit/engine/machines.h"
#include "circuit/engine/meters.h"
#include "circuit/engine/models.h"
#include "circuit/engine/rheostat.h"
#include "circuit/engine/signal_source.h"
#include "circuit/engine/twain_joint.h"
#include "circuit/pictures/component_pictures.h"
#include "circuit/pictures/control_pictures.h"
#include "circuit/pictures/graphics_line.h"
#include "circuit/pictures/meter_faces.h"
#include "circuit/pictures/rheostat_picture.h"
#include "circuit/scene/manager.h"
#include "platform/text/number.h"

namespace circuit {

namespace {

// Wires are told apart by this model name and not by a type code, so it must stay equal to what
// GetName returns for them.
constexpr const char* kWireModelName = "电线";

// One battery type with the texts its dialog shows. The single cells carry 0 as cell_voltage,
// since Fill reads it for codes 2 and 7 alone.
struct CellKind {
  int code;
  const char* caption;
  const char* label;
  float cell_voltage;  // packs only
};

constexpr CellKind kCells[] = {
    {1, "1.5伏干电池", "电压值：1.5伏", 0}, {2, "干电池组", "单节电压值：1.5 伏", 1.5f},
    {3, "9伏干电池", "电压值：9伏", 0},     {5, "原电池", "电压值：1.2伏", 0},
    {6, "蓄电池", "电压值：2.0伏", 0},      {7, "蓄电池组", "单节电压值：2.0 伏", 2.0f},
};

// Gives null for a code without a row, such as 4, the supply with its own dialog. Fill uses the
// result unchecked, so each battery code it sends here needs a row in kCells.
const CellKind* CellOf(int code) {
  for (const CellKind& c : kCells) {
    if (c.code == code) return &c;
  }
  return nullptr;
}

// The dialogs hold single-precision members: every value passes through one.
float Single(double v) { return static_cast<float>(v); }
// What a dialog's float field gives back: the held double when the field
// is still the float it was shown from.
double Kept(float shown, double held) { return shown == Single(held) ? held : shown; }

// The left and top edges belong to the rectangle, the right and bottom ones do not: from 10 to 20,
// x matches at 10 through 19.
bool InRect(const gfx::Rect& r, int x, int y) {
  return x >= r.left && x < r.right && y >= r.top && y < r.bottom;
}

// Fills the dialog of a component from its element and picture.
void Fill(int code, PropertyDialogs& d, Circuit_Impl* model, Graphics_Impl* picture) {
  // Null when the model is no Twain_Joint. The cases test their casts before reading from them, so
  // a model of another class leaves the dialog's earlier numbers standing.
  auto* joint = dynamic_cast<Twain_Joint*>(model);
  switch (code) {
    case 1:
    case 3:
    case 5:
    case 6:
      d.cell.SetCellType(CellOf(code)->caption, CellOf(code)->label);
      if (joint) d.cell.internalResistance = Single(joint->GetResistance());
      break;
    case 2:
    case 7:
      d.pack.SetCellType(CellOf(code)->caption, CellOf(code)->label);
      // The voltage of one cell is fixed by the type, 1.5 or 2.0, while the emf of the pack is
      // read from the element.
      d.pack.cellVoltage = CellOf(code)->cell_voltage;
      if (joint) {
        d.pack.emf = Single(joint->GetEmf());
        d.pack.internalResistance = Single(joint->GetResistance());
      }
      break;
    case 4:
      if (joint) {
        d.supply.emf = Single(joint->GetEmf());
        d.supply.internalResistance = Single(joint->GetResistance());
      }
      break;
    case 8:
      if (joint) d.resistor.resistance = Single(joint->GetResistance());
      break;
    case 9:
      if (joint) {
        d.resistance_wire.length = Single(joint->WireLength());
        d.resistance_wire.area = Single(joint->WireArea());
        d.resistance_wire.resistivity = Single(joint->WireResistivity());
      }
      break;
    case 10:
      if (joint) d.resistance_box.resistance = Single(joint->GetResistance());
      break;
    case 11:
    case 13:
      if (auto* c = dynamic_cast<Capacitor*>(model)) {
        d.capacitor.value = Single(c->GetCapacitance());
        d.capacitor.timeStep = Single(c->GetTimeStep());
      }
      break;
    case 12:
      if (auto* c = dynamic_cast<Coil*>(model)) {
        d.inductor.value = Single(c->GetInductance());
        d.inductor.timeStep = Single(c->GetTimeStep());
      }
      break;
    case 14:
      if (auto* p = dynamic_cast<Potentiometer*>(model)) {
        d.rheostat.totalResistance = Single(p->GetTotalResistance());
        d.rheostat.sliderRatio = Single(p->GetSliderRatio());
        // Handed over without Single, so the dialog has the element's own ratio beside the float
        // it shows.
        d.rheostat.heldRatio = p->GetSliderRatio();
      }
      break;
    case 17:
    case 18: {
      // Both meters use the same dialog class, so one case serves them and only the instance
      // differs.
      MeterWiringDialog& dialog = code == 17 ? d.voltmeter : d.ammeter;
      auto* face = dynamic_cast<NeedleMeterFace*>(picture);
      // Attached lines lock the wiring buttons, so the polarity cannot be changed in the dialog
      // while the meter is connected.
      if (face) dialog.SetWiring(face->reversed, face->AttachedLineCount() > 0);
      if (auto* v = dynamic_cast<Voltmeter*>(model)) dialog.rangeFactor = Single(v->GetRangeMultiplier());
      if (auto* a = dynamic_cast<Ammeter*>(model)) dialog.rangeFactor = Single(a->GetRangeMultiplier());
      // The face, not the model, keeps this setting between uses. ApplyMeter writes it back there
      // and compares it with the setting of range mode.
      if (face) dialog.resistanceSetting = face->full_scale;
      dialog.focus = "Edit2";
      break;
    }
    case 19:
      // Both numbers are read from the picture. Apply therefore has to store the resistance twice,
      // in the picture for the next showing and in the model for the circuit.
      if (auto* g = dynamic_cast<Niddle_Galvanometer*>(picture)) {
        d.galvanometer.internalResistance = Single(g->internal_resistance);
        d.galvanometer.scaleFactor = Single(g->GetScaleFactor());
      }
      break;
    case 24:
      // The bulb's setMaxCurrent is not loaded: the tick belongs to the dialog and not to the
      // single bulb.
      if (auto* l = dynamic_cast<Light*>(model)) {
        d.bulb.ratedVoltage = Single(l->GetRatedVoltage());
        d.bulb.ratedPower = Single(l->GetRatedPower());
        d.bulb.maxCurrent = Single(l->GetMaxCurrent());
      }
      break;
    case 25:
      if (auto* b = dynamic_cast<Bell*>(model)) d.bell.startCurrent = Single(b->GetStartCurrent());
      break;
    case 26:
      if (auto* s = dynamic_cast<Signal_Light*>(picture)) d.signal_lamp.colourIndex = s->GetColor();
      break;
    case 27:
      if (auto* m = dynamic_cast<DC_Motor*>(model)) d.motor.coilTurns = text::TruncToInt(m->GetCoilFactor());
      break;
    case 28:
    case 29: {
      double speed = 0;
      if (auto* g = dynamic_cast<DC_Generator*>(model)) {
        d.generator.fieldStrength = Single(g->GetCoilFactor());
        speed = g->GetSpeed();
      } else if (auto* a = dynamic_cast<AC_Generator*>(model)) {
        d.generator.fieldStrength = Single(a->GetFieldStrength());
        speed = a->GetSpeed();
      }
      // The signed speed is split into a direction and a size: -3 gives -1 and 3. A speed of 0
      // counts as direction -1, also when neither cast fits.
      d.generator.direction = speed > 0 ? 1 : -1;
      d.generator.speed = Single(std::fabs(speed));
      break;
    }
    case 30:
      if (joint) d.fuse.maxCurrent = Single(joint->GetMaxCurrent());
      break;
    case 31:
      if (auto* r = dynamic_cast<Relay*>(model)) d.relay.pullInCurrent = Single(r->GetPullInCurrent());
      break;
    case 34:
      if (auto* p = dynamic_cast<Photoemission*>(picture)) {
        d.photocell.cathodeValue = p->GetCathodeValue();
        d.photocell.lampColour = p->GetLightColor();
      }
      break;
    case 35:
      if (auto* t = dynamic_cast<Dynatron*>(model)) d.transistor.gain = Single(t->GetGain());
      break;
    case 36:
      if (auto* t = dynamic_cast<TransFormer*>(model)) {
        d.mutual_inductor.inductance1 = Single(t->GetInductance1());
        d.mutual_inductor.inductance2 = Single(t->GetInductance2());
        d.mutual_inductor.coupling = Single(t->GetCoupling());
      }
      break;
    case 39:
      if (auto* o = dynamic_cast<Voltage_Oscillator*>(model)) {
        d.signal_source.waveType = o->GetWaveType();
        d.signal_source.amplitude = Single(o->GetAmplitude());
        d.signal_source.frequency = Single(o->GetFrequency());
        d.signal_source.parameterQ = Single(o->GetParameterQ());
      }
      break;
    default:
      break;
  }
}

// The needle meters keep no undo entry: their wiring and range are set up
// on the meter's face and model directly.
template <class Meter>
void ApplyMeter(MeterWiringDialog& dialog, Meter* meter, NeedleMeterFace* face, float range_setting) {
  if (face) {
    // The wiring flag is set before UpdateFace so that the update already sees it.
    face->reversed = dialog.reversed;
    face->UpdateFace();
  }
  if (meter) {
    // The range goes in first and the internal resistance after it, so in resistance mode the
    // latter has the last word on the meter.
    meter->SetRangeMultiplier(dialog.rangeFactor);
    meter->ApplyRangeScale();
  }
  if (face) face->full_scale = dialog.resistanceSetting;
  // A setting equal to that of range mode means no internal resistance is to be applied. For the
  // voltmeter 0.0003 gives a difference of 0 and skips the call, while 0.0005 differs by 0.0002
  // and makes it. The tolerance keeps float rounding from counting as a change.
  if (meter && std::fabs(dialog.resistanceSetting - range_setting) > 1e-7) {
    // Only the ammeter's call takes the resistance as well. The branch must be chosen at compile
    // time, because an ordinary if would need both forms of the call to compile for either meter.
    if constexpr (std::is_same_v<Meter, Ammeter>) {
      meter->ApplyInternalResistance(dialog.resistanceSetting, dialog.internalResistance);
    } else {
      meter->ApplyInternalResistance(dialog.resistanceSetting);
    }
  }
}

// The counterpart of Fill, reached only for an accepted dialog and after any undo entry is
// recorded. A member added to one of the two usually needs its line in the other.
void Apply(int code, PropertyDialogs& d, Circuit_Impl* model, Graphics_Impl* picture) {
  auto* joint = dynamic_cast<Twain_Joint*>(model);
  switch (code) {
    case 1:
    case 3:
    case 5:
    case 6:
      if (joint) joint->SetResistance(d.cell.internalResistance);
      break;
    case 2:
    case 7:
      if (joint) {
        joint->SetEmf(d.pack.emf);
        joint->SetResistance(d.pack.internalResistance);
      }
      break;
    case 4:
      if (joint) {
        joint->SetEmf(d.supply.emf);
        joint->SetResistance(d.supply.internalResistance);
      }
      break;
    case 8:
      if (joint) joint->SetResistance(d.resistor.resistance);
      break;
    case 9:
      if (joint) {
        // The resistance is the dialog's own figure; nothing here works it out from length, area
        // and resistivity, so the dialog must keep the four consistent.
        joint->SetResistance(d.resistance_wire.resistance);
        joint->SetWireGeometry(d.resistance_wire.length, d.resistance_wire.area,
                               d.resistance_wire.resistivity);
      }
      break;
    case 10:
      if (joint) joint->SetResistance(d.resistance_box.resistance);
      // The picture holds a value of its own, which has to follow the model's.
      if (auto* box = dynamic_cast<ResistanceBox*>(picture)) box->SetValue(d.resistance_box.resistance);
      break;
    case 11:
    case 13:
      if (auto* c = dynamic_cast<Capacitor*>(model)) {
        c->SetCapacitance(d.capacitor.value);
        c->SetTimeStep(d.capacitor.timeStep);
        // The reset comes after both setters, so the element starts over with the new value and
        // step already in place.
        c->ResetState();
      }
      break;
    case 12:
      if (auto* c = dynamic_cast<Coil*>(model)) {
        c->SetInductance(d.inductor.value);
        c->SetTimeStep(d.inductor.timeStep);
        c->ResetState();
      }
      break;
    case 14:
      if (auto* p = dynamic_cast<Potentiometer*>(model)) {
        // The dialog holds floats of what the element holds: one that is
        // still what was read keeps the element's own value, so a dialog
        // confirmed unchanged leaves the slider and the currents as they were.
        const double total = Kept(d.rheostat.totalResistance, p->GetTotalResistance());
        // A ratio of 1/3 is shown as the float 0.33333334. If the field still holds that float,
        // Kept returns the element's double, so changing only the total does not shift the slider
        // by the rounding.
        const double ratio = Kept(d.rheostat.sliderRatio, p->GetSliderRatio());
        // The break leaves the whole switch, so an unchanged dialog skips the picture's
        // UpdateSlider as well.
        if (total == p->GetTotalResistance() && ratio == p->GetSliderRatio()) break;
        p->SetResistance(total, ratio);
      }
      if (auto* g = dynamic_cast<Graphics_Potentiometer*>(picture)) g->UpdateSlider();
      break;
    case 17:
      ApplyMeter(d.voltmeter, dynamic_cast<Voltmeter*>(model), dynamic_cast<NeedleMeterFace*>(picture),
                 kVoltmeterWiring.range_setting);
      break;
    case 18:
      ApplyMeter(d.ammeter, dynamic_cast<Ammeter*>(model), dynamic_cast<NeedleMeterFace*>(picture),
                 kAmmeterWiring.range_setting);
      break;
    case 19:
      if (auto* g = dynamic_cast<Niddle_Galvanometer*>(picture)) {
        g->internal_resistance = d.galvanometer.internalResistance;
        g->SetScaleFactor(d.galvanometer.scaleFactor);
      }
      if (joint) joint->SetResistance(d.galvanometer.internalResistance);
      break;
    case 24:
      if (auto* l = dynamic_cast<Light*>(model)) {
        l->SetRating(d.bulb.ratedVoltage, d.bulb.ratedPower, 1);
        // Without the tick the bulb keeps the maximum current it already has.
        if (d.bulb.setMaxCurrent) l->SetMaxCurrent(d.bulb.maxCurrent);
      }
      break;
    case 25:
      if (auto* b = dynamic_cast<Bell*>(model)) b->SetStartCurrent(d.bell.startCurrent);
      break;
    case 26:
      if (auto* s = dynamic_cast<Signal_Light*>(picture)) s->SetColor(d.signal_lamp.colourIndex);
      break;
    case 27:
      if (auto* m = dynamic_cast<DC_Motor*>(model)) m->SetCoilFactor(d.motor.coilTurns);
      break;
    case 28:
      if (auto* g = dynamic_cast<DC_Generator*>(model)) {
        g->SetSpeed(d.generator.speed);
        g->SetCoilFactor(d.generator.fieldStrength);
        g->ResetMotion();
      }
      break;
    case 29:
      if (auto* a = dynamic_cast<AC_Generator*>(model)) {
        a->SetSpeed(d.generator.speed);
        a->SetFieldStrength(d.generator.fieldStrength);
      }
      break;
    case 30:
      if (joint) joint->SetMaxCurrent(d.fuse.maxCurrent);
      break;
    case 31:
      if (auto* r = dynamic_cast<Relay*>(model)) {
        r->SetPullInCurrent(d.relay.pullInCurrent);
        // Registered again after the new current is stored, so the rules are set up with that
        // current in place.
        r->RegisterRules();
      }
      break;
    case 34:
      if (auto* p = dynamic_cast<Photoemission*>(picture)) {
        p->SetLightColor(d.photocell.lampColour);
        p->SetCathodeValue(d.photocell.cathodeValue);
      }
      break;
    case 35:
      if (auto* t = dynamic_cast<Dynatron*>(model)) t->SetGain(d.transistor.gain);
      break;
    case 36:
      if (auto* t = dynamic_cast<TransFormer*>(model))
        t->SetCoils(d.mutual_inductor.inductance1, d.mutual_inductor.inductance2, d.mutual_inductor.coupling);
      break;
    case 39:
      if (auto* o = dynamic_cast<Voltage_Oscillator*>(model)) {
        o->SetWaveType(d.signal_source.waveType);
        o->SetSignal(d.signal_source.amplitude, d.signal_source.frequency, d.signal_source.parameterQ);
      }
      // A press outside every button of the picture re-applies the signal
      // and starts its trace again.
      if (picture) picture->ClickAt(MouseButton::Left, -1, -1);
      break;
    default:
      break;
  }
}

// The galvanometer is left out along with the two needle meters. Wires never get this far, as
// their branch passes no undo step at all.
bool MakesUndoEntry(int code) { return code != 17 && code != 18 && code != 19; }

PropertiesOutcome ShowAndApply(PropertyDialog& dialog, const DialogPlacement& at,
                               const PropertiesHooks& hooks, const std::function<void()>& apply,
                               const std::function<void()>& undo) {
  // The answer is read as soon as the hook returns, so show must not return before the user has
  // finished with the dialog.
  if (hooks.show) hooks.show(dialog, at);
  dialog.Closed();
  if (!dialog.accepted) return PropertiesOutcome::Cancelled;
  // Recorded before apply, while the element still has its old values; the other way round the
  // entry would hold the new ones. The function is empty for wires and meters, and calling an
  // empty std::function throws.
  if (undo) undo();
  apply();
  return PropertiesOutcome::Applied;
}

}  // namespace

// The pointer leads to a member of this object, so it is valid only as long as the object is.
// Related types share a dialog, such as both generators. Null means the type has no properties to
// show, and the command then skips it.
PropertyDialog* PropertyDialogs::ForType(int code) {
  switch (code) {
    case 1:
    case 3:
    case 5:
    case 6:
      return &cell;
    case 2:
    case 7:
      return &pack;
    case 4:
      return &supply;
    case 8:
      return &resistor;
    case 9:
      return &resistance_wire;
    case 10:
      return &resistance_box;
    case 11:
    case 13:
      return &capacitor;
    case 12:
      return &inductor;
    case 14:
      return &rheostat;
    case 17:
      return &voltmeter;
    case 18:
      return &ammeter;
    case 19:
      return &galvanometer;
    case 24:
      return &bulb;
    case 25:
      return &bell;
    case 26:
      return &signal_lamp;
    case 27:
      return &motor;
    case 28:
    case 29:
      return &generator;
    case 30:
      return &fuse;
    case 31:
      return &relay;
    case 34:
      return &photocell;
    case 35:
      return &transistor;
    case 36:
      return &mutual_inductor;
    case 39:
      return &signal_source;
    default:
      return nullptr;
  }
}

// Centres the dialog on the release point, then shifts it by the board's origin. With release x
// 300, width 201 and origin 10, left is 209.5 and becomes 209, as the cast cuts towards zero.
// extra_top is added after the cast: a top of 170 with 150 extra gives 320.
gfx::Point DialogTopLeft(const DialogPlacement& at, int width, int height, gfx::Point board_origin) {
  const double left = at.release.x - width * 0.5 + board_origin.x;
  const double top = at.release.y - height * 0.5 + board_origin.y;
  return {static_cast<int>(left), static_cast<int>(top) + at.extra_top};
}

PropertiesOutcome RunPropertiesCommand(TManager& manager, PropertyDialogs& dialogs, int x, int y,
                                       const PropertiesHooks& hooks) {
  // The password guards what the box holds however it was reached: from
  // inside the box, or by a selected wire or part that reaches into it.
  if (manager.blackBoxClosed && (InRect(manager.blackBoxRect, x, y) || manager.SelectionReachesClosedBox())) {
    // Dealing with the closed box uses up the whole command. Each way out of this block returns
    // before the pick and the recalculation, so editing a part inside takes another command once
    // the box is open.
    if (hooks.show) hooks.show(dialogs.password, DialogPlacement{});
    dialogs.password.Closed();
    if (!dialogs.password.accepted) return PropertiesOutcome::BoxRefused;
    // A wrong password ends in the same outcome as a cancelled dialog.
    if (!dialogs.gate.Try(dialogs.password.Text("Edit1"), manager.blackBoxPassword))
      return PropertiesOutcome::BoxRefused;
    manager.blackBoxClosed = false;
    if (hooks.repaint) hooks.repaint();
    return PropertiesOutcome::BoxOpened;
  }

  // The pick may change the manager's current element, so the two pointers are read only
  // afterwards. Without the hook the command works on whatever is current already.
  if (hooks.pick) hooks.pick();
  Circuit_Impl* model = manager.currentModel;
  Graphics_Impl* picture = manager.currentEntity;
  PropertiesOutcome outcome = PropertiesOutcome::NoElement;

  if (model != nullptr) {
    if (model->GetName() == kWireModelName) {
      if (auto* line = dynamic_cast<Graphics_Line*>(picture)) {
        WireDialog& w = dialogs.wire;
        w.lineWidth = line->GetWidth();
        w.lineColour = line->GetColor();
        w.currentArrows = line->direction;
        // No undo entry: a wire's look is not part of the history.
        outcome = ShowAndApply(
            w, DialogPlacement{}, hooks,
            [&] {
              // The lambda captures the line and the dialog by reference, which holds because
              // ShowAndApply calls it before it returns.
              line->SetWidth(w.lineWidth);
              line->SetColor(w.lineColour);
              line->direction = w.currentArrows;
            },
            nullptr);
      }
    }
    // A wire comes through here as well. Its outcome from above stands as long as ForType has no
    // dialog for its type code.
    const int code = model->TypeCode();
    if (PropertyDialog* dialog = dialogs.ForType(code)) {
      Fill(code, dialogs, model, picture);
      // The two meter dialogs open 150 lower than centred; the others get no shift.
      DialogPlacement at{true, {x, y}, (code == 17 || code == 18) ? 150 : 0};
      std::function<void()> undo;
      // Left empty when the type keeps no undo entry or the caller gave no hook, and ShowAndApply
      // then skips the step.
      if (MakesUndoEntry(code) && hooks.record_undo) undo = [&] { hooks.record_undo(model, picture); };
      outcome = ShowAndApply(
          *dialog, at, hooks, [&] { Apply(code, dialogs, model, picture); }, undo);
    }
  }

  // Reached after a cancelled dialog or an empty spot too, not just after a change. The circuit is
  // computed before the repaint so that the drawing shows the new results.
  manager.ComputeCircuit();
  if (hooks.repaint) hooks.repaint();
  return outcome;
}

}  // namespace circuit
