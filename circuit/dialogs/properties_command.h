#pragma once
// The board's "属性" command: the black box's password gate, or the property
// dialog of the element under the last right-click, filled from the element
// and applied to it when confirmed, then a recompute and a repaint.
//
// The dialogs live in one set made when the program starts, so each keeps
// its members between uses. How a dialog is shown (a modal window, or a
// test's script), how the current element is picked and how an undo entry
// is made belong to the window and the editing; they come in as hooks.
#include <functional>
#include <optional>

#include "circuit/dialogs/device_dialogs.h"
#include "circuit/dialogs/machine_dialogs.h"
#include "circuit/dialogs/meter_dialogs.h"
#include "circuit/dialogs/passive_dialogs.h"
#include "circuit/dialogs/resistor_dialogs.h"
#include "circuit/dialogs/small_dialogs.h"
#include "circuit/dialogs/source_dialogs.h"
#include "platform/gfx/geometry.h"

namespace circuit {

class TManager;
class Circuit_Impl;
class Graphics_Impl;

struct PropertyDialogs {
  CellDialog cell;                                              // TForm5
  PackDialog pack;                                              // TForm6
  SupplyDialog supply;                                          // TForm7
  ResistorDialog resistor;                                      // TForm8
  ResistanceWireDialog resistance_wire;                         // TForm9
  RheostatDialog rheostat;                                      // TForm4
  ResistanceBoxDialog resistance_box;                           // TForm10
  CompanionDialog capacitor{CompanionDialog::Kind::Capacitor};  // TForm11
  CompanionDialog inductor{CompanionDialog::Kind::Inductor};    // TForm12
  BulbDialog bulb;                                              // TForm13
  BellDialog bell;                                              // TForm14
  FuseDialog fuse;                                              // TForm19
  RelayDialog relay;                                            // TForm18
  MotorDialog motor;                                            // TForm16
  GeneratorDialog generator;                                    // TForm17
  MeterWiringDialog voltmeter{kVoltmeterWiring};                // TForm30
  MeterWiringDialog ammeter{kAmmeterWiring};                    // TForm29
  GalvanometerDialog galvanometer;                              // TForm26
  SignalSourceDialog signal_source;                             // TForm27
  TransistorDialog transistor;                                  // TForm22
  MutualInductorDialog mutual_inductor;                         // TForm21
  PhotocellDialog photocell;                                    // TForm20
  SignalLampDialog signal_lamp;                                 // TForm15
  WireDialog wire;                                              // TForm24
  PasswordDialog password;                                      // TForm25
  BlackBoxGate gate;

  // The dialog a component type opens (nullptr for none); the types that
  // share a dialog get the shared one.
  PropertyDialog* ForType(int code);
};

// Where a dialog is asked to appear: centred on the release point, in the
// main window's client coordinates; the needle meters' 150 pixels lower.
// Nothing keeps it on the screen.
struct DialogPlacement {
  bool positioned = false;  // false: where it was last
  gfx::Point release;       // the board point
  int extra_top = 0;
};
gfx::Point DialogTopLeft(const DialogPlacement& at, int width, int height, gfx::Point board_origin);

struct PropertiesHooks {
  // Shows the dialog modally; the dialog's `accepted` tells how it ended.
  std::function<void(PropertyDialog& dialog, const DialogPlacement& at)> show;
  // Makes the manager's current element from the selection (and may open a
  // selected curve's or text's own dialog when no element qualifies).
  std::function<void()> pick;
  // Records one undo entry for the element before it is changed.
  std::function<void(Circuit_Impl* model, Graphics_Impl* picture)> record_undo;
  std::function<void()> repaint;
};

// What one run of the command did, for the window and the tests.
enum class PropertiesOutcome : uint8_t {
  NoElement,   // nothing qualified (or a type without a dialog)
  Cancelled,   // a dialog came back not accepted
  Applied,     // a dialog's values were written into the element
  BoxOpened,   // the right password opened the black box
  BoxRefused,  // a wrong password, or the password dialog cancelled
};

// Runs the command for a release at board point (x, y).
PropertiesOutcome RunPropertiesCommand(TManager& manager, PropertyDialogs& dialogs, int x, int y,
                                       const PropertiesHooks& hooks);

}  // namespace circuit
