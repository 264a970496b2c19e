#pragma once
// Records, codes and capacities of the mechanics tables. Every table is a
// fixed-capacity array; a table ends at its first free record. Field names
// are those every other module uses; the in-memory layout is ours (readers
// and writers go field by field, never through the struct's bytes).
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "mechanics/model/engine_globals.h"

namespace mech {

// ---------------------------------------------------------------------------
// Capacities
// ---------------------------------------------------------------------------
inline constexpr int kMaxElements = 20;  // each of the 13 element tables
inline constexpr int kMaxAuxPoints = 100;
inline constexpr int kMaxMeasurements = 100;
inline constexpr int kMaxNotes = 100;  // one-line notes
inline constexpr int kMaxMultiLineNotes = 100;
inline constexpr int kMaxNails = 20;
inline constexpr int kMaxPulleys = 20;
inline constexpr int kMaxFunGraphs = 10;  // creation stops at 8
inline constexpr int kMaxFunGraphsCreated = 8;
inline constexpr int kMaxDataSources = 1000;
inline constexpr int kMaxDataSourcesRead = 999;
inline constexpr int kMaxRegistry = 1000;  // SUB_STRUCT entries
inline constexpr int kRegistryCreateLimit = 999;
inline constexpr int kMaxWoundNails = 100;
inline constexpr int kMaxRopePulleys = 20;
inline constexpr int kFunGraphCurves = 5;
inline constexpr int kSensorChannels = 8;
inline constexpr int kMaxVariables = 10001;
inline constexpr int kVariableRegisterLimit = 9998;  // element variables stop being registered above it
inline constexpr int kMaxPrograms = 101;
inline constexpr int kMaxProgramLines = 500;
inline constexpr int kMaxTextBytes = 1999;  // longest text the files carry
inline constexpr int kReservedBlockBytes = 50;
// A multi-line note is drawn line by line into every design frame, and each
// line costs in proportion to its characters, so a note is limited like a
// program: a hundred rows are more than a scene shows at any readable font,
// and 10,000 bytes as stored (5000 Chinese characters, a worksheet of two
// or three pages pasted in) more than a lesson's note says; a hundred notes
// that full draw in about a tenth of a second.
inline constexpr int kMaxNoteLines = 100;
inline constexpr int kMaxNoteBytes = 10000;
// An attribute record's line list is kept and written back but never
// filled by the editor; a file still cannot make millions of empty lines of
// it, each a string of its own in memory.
inline constexpr int kMaxAttributeLines = 100;
// kMaxMovingObjects (50) is defined with the engine globals.

// ---------------------------------------------------------------------------
// Codes
// ---------------------------------------------------------------------------
// Element kinds: tool codes, selection kinds, copy-buffer kinds, SUB_STRUCT
// kinds and binding kinds of variables all use these values.
enum ElementKind : int32_t {
  kOrigin = -1,  // coordinate origin (selection only)
  kSelect = 0,   // no tool / nothing selected
  kMovingObject = 1,
  kPointCharge = 2,
  kElectricField = 3,
  kMagneticField = 5,
  kGravitationCentre = 6,
  kDampingMedium = 7,
  kHangingSpring = 12,
  kConnectingSpring = 13,
  kStraightTrack = 14,
  kArcTrack = 15,
  kHangingString = 16,
  kConnectingRope = 17,
  kHangingRod = 18,
  kConnectingRod = 19,
  kNail = 20,
  kPulley = 21,
  kFieldLine = 22,  // tool only
  kAuxPoint = 51,
  kAuxPointVectorTip = 52,  // selection only
  kPickOutputObject = 60,   // tool only
  kNote = 62,
  kMeasureObject = 101,
  kMeasureDistance = 102,
  kMeasureAngle = 103,
  kMeasureAuxPoint = 104,
  kFunGraph = 300,
  kMultiLineNote = 1000,
};

// First field of S_OBJ.
enum MovingObjectKind : int32_t {
  kNoObject = 0,  // free slot
  kBall = 1,
  kSlider = 2,
  kPlate = 3,
  kSlope = 4,
};

// The eleven forces, in the order of the force colours; the vector switch of
// a force is 6 + its index, its strobe switch 17 + its index.
enum ForceIndex : int {
  kForceApplied = 0,
  kForceResultant = 1,
  kForceGravity = 2,
  kForceElectric = 3,
  kForceUnused1 = 4,
  kForceLorentz = 5,
  kForceUnused2 = 6,
  kForceSpring = 7,
  kForceSupport = 8,
  kForceFriction = 9,
  kForceStringRod = 10,
  kForceCount = 11,
};

// Indexes into S_OBJ::vector_show.
enum VectorSwitch : int {
  kVecVelocity = 0,
  kVecVx = 1,
  kVecVy = 2,
  kVecAcceleration = 3,
  kVecAx = 4,
  kVecAy = 5,
  kVecFirstForce = 6,  // + ForceIndex
  kVectorSwitchCount = 17,
};

// Indexes into S_OBJ::strobe_show.
enum StrobeSwitch : int {
  kStrobeTime = 0,
  kStrobeX = 1,
  kStrobeY = 2,
  kStrobeSpeed = 3,
  kStrobeVx = 4,
  kStrobeVy = 5,
  kStrobeVDeg = 6,
  kStrobeAccel = 7,
  kStrobeAx = 8,
  kStrobeAy = 9,
  kStrobeADeg = 10,
  kStrobeVelocityVector = 11,
  kStrobeVxVector = 12,
  kStrobeVyVector = 13,
  kStrobeAccelVector = 14,
  kStrobeAxVector = 15,
  kStrobeAyVector = 16,
  kStrobeFirstForce = 17,  // + ForceIndex
  kStrobeSwitchCount = 28,
};

// Colours, 0x00BBGGRR.
inline constexpr int32_t kWhite = 0x00FFFFFF;
inline constexpr int32_t kBlack = 0x00000000;
inline constexpr int32_t kRed = 0x000000FF;
inline constexpr int32_t kYellow = 0x0000FFFF;
inline constexpr int32_t kCyan = 0x00FFFF00;
inline constexpr int32_t kNavy = 0x00800000;

// ---------------------------------------------------------------------------
// Settings
// ---------------------------------------------------------------------------
// A tick runs every sub-step before it draws, and the line width widens
// every trail segment (drawn at each sub-step), grid line and arrow, so both
// are held to what a lesson uses. The help text of the sub-steps recommends
// 100; a hundred times that still lets a scene of every table full tick in
// a fraction of a second. The settings dialog offers widths 1 and 2; a file
// may carry up to 10 (0 draws as 1).
inline constexpr int32_t kMaxSubsteps = 10000;
inline constexpr int32_t kMaxLineWidth = 10;

struct ExperimentSettings {
  int32_t digits = 0;  // > 0 significant digits, < 0 decimals
  double zoom = 1.0;
  double G = 0.0;
  double k = 0.0;
  double epsilon_r = 1.0;  // never changed after start
  double g = 0.0;
  double c = 0.0;
  int32_t origin_x = 0, origin_y = 0;
  double scale = 0.0;  // metres per pixel
  double v_scale = 10.0, a_scale = 10.0, f_scale = 10.0;
  int32_t v_color = kWhite, a_color = kRed;
  std::array<int32_t, kForceCount> force_colors = {kYellow, kYellow, kYellow, kYellow, kYellow, kYellow,
                                                   kYellow, kYellow, kYellow, kYellow, kYellow};
  double t = 0.0;
  double dt = 0.0;
  double pause_time = 0.0;  // 0 = never pause
  uint8_t show_axes = 0;
  uint8_t show_grid = 1;
  uint8_t show_fine_grid = 0;
  int32_t axis_color = 0;
  int32_t line_width = 0;
  int32_t back_color = 0;
  int32_t substeps = 0;
  int32_t output_object = 0;  // -1 none
  uint8_t use_gravity = 0;
  uint8_t mutual_gravitation = 0;
  uint8_t mutual_coulomb = 0;
  uint8_t relativity = 0;
  uint8_t collisions = 0;
  // Kind-present switches: the integrator skips a kind whose switch is 0.
  uint8_t present_damping_media = 0;
  uint8_t present_gravitation_centres = 0;
  uint8_t present_point_charges = 0;
  uint8_t present_electric_fields = 0;
  uint8_t present_magnetic_fields = 0;
  uint8_t present_hanging_springs = 0;
  uint8_t present_connecting_springs = 0;
  uint8_t present_hanging_strings = 0;
  uint8_t present_connecting_ropes = 0;
  uint8_t present_hanging_rods = 0;
  uint8_t present_connecting_rods = 0;
  uint8_t present_straight_tracks = 0;
  uint8_t present_arc_tracks = 0;
  // Sensor-variant setting carried from files (0.002 at start).
  double sensor_setting = 0.002;
};

// ---------------------------------------------------------------------------
// Moving objects
// ---------------------------------------------------------------------------
struct S_OBJ {
  int32_t kind = 0;  // MovingObjectKind; 0 = free
  double width = 0, height = 0;
  double ground_u = 0, slider_u = 0;
  double left_deg = 0, right_deg = 0;
  int32_t support = 0;  // slider: index of its plate or slope
  int32_t side = 0;     // slope: 0 face on the left, 1 on the right
  int32_t contact = 0;  // slider: 1 stuck, 0 sliding, -1 separated
  int32_t fixed = 0;
  double fixed_dx = 0, fixed_dy = 0;
  int32_t gif_mode = 0;
  int32_t enable = 0;
  int32_t visible = 0;
  double elastic = 0;  // 1 - e
  double anim_speed = 0;
  double x = 0, y = 0, vx = 0, vy = 0, ax = 0, ay = 0;
  double fx = 0, fy = 0;
  double m = 0, q = 0;
  double x0 = 0, y0 = 0, vx0 = 0, vy0 = 0;
  double m0 = 0;
  double apply_fx = 0, apply_fy = 0;
  double r = 0;
  double x_prev = 0, y_prev = 0, vx_prev = 0, vy_prev = 0;
  double ax_est = 0, ay_est = 0;
  uint8_t on_curve = 0;
  int32_t screen_x = 0, screen_y = 0;
  int32_t pixel_r = 0;
  int32_t color = 0;
  int32_t red = 0, green = 0, blue = 0;
  int32_t trail = 0;
  int32_t legacy_word = 0;  // stored word filled only by older files
  int32_t has_picture = 0;
  int32_t pic_left = 0, pic_top = 0, pic_right = 0, pic_bottom = 0;
  int32_t pic_back_color = 0;
  int32_t transparent = 0;
  uint8_t strobe = 0;
  double strobe_period = 0;
  double strobe_next = 0;
  std::array<uint8_t, kStrobeSwitchCount> strobe_show{};  // StrobeSwitch
  std::array<uint8_t, kVectorSwitchCount> vector_show{};  // VectorSwitch
  // Unnamed bytes of the stored record image, kept so that a read and a
  // write give back the same bytes; in the order they occur in the image.
  std::array<uint8_t, 49> spare{};
  std::string name;
  std::string picture_file;
};

// Per moving object, the forces of the current sub-step, by source.
struct Vec2 {
  double x = 0, y = 0;
};
struct TensionSlot {
  Vec2 force;
  double angle = 0;
  int32_t used = 0;  // 1 = slot in use
};
struct ForceRecord {
  Vec2 own;
  std::array<double, kMaxElements> hanging_spring_x{}, hanging_spring_y{};
  std::array<double, kMaxElements> connecting_spring_x{}, connecting_spring_y{};
  Vec2 electric;
  Vec2 lorentz;
  std::array<double, kMaxElements> track_x{}, track_y{};           // by straight-track slot
  std::array<double, kMaxElements> arc_x{}, arc_y{};               // by arc-track slot
  std::array<double, kMaxMovingObjects> support_x{}, support_y{};  // by plate
  std::array<double, kMaxMovingObjects> normal_x{}, normal_y{};    // by slope
  Vec2 friction;
  double friction_angle = 0;
  int32_t friction_state = 0;  // 1 friction applied, 2 static
  std::array<TensionSlot, 2> tension{};
  // Which groups of the arrays above a routine wrote since the record was
  // last cleared (kWroteContacts, kWroteSupports): most of the record's bytes
  // are in them, and the clearing at every sub-step passes over the groups
  // nothing wrote. A writer of those arrays sets its bit.
  uint8_t written = 0;
  // The spring slots written since the last clearing, one bit a slot: an
  // object hangs on one spring or two, and the clearing at every sub-step
  // zeroes just those instead of the four arrays.
  uint32_t hanging_spring_slots = 0;
  uint32_t connecting_spring_slots = 0;
};
static_assert(kMaxElements <= 32, "a spring slot is one bit of ForceRecord's slot masks");
inline constexpr uint8_t kWroteContacts = 2;  // track_*, arc_*
inline constexpr uint8_t kWroteSupports = 4;  // support_*, normal_*

// ---------------------------------------------------------------------------
// Element tables (20 records of k doubles, 20 names, a name counter)
// ---------------------------------------------------------------------------
struct DampingMedium {
  double left = 0, bottom = 0, right = 0, top = 0, n = 0, k = 0, type = 0;
};
struct GravitationCentre {
  double x = 0, y = 0, m = 0;
};
struct PointCharge {
  double x = 0, y = 0, q = 0;
};
struct ElectricField {
  double left = 0, bottom = 0, right = 0, top = 0, deg = 0, e = 0;
};
struct MagneticField {
  double left = 0, bottom = 0, right = 0, top = 0, shape = 0, b = 0;
};
// Whether a magnetic field's shape code stands for a circle (its bounding
// square): a magnitude of 5 or more. The dialog, the editing, the drawing
// and the element variables all tell the shape by this one rule.
inline bool IsCircularRegion(double shape_code) { return shape_code >= 5 || shape_code <= -5; }
struct HangingSpring {
  double x = 0, y = 0, l = 0, k = 0, type = 0, object = 0;
};
struct ConnectingSpring {
  double object1 = 0, object2 = 0, l = 0, k = 0, type = 0;
};
struct StraightTrack {
  double a = 0, b = 0, c = 0, norm = 0, angle = 0;  // derived by UpdateTrackLine
  double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
  double u = 0, u0 = 0;
};
struct ArcTrack {
  double x = 0, y = 0, s_deg = 0, e_deg = 0, r = 0, u = 0, u0 = 0;
};
struct HangingString {
  double x = 0, y = 0, l = 0, active = 0, extra = 0, object = 0;
};
struct ConnectingRope {
  double object1 = 0, object2 = 0, l = 0, active = 0, extra = 0;
};
struct HangingRod {
  double x = 0, y = 0, l = 0, active = 0, extra = 0, object = 0;
};
struct ConnectingRod {
  double object1 = 0, object2 = 0, l = 0, active = 0, extra = 0;
};

// The doubles of each element record in stored order, for code that walks
// them generically (files, snapshot, variables).
template <class R>
struct ElementFields;
#define MECH_ELEMENT_FIELDS(R, KIND, ...)                           \
  template <>                                                       \
  struct ElementFields<R> {                                         \
    static constexpr int kKind = KIND;                              \
    static constexpr double R::*kList[] = {__VA_ARGS__};            \
    static constexpr int kCount = sizeof(kList) / sizeof(kList[0]); \
  };
MECH_ELEMENT_FIELDS(DampingMedium, kDampingMedium, &DampingMedium::left, &DampingMedium::bottom,
                    &DampingMedium::right, &DampingMedium::top, &DampingMedium::n, &DampingMedium::k,
                    &DampingMedium::type)
MECH_ELEMENT_FIELDS(GravitationCentre, kGravitationCentre, &GravitationCentre::x, &GravitationCentre::y,
                    &GravitationCentre::m)
MECH_ELEMENT_FIELDS(PointCharge, kPointCharge, &PointCharge::x, &PointCharge::y, &PointCharge::q)
MECH_ELEMENT_FIELDS(ElectricField, kElectricField, &ElectricField::left, &ElectricField::bottom,
                    &ElectricField::right, &ElectricField::top, &ElectricField::deg, &ElectricField::e)
MECH_ELEMENT_FIELDS(MagneticField, kMagneticField, &MagneticField::left, &MagneticField::bottom,
                    &MagneticField::right, &MagneticField::top, &MagneticField::shape, &MagneticField::b)
MECH_ELEMENT_FIELDS(HangingSpring, kHangingSpring, &HangingSpring::x, &HangingSpring::y, &HangingSpring::l,
                    &HangingSpring::k, &HangingSpring::type, &HangingSpring::object)
MECH_ELEMENT_FIELDS(ConnectingSpring, kConnectingSpring, &ConnectingSpring::object1,
                    &ConnectingSpring::object2, &ConnectingSpring::l, &ConnectingSpring::k,
                    &ConnectingSpring::type)
MECH_ELEMENT_FIELDS(StraightTrack, kStraightTrack, &StraightTrack::a, &StraightTrack::b, &StraightTrack::c,
                    &StraightTrack::norm, &StraightTrack::angle, &StraightTrack::x1, &StraightTrack::y1,
                    &StraightTrack::x2, &StraightTrack::y2, &StraightTrack::u, &StraightTrack::u0)
MECH_ELEMENT_FIELDS(ArcTrack, kArcTrack, &ArcTrack::x, &ArcTrack::y, &ArcTrack::s_deg, &ArcTrack::e_deg,
                    &ArcTrack::r, &ArcTrack::u, &ArcTrack::u0)
MECH_ELEMENT_FIELDS(HangingString, kHangingString, &HangingString::x, &HangingString::y, &HangingString::l,
                    &HangingString::active, &HangingString::extra, &HangingString::object)
MECH_ELEMENT_FIELDS(ConnectingRope, kConnectingRope, &ConnectingRope::object1, &ConnectingRope::object2,
                    &ConnectingRope::l, &ConnectingRope::active, &ConnectingRope::extra)
MECH_ELEMENT_FIELDS(HangingRod, kHangingRod, &HangingRod::x, &HangingRod::y, &HangingRod::l,
                    &HangingRod::active, &HangingRod::extra, &HangingRod::object)
MECH_ELEMENT_FIELDS(ConnectingRod, kConnectingRod, &ConnectingRod::object1, &ConnectingRod::object2,
                    &ConnectingRod::l, &ConnectingRod::active, &ConnectingRod::extra)
#undef MECH_ELEMENT_FIELDS

// Kind-independent view of an element table: its k doubles per slot by
// position, its names and its name counter.
class ElementTableBase {
 public:
  virtual ~ElementTableBase() = default;
  virtual int Kind() const = 0;
  virtual int DoubleCount() const = 0;
  virtual double& Value(int slot, int i) = 0;
  virtual double Value(int slot, int i) const = 0;
  virtual std::string& Name(int slot) = 0;
  virtual const std::string& Name(int slot) const = 0;
  virtual int32_t& NameCounter() = 0;
  // Number of leading used slots (up to the first empty name).
  int Count() const {
    int n = 0;
    while (n < kMaxElements && !Name(n).empty()) ++n;
    return n;
  }
  // Clears one slot: doubles 0, name empty.
  void ClearSlot(int slot) {
    for (int i = 0; i < DoubleCount(); ++i) Value(slot, i) = 0.0;
    Name(slot).clear();
  }
};

template <class R>
class ElementTable final : public ElementTableBase {
 public:
  using Record = R;
  using Fields = ElementFields<R>;
  std::array<R, kMaxElements> rec{};
  std::array<std::string, kMaxElements> names;
  int32_t name_counter = 0;

