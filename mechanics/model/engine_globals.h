#pragma once
// Scratch state shared by the integrator and the element routines during one
// sub-step, and the run state the tick driver keeps. It lives in the model so
// that several models can run side by side (a test may hold many).
#include <array>
#include <cstdint>

namespace mech {

inline constexpr int kMaxMovingObjects = 50;

struct EngineGlobals {
  // Copy of dt taken at the start of every tick and every sub-step.
  double working_dt = 0.0;
  // Time of the next pause (the run state's next pause time); set to the
  // pause time when a run starts.
  double next_pause = 0.0;
  // Set by a friction or drag routine that brings the object to rest.
  int stop_flag = 0;
  // Set when the rope velocity step found a taut connecting rope.
  int rope_taut = 0;
  // Current track contact of the ball being stepped.
  int track_contact_kind = 0;  // 0 none, 1 straight track, 3 plate top, 4 slope face
  int track_contact_index = 0;
  int arc_contact_on = 0;
  int arc_contact_index = 0;
  double arc_contact_distance = 0.0;
  // Plates and slopes in index order, listed once at the start of each
  // sub-step so that the contact and bounce routines need not scan the
  // moving objects for every ball. -1: outside a sub-step, where the
  // routines scan the table themselves.
  std::array<int, kMaxMovingObjects> face_objects{};
  int face_count = -1;
  // Per-object contact forces of blocks.
  std::array<double, kMaxMovingObjects> slope_normal_force{};
  std::array<double, kMaxMovingObjects> slope_friction_force{};
  std::array<double, kMaxMovingObjects> block_vertical_force{};

  // Run state.
  int engine_running = 0;  // R: a run is in progress
  int snapshot_held = 0;   // the initial state has been copied into the snapshot
  int tick_enabled = 0;    // ticks call the tick driver only while non-zero

  // Raised by the relativistic mass when an object reaches the speed of
  // light; cleared at the start of every sub-step. The integrator ends the
  // run on it (a mass there has no value).
  int light_speed_reached = 0;
  // Per element kind (indexed by its code, 2..19): the number of used slots
  // and each slot's enable flag, taken from the registry at the start of
  // every tick, and of every sub-step outside one (nothing changes them
  // within), so that the element routines need no look-up by name.
  std::array<int, 20> element_count{};
  std::array<std::array<uint8_t, 20>, 20> element_enabled{};
  // Set by the tick while the switches it took for its sub-steps hold:
  // nothing within a tick changes the element tables or the registry (the
  // engine never writes them, the host only draws), so its sub-steps need
  // not take them again.
  int switches_taken = 0;
  // What the force routines read of the element tables in every evaluation,
  // taken with the switches, side by side and with room for the lanes of the
  // pair sums beyond the last entry (see pair_sums.h).
  static constexpr int kSourceRoom = 2 * 20 + 8;
  static constexpr int kBodyRoom = kMaxMovingObjects + 8;
  // The enabled gravitation centres (x, y, mass) and after them the enabled
  // point charges (x, y, charge), each with the distance below which it does
  // not act. Both routines evaluate an object where it stands, so the terms
  // of all sources are computed together and kept with the position they
  // belong to (its bits) until the sources are taken again.
  struct PointSources {
    std::array<double, kSourceRoom> x{}, y{}, c{}, min_distance{};
    int centres = 0, charges = 0;
  };
  PointSources sources;
  std::array<double, kSourceRoom> source_term_x{}, source_term_y{};
  uint64_t source_terms_x_bits = 0, source_terms_y_bits = 0;
  int source_terms_ready = 0;
  // Enabled uniform electric fields with the cosine and sine of their angle.
  struct ElectricFieldPack {
    double left, bottom, right, top, e, cos, sin;
  };
  std::array<ElectricFieldPack, 20> electric{};
  int electric_n = 0;
  // The cosine and sine of each electric-field slot's angle, and the angle
  // (its bits) they belong to: taken anew only when the angle changes.
  std::array<uint64_t, 20> electric_angle_bits{};
  std::array<double, 20> electric_cos{}, electric_sin{};
  std::array<uint8_t, 20> electric_trig_taken{};
  // Enabled magnetic regions. A circle holds an object whose distance d
  // from its centre is below its radius; with d² far enough below or above
  // the radius squared (inside, outside) the rounded d is too, and only a
  // point near the rim needs the square root.
  struct MagneticRegionPack {
    double left, bottom, right, top, sense, b, radius;
    double cx, cy, inside, outside;
    bool circle, rectangle;
  };
  std::array<MagneticRegionPack, 20> magnetic{};
  int magnetic_n = 0;
  // Every moving object's position and mass for the mutual gravitation.
  // While `bodies_current` is set (within a sub-step) they are those of
  // every object but the one being stepped, whose own entry the sum passes
  // over: gathered once at the start of the sub-step and brought up to date
  // after each object's step, or gathered again after a step that can move
  // other objects too. Otherwise every call gathers them.
  struct Bodies {
    std::array<double, kBodyRoom> x{}, y{}, c{};
    int n = 0;
  };
  Bodies bodies;
  int bodies_current = 0;
  // Positions at the start of the sub-step and charges, for the Coulomb sums.
  Bodies coulomb_bodies;
  // The terms of one pair sum.
  std::array<double, kBodyRoom> term_x{}, term_y{};
  // Mutual Coulomb force of each object in the current sub-step: it depends
  // only on the positions at the start of the sub-step, so it is summed for
  // all objects at its first use and both evaluations of every step share
  // it. The ready flags are cleared with the force records.
  std::array<uint8_t, kMaxMovingObjects> coulomb_ready{};
  std::array<double, kMaxMovingObjects> coulomb_fx{}, coulomb_fy{};
  // What the link routines keep while the integrator's sub-step runs
  // (`active`), for the nails, pulleys and fixed ends do not move within
  // it and a string winds or unwinds only where the sub-step begins:
  // - directions taken by VectorAngle, each with the offset (its bits) it
  //   was taken for, per string and suspension point (0 current, 1
  //   previous), to each nail and (index 20) to the object; they stay
  //   from one sub-step to the next and are taken again when the offset
  //   changes;
  // - each string's wound length and each rope's distances from pulley to
  //   pulley, taken at their first use in the sub-step;
  // - for each link kind (hanging string, connecting rope, hanging rod,
  //   connecting rod) the enabled links of each object in slot order, the
  //   links of object i being slot[first[i]] .. slot[first[i + 1] - 1].
  // Outside it the routines compute everything afresh.
  struct KeptDirection {
    uint64_t dx = 0, dy = 0;
    double angle = 0;
    bool taken = false;
  };
  struct LinkScratch {
    int active = 0;
    std::array<KeptDirection, 20 * 2 * 21> directions{};
    std::array<double, 20> wound_length{};
    std::array<uint8_t, 20> wound_taken{};
    std::array<std::array<double, 20>, 20> pulley_gaps{};
    std::array<uint8_t, 20> gaps_taken{};
    struct LinksOfObjects {
      std::array<uint8_t, kMaxMovingObjects + 1> first{};
      std::array<uint8_t, 2 * 20> slot{};
      // Nothing listed (every `first` 0): the list needs no rebuilding while
      // the kind has no enabled link.
      uint8_t empty = 1;
    };
    std::array<LinksOfObjects, 4> of_objects{};
  };
  mutable LinkScratch links;
  // Counts the runs started: a tick whose event program started the run
  // again leaves the new run alone.
  int run_serial = 0;
  // Registry entries when the snapshot was taken: stop gives back the
  // switches of these entries only, never zeros to entries made since.
  int snapshot_registry_count = 0;
};

}  // namespace mech
