#pragma once
// One experiment: every mechanics table, the settings, the registry of
// common attributes, the variables and programs, the run snapshot and the
// copy buffer. A program holds one Model; tests may hold many (NewModel).
//
// Hot path for the element routines: whether element `slot` of an element
// kind takes part in the physics is `model.ElementEnabled(kind, slot)`. It
// gives exactly what a linear FindObjectByName on the slot's name and a read
// of the record's `enable` would give (a name without a record counts as
// disabled), without a scan in the common case.
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "mechanics/model/editing_state.h"
#include "mechanics/model/engine_globals.h"
#include "mechanics/model/registry.h"
#include "mechanics/model/tables.h"
#include "mechanics/model/variables.h"
#include "platform/io/shared_bytes.h"

namespace mech {

// The run snapshot: the state before a run, copied back when it stops.
struct PROTECT {
  std::array<S_OBJ, kMaxMovingObjects> objects{};
  std::array<GU_DING_DIAN, kMaxAuxPoints> points{};
  ElementTable<DampingMedium> damping_media;
  ElementTable<GravitationCentre> gravitation_centres;
  ElementTable<PointCharge> point_charges;
  ElementTable<ElectricField> electric_fields;
  ElementTable<MagneticField> magnetic_fields;
  ElementTable<HangingSpring> hanging_springs;
  ElementTable<ConnectingSpring> connecting_springs;
  ElementTable<StraightTrack> straight_tracks;
  ElementTable<ArcTrack> arc_tracks;
  ElementTable<HangingString> hanging_strings;
  ElementTable<ConnectingRope> connecting_ropes;
  ElementTable<HangingRod> hanging_rods;
  ElementTable<ConnectingRod> connecting_rods;
  // enable and visible of the first kMaxRegistry registry entries.
  std::array<int32_t, kMaxRegistry> enable{};
  std::array<int32_t, kMaxRegistry> visible{};
  // Beside the motion, what a run changes that a save keeps: the strings'
  // windings, the nails and pulleys a program moved, and the points each
  // curve object plotted last. Given back at Stop with the rest, so that a
  // stopped run leaves the lesson as it was.
  std::array<StringWrapRecord, kMaxElements> string_wraps{};
  std::array<DING_ZI, kMaxNails> nails{};
  std::array<HUA_LUN, kMaxPulleys> pulleys{};
  struct CurvePoints {
    std::array<double, kFunGraphCurves> prev_x{}, cur_x{}, prev_y{}, cur_y{};
  };
  std::array<CurvePoints, kMaxFunGraphs> curve_points{};
};

// The thirteen element tables of a model or of its snapshot, in stored order
// (damping media first).
template <class Tables>
std::array<ElementTableBase*, 13> ElementTablesOf(Tables& t) {
  return {&t.damping_media,   &t.gravitation_centres, &t.point_charges,      &t.electric_fields,
          &t.magnetic_fields, &t.hanging_springs,     &t.connecting_springs, &t.straight_tracks,
          &t.arc_tracks,      &t.hanging_strings,     &t.connecting_ropes,   &t.hanging_rods,
          &t.connecting_rods};
}

// The copy buffer of copy, cut and paste.
struct OPERATE {
  int32_t kind = 0;  // ElementKind of what was copied
  int32_t index = 0;
  S_OBJ object;
  GU_DING_DIAN point;
  DU_LIANG measurement;
  ZHU_SHI note;
  ZHU_SHI_S multi_note;
  DampingMedium damping_medium;
  GravitationCentre gravitation_centre;
  PointCharge point_charge;
  ElectricField electric_field;
  MagneticField magnetic_field;
  HangingSpring hanging_spring;
  ConnectingSpring connecting_spring;
  StraightTrack straight_track;
  ArcTrack arc_track;
  HangingString hanging_string;
  ConnectingRope connecting_rope;
  HangingRod hanging_rod;
  ConnectingRod connecting_rod;
  std::string element_name;
  SUB_STRUCT attributes;
  io::SharedBytes picture;      // picture bytes of a copied moving object
  io::SharedBytes gif_picture;  // and its GIF file, when its picture is one
  std::vector<std::string> texts;    // attribute texts; re-created empty by reset
};

// Things that live beside the model's tables and must move when a table is
// compacted (the pictures of moving objects, the function-object bitmaps).
// The window that owns them installs a listener; the model calls it.
class Model;

class SlotListener {
 public:
  virtual ~SlotListener() = default;
  // Slot `to` takes over the content of slot `from` (from = to + 1).
  virtual void MovingObjectMoved(int from, int to) = 0;
  // The last moving-object slot has been left free.
  virtual void MovingObjectCleared(int slot) = 0;
  virtual void FunGraphMoved(int from, int to) = 0;
  // Copy takes what moving object `slot` has beside the table into the copy
  // buffer; paste gives a new object `slot` its own copy of it.
  virtual void MovingObjectCopied(int slot, OPERATE& buffer) {
    (void)slot;
    (void)buffer;
  }
  virtual void MovingObjectPasted(const OPERATE& buffer, int slot) {
    (void)buffer;
    (void)slot;
  }
  // Whether paste may make moving object `slot` of `model` from `buffer`:
  // false when what it would carry beside the table cannot be kept with the
  // experiment, and `why` then says why in words for the user. Asked before
  // anything is made.
  virtual bool MovingObjectPasteFits(const Model& model, const OPERATE& buffer, int slot, std::string* why) const {
    (void)model;
    (void)buffer;
    (void)slot;
    (void)why;
    return true;
  }
};

class Model {
 public:
  // The state at program start: empty texts, zero numbers, the start values
  // of the settings. ResetExperiment makes it a blank experiment.
  Model();
  Model(const Model&) = delete;
  Model& operator=(const Model&) = delete;