  int Kind() const override { return Fields::kKind; }
  int DoubleCount() const override { return Fields::kCount; }
  double& Value(int slot, int i) override { return rec[slot].*(Fields::kList[i]); }
  double Value(int slot, int i) const override { return rec[slot].*(Fields::kList[i]); }
  std::string& Name(int slot) override { return names[slot]; }
  const std::string& Name(int slot) const override { return names[slot]; }
  int32_t& NameCounter() override { return name_counter; }
};

// Winding state of one hanging string on nails.
struct StringWrapRecord {
  std::array<int32_t, kMaxWoundNails> nails{};  // wound nail indexes, in winding order
  int32_t depth = 0;                            // number of wound nails
  std::array<uint8_t, 4> spare{};               // unnamed bytes of the stored image
  double angle = 0;                             // current angle
  std::array<double, kMaxNails> nail_angle{};
  std::array<double, kMaxNails> nail_diff{};  // current angle minus nail angle
  double prev_angle = 0;
  std::array<double, kMaxNails> prev_nail_angle{};
  std::array<double, kMaxNails> prev_nail_diff{};
  std::array<double, kMaxWoundNails> level_angle{};  // winding angle per level
};

// Pulleys a connecting rope runs over, in order along the rope.
struct RopePulleyList {
  std::array<int32_t, kMaxRopePulleys> pulleys{};
  int32_t count = 0;
  std::array<int32_t, 9> further{};
};

// ---------------------------------------------------------------------------
// Points, measurements, notes, nails, pulleys, function objects
// ---------------------------------------------------------------------------
struct FontFields {
  uint8_t font_charset = 0;
  int32_t font_color = 0;
  int32_t font_height = 0;
  uint8_t font_pitch = 0;
  int32_t font_size = 0;
  uint8_t font_style = 0;  // bold 1, italic 2, underline 4, strike-out 8
};

struct GU_DING_DIAN : FontFields {
  int32_t used = 0;
  double x = 0, y = 0;
  int32_t screen_x = 0, screen_y = 0;
  double vector_scale = 0;
  int32_t color = 0;
  int32_t vector_form = 0;  // 0 x/y components, 1 magnitude/angle
  int32_t vector_shown = 0;
  int32_t trail = 0;
  int32_t label_width = 0;
  std::array<uint8_t, 13> spare{};  // unnamed bytes of the stored image
  std::string name;
  std::string x_var, y_var;  // "0" = none
  std::string display_text;
  std::string font_name;
};

struct DU_LIANG {
  int32_t kind = 0;  // 0 free, 1 / -1 one object, 2 distance, 3 angle
  int32_t show_line = 0;
  int32_t label_x = 0, label_y = 0;
  int32_t color = 0;
  int32_t label_width = 0, label_height = 0;
  double value = 0;
  int32_t ref_type = 0;  // 1 moving object, 2 auxiliary point
  int32_t quantity = 0;  // 100..115
  int32_t ref_type2 = 0;
  int32_t ref_type3 = 0;
  std::array<uint8_t, 12> spare{};  // unnamed bytes of the stored image
  std::string var_name;
  std::string description;
  std::string value_text;
  std::string object1, object2, object3;
};

struct ZHU_SHI : FontFields {
  int32_t x = 0, y = 0;
  int32_t width = 0, height = 0;
  int32_t frame = 0;  // 0 free, 1 used, 2 used with a frame
  std::array<uint8_t, 9> spare{};
  std::string text;
  std::string font_name;
  std::string name;
};

struct ZHU_SHI_S : FontFields {
  int32_t used = 0;
  int32_t x = 0, y = 0;
  int32_t width = 0, height = 0;
  std::array<uint8_t, 9> spare{};
  std::string font_name;
  std::vector<std::string> lines;
  std::string name;
};

struct DING_ZI {
  int32_t used = 0;
  double x = 0, y = 0;
  std::string name;
};

struct HUA_LUN {
  int32_t used = 0;
  double x = 0, y = 0;
  int32_t size = 0;
  std::string name;
  std::string caption;
};

struct FUN_GRAPH {
  int32_t used = 0;
  int32_t center_x = 0, center_y = 0;
  double x_scale = 0, y_scale = 0;
  double origin_px = 0, origin_py = 0;
  int32_t back_color = 0;
  int32_t axis_color = 0;
  int32_t transparent = 0;
  std::array<int32_t, kFunGraphCurves> series_colors{};
  std::array<int32_t, kFunGraphCurves> further_x{};
  std::array<double, kFunGraphCurves> prev_x{}, cur_x{};
  std::array<int32_t, kFunGraphCurves> further_y{};
  std::array<double, kFunGraphCurves> prev_y{}, cur_y{};
  std::array<uint8_t, 12> spare{};
  std::array<std::string, kFunGraphCurves> x_vars, y_vars;  // "数值0" or "NULL" = none
};

// Sensor series settings, parallel to FUN_GRAPH.
struct GETA_SET {
  std::array<int32_t, kSensorChannels> channel{};
  std::array<std::array<std::string, kSensorChannels>, 7> texts;
};

struct ALS_DATA_SOURCE {
  std::array<std::string, 4> texts;
};

struct GRAPH_SET {
  std::string name;
  double t_start = 0, t_end = 0;
  uint8_t x_quantity = 0;
  double x_origin = 0, x_scale = 0;
  uint8_t y_quantity = 0;
  double y_origin = 0, y_scale = 0;
};

// Common attributes of one named object.
struct SUB_STRUCT : FontFields {
  int32_t kind = 0;
  int32_t enable = 0;
  int32_t visible = 0;
  int32_t style1 = 0, style2 = 0, style3 = 0;
  int32_t density = 0;
  int32_t color1 = 0, color2 = 0, color3 = 0;
  std::array<int32_t, 4> reserved_a{};
  std::array<double, 3> reserved_d{};
  std::array<int32_t, 4> reserved_b{};
  std::string font_name;
  std::vector<std::string> lines;
  std::string name;
  std::array<std::string, 3> texts;
};

// ---------------------------------------------------------------------------
// Variables and programs
// ---------------------------------------------------------------------------
struct bl {
  int32_t reserved0 = 0;
  int32_t binding = 0;  // 0 user, 1/2 measured, 3 element property
  int32_t bind_index = 0;
  int32_t measure_code = 0;
  int32_t element_kind = 0;
  std::array<int32_t, 5> reserved{};
  std::string owner;
  std::array<std::string, 2> reserved_texts;
  std::string name;
  std::string description;
  std::string value;    // current value as text
  std::string initial;  // initial value as text
};

struct cx {
  int32_t line_count = 0;
  std::array<int32_t, 3> head{};  // head[0] is set to 3 for program 0 by Clear
  // Held sized on demand; lines past the vector's end are empty.
  std::vector<std::string> lines;
  const std::string& Line(int i) const;
  std::string& MutableLine(int i);
};

}  // namespace mech
