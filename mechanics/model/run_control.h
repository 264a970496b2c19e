#pragma once
// Run, stop and pause as far as the model is concerned: the run state, the
// snapshot taken at Run and given back at Stop, the variables, and the calls
// into the window (EngineHost) that show the change.
//
// States (engine_running, snapshot_held): design (0, 0), running (1, 1),
// paused (0, 1).
#include "mechanics/model/model.h"
#include "mechanics/model/tick.h"

namespace mech {

// Stores a text typed into the in-place value editor as the value and initial
// value of the variable it edits. False, after a box titled `title` says so,
// when the text is no number; nothing is stored then.
bool StoreInPlaceValue(Model& model, const std::string& typed, const std::string& title);

// Run. Refused (false, nothing changed) when the in-place value editor holds
// a text that is no number. During a run it starts again from the snapshot.
bool SpeedButton1Click(Model& model, EngineHost& host);
// Stop: back to the design state with the scene as it was before the run.
void SpeedButton2Click(Model& model, EngineHost& host);
// Pause / continue; nothing in the design state.
void SpeedButton3Click(Model& model, EngineHost& host);

// The snapshot: moving objects, auxiliary points, the numbers of the
// thirteen element tables, and the enable and visible switches of the
// registry entries; and what else a run changes that a save keeps (the
// strings' windings, nails, pulleys, the curve objects' points).
void TakeSnapshot(Model& model);
void RestoreSnapshot(Model& model);

// The moving-object part of the design frame, for callers without a window
// (the frame preparation does the same before it draws): the thirteen
// kind-present switches from the first name of each element table, then every
// moving object at its initial state with its previous state equal to it.
void SetKindPresentSwitches(Model& model);
void PutObjectsAtInitialState(Model& model);

// One moving object's mass and place back at their initial values, its
// previous place with them; what every return to the initial state starts with.
inline void RestoreInitialPlace(S_OBJ& o) {
  o.m = o.m0;
  o.x = o.x_prev = o.x0;
  o.y = o.y_prev = o.y0;
}

}  // namespace mech
