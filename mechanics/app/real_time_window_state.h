#pragma once
// The real-time data window (TForm25, 实时数据) and the output-object dialog
// (TForm26, 实时数据输出设置) without their windows: the object lists, the
// eleven value fields filled at the engine's display updates, the two
// direction dials, and the window's run, stop and pause acting on the run
// in progress.
#include <array>
#include <string>
#include <vector>

#include "mechanics/model/model.h"
#include "mechanics/model/tick.h"
#include "platform/gfx/bitmap.h"

namespace mech {

inline constexpr int kDialSize = 54;

// The names of the moving objects up to the first record of initial mass 0
// (the first free slot), so that item i is object i.
std::vector<std::string> MovingObjectNames(const Model& model);

// One line of a dial, end points in whole pixels.
struct DialLine {
  int x1 = 0, y1 = 0, x2 = 0, y2 = 0;
  bool operator==(const DialLine&) const = default;
};

// What a dial shows for the vector (x, y): nothing but its frame for the
// zero vector; otherwise the black shaft and the two red head lines.
struct DialGeometry {
  bool arrow = false;
  DialLine shaft, head1, head2;
};
DialGeometry DialOf(double x, double y);
// The dial of the angle theta (radians, counter-clockwise from the right).
DialGeometry AngleDial(double theta);

// The dial drawn on a 54 × 54 picture: blue frame, white inside, the arrow.
void DrawDial(gfx::Bitmap& picture, const DialGeometry& dial);

class RealTimeWindowState {
 public:
  RealTimeWindowState(Model& model, EngineHost& host);

  std::vector<std::string> objects;  // ComboBox1
  int object_item = -1;
  std::array<std::string, 12> edit;            // Edit1..Edit11 at their numbers
  gfx::Bitmap velocity_dial, acceleration_dial;  // Image1, Image2
  bool pause_down = false;                     // SpeedButton3

  void FormActivate();
  // The output object := the chosen item; the next update shows it.
  void ComboBox1Change(int item);
  // The engine's display update for the output object.
  void Show(const RealTimeSample& sample, const std::array<std::string, 11>& texts);

  // 运行: the clock starts again at 0 from where the objects stand. A run
  // that has been stopped meanwhile (the engine stops at an object out of
  // range) takes its snapshot again first, so that Stop can still restore
  // the experiment as it was.
  void SpeedButton1Click();
  // 暂停: pauses a running run or lets a paused one go on; a run that no
  // longer exists is not started.
  void SpeedButton3Click();
  // The part of 停止 after the main window's Stop: the clock variable reads
  // 0 and the pause button is up.
  void AfterStop();

 private:
  Model& m_;
  EngineHost& host_;
};

// The output-object dialog: "不输出数据" then the objects; item i − 1 is the
// output object.
class OutputObjectDialogState {
 public:
  explicit OutputObjectDialogState(Model& model) : m_(model) {}
  std::vector<std::string> items;  // ComboBox1
  int item = 0;
  // Fills the list and selects the object `current_element` (-1: none).
  void FormActivate(int current_element);
  // 确定
  void BitBtn1Click();

 private:
  Model& m_;
};

}  // namespace mech
