#pragma once
// The scene manager of the gas-law player: it owns the vessels (with their
// gases and partitions), the variables, the curves, the annotations and the
// connecting rods, runs the experiment tick by tick, draws it, and answers
// the window's mouse with selection and dragging.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/gfx/bitmap.h"
#include "platform/gfx/canvas.h"
#include "thermal/annotations/btext.h"
#include "thermal/annotations/notes_picture.h"
#include "thermal/curves/curve.h"
#include "thermal/gases/environment.h"
#include "thermal/manager/variable_names.h"
#include "thermal/partitions/bridge.h"
#include "thermal/partitions/cmpnt.h"
#include "thermal/variables/variable.h"

namespace thermal {

// The pictures the rod command joins two pistons with, level and upright;
// any scene of two partitions or more may ask for them.
inline constexpr const char* kRodPictures[] = {"Pole_hori", "Pole_vert"};

// Where the rod command gets its pictures (kRodPictures): nothing when a
// picture cannot be loaded, `why` then saying why, in the lab's words.
using StockPictures = std::function<std::optional<gfx::Bitmap>(const std::string& name, std::string& why)>;

inline constexpr char kMsgTooManyVessels[] = "器件数目超过了限制，操作失败";
inline constexpr char kMsgTooManyCurves[] = "曲线数目超过限制";
inline constexpr char kMsgTooManyTexts[] = "注释数目超过限制";
inline constexpr char kRodNamePrefix[] = "连接杆";
inline constexpr char kPastedCylinderPrefix[] = "汽缸";
inline constexpr char kPastedGlassPrefix[] = "玻璃管";
// A list that already holds more than this many objects takes no paste.
inline constexpr size_t kPasteLimit = 10;

class TManager {
 public:
  TManager();
  virtual ~TManager();
  TManager(const TManager&) = delete;
  TManager& operator=(const TManager&) = delete;

  gfx::Color background_colour = 0xFFFFFF;  // the document's; nothing draws with it
  bool partition_grabbed = false;           // the last click hit a piston or a column
  Cmpnt* selected_vessel = nullptr;
  Curve* selected_curve = nullptr;
  BText* selected_text = nullptr;
  Cmpnt* copy_vessel = nullptr;
  Curve* copy_curve = nullptr;
  BText* copy_text = nullptr;
  int32_t select_x = 0, select_y = 0;
  int32_t copy_x = 0, copy_y = 0;
  std::vector<std::unique_ptr<Cmpnt>> vessels;
  std::vector<std::unique_ptr<Variable>> variables;
  std::vector<std::unique_ptr<Curve>> curves;
  std::vector<std::unique_ptr<BText>> texts;
  std::vector<std::unique_ptr<Bridge>> rods;
  // Entry i: the vessels of rod i's first and second piston, and the rod.
  std::vector<Cmpnt*> first_vessels;
  std::vector<Cmpnt*> second_vessels;
  std::vector<Bridge*> linked_rods;
  // The surroundings every vessel of this manager feels.
  Environment environment;
  // The format number of the document read (0 before any).
  double format = 0;

  void AddVessel(std::unique_ptr<Cmpnt> vessel);
  void AddVariable(std::unique_ptr<Variable> variable);
  void AddCurve(std::unique_ptr<Curve> curve);
  void AddText(std::unique_ptr<BText> text);
  void AddRod(std::unique_ptr<Bridge> rod);
  void RemoveVariable(const Variable* variable);
  void RemoveCurve(const Curve* curve);
  void RemoveText(const BText* text);
  // Everything goes: the scene is as a new manager's.
  void Clear();

  std::vector<Variable*> GetVariables() const;
  Variable* FindVariable(const std::string& name) const;
  Air* FindGas(const std::string& name) const;
  Compart* FindPart(const std::string& name) const;
  Cmpnt* FindPartitionVessel(const std::string& name) const;

  // Run start: vessels save their state, variables their values, curves
  // start their plots.
  void Run();
  // One 50 ms tick: every vessel steps its partitions, then every curve samples.
  void Step();
  // Run stop: curves keep their end values, vessels and variables go back.
  void Stop();
  // Curves, annotations, vessels, then rods over them. The annotations come
  // from their own layer, drawn again only where a note changed.
  void Draw(gfx::Canvas& canvas);
  const NotesPicture& Notes() const { return notes_picture_; }

  // The mouse: a click chooses one object (a partition before its vessel,
  // vessels before annotations before curves); (-1, -1) only clears.
  bool SelectAt(int x, int y);
  // A Ctrl click adds the partitions under the point to those chosen.
  void GrabPartition(int x, int y);
  // Vessels joined by rods to a selected vessel are selected too.
  void SelectLinked();
  // A mouse move while dragging: grabbed pistons follow along their axes,
  // otherwise the selected vessels, or the first selected annotation or curve.
  void DragTo(int dx, int dy);

  // The rod command: exactly two chosen pistons get a rod named "连接杆"
  // and the next number of `rod_counter`, unless the pistons cannot take
  // it. Answers an error text when a rod picture cannot be loaded (no rod
  // then), otherwise "".
  std::string ConnectSelectedPistons(int& rod_counter, const StockPictures& pictures);
  // Remembers the vessel (not a partition), annotation or curve under the
  // point as what the next paste copies; false when nothing is there.
  bool CopyAt(int x, int y);
  // Adds a copy of what was remembered, moved by the way from the copy
  // point to this one. Pasted vessels are named "汽缸" or "玻璃管" and the
  // next number of `vessel_counter`. A list holding more than ten objects
  // takes none: the user is told.
  void PasteCopy(int x, int y, int& vessel_counter);
  // Deletes the selected vessels (every vessel whose flag is set), with the
  // variables that depend on their gases however indirectly, their names in
  // `names`, the curves' pairs and annotation fields that showed them, and
  // the rods on their pistons; then the selected curve or annotation.
  // Nothing keeps pointing at what went: not the copy sources, not a
  // piston of a surviving vessel that a deleted rod held.
  void DeleteSelected(VariableNames& names);

 private:
  // Removes a variable from the curves, the registry and the manager.
  void DropVariable(const Variable* v, VariableNames& names);
  // Takes the rod out of every list and lets go of its pistons.
  void DropRod(size_t index);

  NotesPicture notes_picture_;
};

}  // namespace thermal