  // Every open reads into a fresh model and drops one, so a model's half
  // megabyte is allocated and freed again and again. The last freed blocks
  // are kept for the next models: a large block from the heap is otherwise
  // mapped, faulted in page by page and unmapped each time.
  static void* operator new(size_t size);
  static void operator delete(void* block, size_t size) noexcept;

  // ---- tables --------------------------------------------------------
  ExperimentSettings settings;
  std::array<S_OBJ, kMaxMovingObjects> objects{};
  int32_t object_name_counter = 0;
  std::array<ForceRecord, kMaxMovingObjects> forces{};

  ElementTable<DampingMedium> damping_media;
  ElementTable<GravitationCentre> gravitation_centres;
  ElementTable<PointCharge> point_charges;
  ElementTable<ElectricField> electric_fields;
  ElementTable<MagneticField> magnetic_fields;
  ElementTable<HangingSpring> hanging_springs;
  ElementTable<ConnectingSpring> connecting_springs;
  ElementTable<StraightTrack> straight_tracks;
  ElementTable<ArcTrack> arc_tracks;
  ElementTable<HangingString> hanging_strings;
  ElementTable<ConnectingRope> connecting_ropes;
  ElementTable<HangingRod> hanging_rods;
  ElementTable<ConnectingRod> connecting_rods;
  std::array<StringWrapRecord, kMaxElements> string_wraps{};  // with hanging_strings
  std::array<RopePulleyList, kMaxElements> rope_pulleys{};    // with connecting_ropes

  std::array<GU_DING_DIAN, kMaxAuxPoints> points{};
  int32_t point_name_counter = 0;
  std::array<uint8_t, kReservedBlockBytes> reserved_block{};  // carried by files, never cleared
  std::array<DU_LIANG, kMaxMeasurements> measurements{};
  std::array<DU_LIANG, kMaxMeasurements> measurement_work{};  // evaluation work space
  std::array<ZHU_SHI, kMaxNotes> notes{};
  int32_t note_name_counter = 0;
  std::array<ZHU_SHI_S, kMaxMultiLineNotes> multi_notes{};
  int32_t multi_note_name_counter = 0;
  std::array<DING_ZI, kMaxNails> nails{};
  int32_t nail_name_counter = 0;
  std::array<HUA_LUN, kMaxPulleys> pulleys{};
  int32_t pulley_name_counter = 0;
  std::array<FUN_GRAPH, kMaxFunGraphs> fun_graphs{};
  std::array<GETA_SET, kMaxFunGraphs> geta_sets{};
  // Sensor-variant data sources: two arrays (the second is never filled)
  // and the three values stored after the first. Only a sensor-variant file
  // fills them, so they stay empty (no 256 KB to clear for every model) until
  // its reader sizes the first to kMaxDataSources records.
  std::vector<ALS_DATA_SOURCE> data_sources;
  std::vector<ALS_DATA_SOURCE> data_sources2;
  int32_t data_source_word1 = 0, data_source_word2 = 0;
  double data_source_value = 0.0;
  GRAPH_SET graph_set;

  Registry registry;
  allbl variables;
  allcx programs;
  PROTECT snapshot;
  OPERATE copy_buffer;
  EditingState edit;
  EngineGlobals engine;

