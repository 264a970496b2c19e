#pragma once
// Contacts and links of the moving objects: balls on straight and arc tracks,
// on plate tops and slope faces, bouncing off nails and each other; hanging
// strings (winding on nails), connecting ropes (straight or over pulleys),
// hanging and connecting rods; sliders on plates and slopes.
//
// The integrator calls these for one moving object at a time, in the phases
// of a sub-step it documents (forces before the velocity update, velocity
// constraints after it, position constraints after the position update).
// Every routine takes the object's 0-based index in Model::objects, works in
// place on the tables and the engine scratch (Model::engine), keeps nothing
// of its own between calls and allocates nothing. Results other than those
// documented below are 0 and are ignored by the integrator.
//
// Every division is guarded: a zero distance (an object on its pivot, nail,
// pulley or suspension point, two coincident balls, a zero-length link) and
// two parallel link directions give a defined result, never NaN.
#include "mechanics/model/model.h"

namespace mech {

// ---- tracks, plate tops, slope faces, arcs -------------------------------

// Sets engine.track_contact_kind (0 none, 1 straight track, 3 plate top,
// 4 slope face) and track_contact_index for ball i. The lowest track slot
// wins, then the plates and slopes in index order.
int FindStraightContact(Model& model, int i);
// Support force and friction of a straight-track contact (plate tops and
// slope faces add none). May raise engine.stop_flag.
int ApplyStraightContactForces(Model& model, int i);
// Removes the velocity component across the straight contact.
int ConstrainStraightContactVelocity(Model& model, int i);
// After the position update: reflects ball i off every straight track and
// face it touches other than its contact.
int BounceOffStraightSurfaces(Model& model, int i);
// Re-advances the normal part of one step with the reflected velocity.
int AdvanceAfterStraightBounce(Model& model, int i);
// Holds ball i at its distance from the straight contact.
int HoldStraightContact(Model& model, int i);
// 1 when ball i touches an enabled straight track; writes nothing.
int IsOnStraightTrack(Model& model, int i);
// Whether the sub-step has any straight track or face a ball could meet;
// without one, the straight-contact routines above find no contact and
// change nothing. Outside a sub-step (no list of faces) it answers true.
bool StraightSurfacesPresent(const Model& model);

// Sets engine.arc_contact_on, arc_contact_index, arc_contact_distance.
int FindArcContact(Model& model, int i);
// Support force (centripetal balance) and friction of the arc contact.
int ApplyArcContactForces(Model& model, int i);
// Keeps the velocity along the arc's tangent.
int ConstrainArcContactVelocity(Model& model, int i);
// After the position update: reflects ball i off every other arc it touches.
int BounceOffArcs(Model& model, int i);
// Puts ball i back at the distance from the arc centre found this evaluation.
int HoldArcContact(Model& model, int i);
// 1 when ball i touches an enabled arc track; writes nothing.
int IsOnArcTrack(Model& model, int i);
// 1 when the screen point (px, py) lies on arc track k (within 6 pixels).
int HitArcTrack(Model& model, int k, int px, int py);

// ---- nails and ball pairs --------------------------------------------------

// Reflects ball i off the nails it touches.
int CollideWithNails(Model& model, int i);
// Impact of touching balls i and j along the line of centres.
int SeparateBalls(Model& model, int i, int j);

// ---- strings, ropes, rods ----------------------------------------------------

// Recomputes the reference angles of hanging string s; keep 0 also empties
// its winding (design-time rebuild).
int ComputeStringNailAngles(Model& model, int s, int keep);
// Winds hanging string s on one more nail, or unwinds its top nail.
int UpdateStringWraps(Model& model, int s);
int ConstrainHangingStringVelocity(Model& model, int i);
int ConstrainHangingStringPosition(Model& model, int i);
// Also sets engine.rope_taut when a rope with i at an end is taut.
int ConstrainConnectingRopeVelocity(Model& model, int i);
// Position constraint of ropes when no rope was taut (rope_taut 0).
int ConstrainConnectingRopePosition(Model& model, int i);
// Position constraint of ropes when a rope was taut (rope_taut 1).
int ConstrainTautRopePosition(Model& model, int i);
int ConstrainHangingRodVelocity(Model& model, int i);
int ConstrainHangingRodPosition(Model& model, int i);
int ConstrainConnectingRodVelocity(Model& model, int i);
int ConstrainConnectingRodPosition(Model& model, int i);
// 1 when i is an end of a connecting rod, or of a connecting rope stretched
// beyond 0.98 of its length (enable flags are not looked at).
int IsHeldByLink(Model& model, int i);
// 1 when i is the object of a hanging string or a hanging rod in use.
int IsOnHangingLink(Model& model, int i);
// Tension vectors of the taut strings and rods on every object, and the
// support force of a stuck slider, for drawing.
int ji_suan_jing_ding(Model& model);

// The enabled links of every kind by the objects they involve, for the
// sub-step that follows (EngineGlobals::links); the integrator calls it when
// a sub-step begins, once the element switches are taken.
void TakeLinkLists(Model& model);

// Length of the rope of slot k along its path: the straight distance between
// its ends, or through its pulleys in order.
double RopePathLength(const Model& model, int k);
// Distance from the fixed end of hanging string s over its wound nails to
// its top nail (0 when it is not wound).
double StringWoundLength(const Model& model, int s);

// ---- blocks on plates and slopes ---------------------------------------------

// Slider: normal force and friction from its support (result -1 not in
// contact, 3 static/reversal branch ended the call, else 0). Plate or slope:
// the reactions of the sliders on it.
int ApplyBlockContactForces(Model& model, int i);
// Ground friction of a plate or slope (-1 when lifted).
int ApplyPlateGroundFriction(Model& model, int i);
// Impact of slider i with another slider on the same plate, along x.
int CollideBlocksOnPlate(Model& model, int i);
// Places slider i on its support: mode 0 design time (initial position),
// mode 1 during a run.
int deal_mukuai_positoin(Model& model, int i, int mode);
// Holds slider i's velocity along its support's surface.
int deal_mukuai_sudu(Model& model, int i, int mode);

}  // namespace mech