  // Scene state that reset clears.
  std::string status_text;
  std::string run_file_name;
  std::string background_picture_file;
  int32_t background_present = 0;
  int32_t eqline_given = 0;     // equipotential-line settings confirmed
  int32_t fieldline_given = 0;  // field-line settings confirmed

  SlotListener* slot_listener = nullptr;

  // ---- element tables by kind ----------------------------------------
  // The table of an element kind (2..19 with a table), nullptr otherwise.
  ElementTableBase* ElementTableOf(int kind);
  const ElementTableBase* ElementTableOf(int kind) const;
  // The thirteen element tables in stored order (damping media first).
  std::array<ElementTableBase*, 13> ElementTablesInFileOrder();

  // ---- registry ----------------------------------------------------
  int FindObjectByName(std::string_view name) const { return registry.FindObjectByName(name); }
  int RenameObject(std::string_view old_name, std::string_view new_name) {
    return registry.RenameObject(old_name, new_name);
  }
  void PurgeUnnamedObjects() { registry.PurgeUnnamedObjects(); }
  // Enable flag of the element in `slot` of the table of `kind` (see top).
  bool ElementEnabled(int kind, int slot) const;
  // Registry index of the element in `slot` of `kind`'s table, or -1.
  int ElementRecordIndex(int kind, int slot) const;
  // 1: moving objects by name; 2: auxiliary points by name; -1 otherwise.
  int FindObjectIndex(int type, std::string_view name) const;
  // Recomputes the derived line coefficients of straight track i.
  void UpdateTrackLine(int i);

  // ---- reset ------------------------------------------------------------
  void ResetExperiment();
  void SeedRandom();
  void RestoreInitialObjectState();
  void RefreshHangingLengths();

  // ---- compaction and deletion ---------------------------------------
  void CompactMovingObjects();
  void CompactPointCharges();
  void CompactGravitationCentres();
  void CompactElectricFields();
  void CompactMagneticFields();
  void CompactHangingSprings();
  void CompactConnectingSprings();
  void CompactHangingStrings();
  void CompactConnectingRopes();
  void CompactHangingRods();
  void CompactConnectingRods();
  void CompactStraightTracks();
  void CompactArcTracks();
  void CompactDampingMedia();
  void CompactAuxPoints();
  void CompactNotes();
  void CompactMultiLineNotes();
  void CompactNails();
  void CompactPulleys();
  void CompactFunGraphs();
  void CompactMeasurements();
  void DeleteMeasurementsOf(std::string_view name);
  void RenameMeasureVariable(std::string_view old_name, std::string_view new_name);
  void RenameAuxPointVariable(std::string_view old_name, std::string_view new_name);
  void RenameMeasuredObject(std::string_view old_name, std::string_view new_name);
  // Deletes moving object i after its checks and confirmation. Returns true
  // when the object was deleted.
  bool DeleteMovingObject(int i, bool english_texts = false);

  // Number of leading used moving objects.
  int MovingObjectCount() const;

 private:
  struct EnableCacheEntry {
    uint64_t generation = 0;
    std::string name;
    int index = -1;
  };
  mutable std::array<std::array<EnableCacheEntry, kMaxElements>, 13> enable_cache_;
};

// A blank experiment (constructed, then ResetExperiment) on the heap; a
// Model is too large for the stack.
std::unique_ptr<Model> NewModel();

// ---- geometry and text routines ----------------------------------------
// Direction of (x, y) in [0, 2π).
double VectorAngle(double x, double y);
// Centroid of a triangle: the midpoint of the first two corners moved a
// third of the way towards the third. Returns 0.
int TriangleCentroid(double x1, double y1, double x2, double y2, double x3, double y3, double& cx,
                     double& cy);
// Line coefficients of a straight track from its end points.
void UpdateTrackLine(StraightTrack& track);
// Part 0 of "object.suffix" is the object, part 1 the suffix after the first
// point; any other part, or a name without a point, gives "".
std::string SplitVarName(std::string_view full_name, int part);
// "bmp", "jpg" or "gif" from the last letter of a file name, else "".
std::string PictureFileType(std::string_view file_name);

// ---- sensor conversion --------------------------------------------------
struct SensorState {
  std::array<int16_t, 8> sensor_raw{};
  // force, horizontal acc., vertical acc., voltage, current, micro-current,
  // temperature, pressure, magnetic field, light, displacement
  std::array<double, 11> offsets{};
};
double InverseLinear(float x1, float y1, float x2, float y2, float y);
double SensorValue(double v, std::string_view kind, const SensorState& state);
double get_usb_203_data(int channel, std::string_view kind, const SensorState& state);

}  // namespace mech
