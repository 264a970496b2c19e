#pragma once
// The experiment-data curve window (TForm29, 实验数据曲线) without its window:
// the settings fields over the experiment's GRAPH_SET, their checks, the
// frame of the 252 × 252 graph, the engine's dots, and the choice of plotted
// objects (TForm30, 曲线对象).
#include <array>
#include <optional>
#include <string>
#include <vector>

#include "mechanics/model/model.h"
#include "platform/gfx/bitmap.h"
#include "platform/gfx/canvas.h"

namespace mech {

inline constexpr int kCurvePictureSize = 252;

// The ten quantities of both lists, and the letter the frame writes at the
// end of an axis.
extern const std::array<const char*, 10> kCurveQuantityItems;
std::string CurveAxisLetter(int quantity);

// The unit captions beside an axis's origin and scale fields.
struct CurveUnits {
  std::string origin, scale;
  bool squared = false;  // the raised "2" after 秒
};
CurveUnits CurveUnitsOf(int quantity);

// Pixel column of an x value and row of a y value on the frame.
int CurveColumn(double value, double origin, double scale);
int CurveFrameRow(double value, double origin, double scale);

// Draw_gra_kuang: the empty graph from the settings, in the font of Edit1.
void DrawCurveFrame(gfx::Bitmap& picture, const GRAPH_SET& g, const gfx::Font& font);
// One dot of the engine's plot: pen width 2 in the given colour.
void PlotCurveDot(gfx::Bitmap& picture, int px, int py, int color);

// A refusal: the message (title "提示", OK and Cancel) and the edit number
// that gets the focus (0: the focus stays).
struct CurveRefusal {
  std::string text;
  int focus = 0;
};

class CurveWindowState {
 public:
  explicit CurveWindowState(Model& model) : m_(model) {}

  std::array<std::string, 8> edit;  // Edit1..Edit7 at their numbers
  int x_item = 0, y_item = 1;       // ComboBox1, ComboBox2

  // The first activation of a showing: the fields from GRAPH_SET.
  void FormActivate();
  // Edit1Change: the curve name. A name holding a character the lesson's
  // file cannot keep is not taken: the refusal, and edit[1] back to the
  // name kept.
  std::optional<CurveRefusal> Edit1Change();
  // Edit4..Edit7 typed: empty changes nothing, "-" or "+" is 0, a number is
  // stored, anything else is refused (the field keeps its value).
  std::optional<CurveRefusal> EditChange(int number);
  void ComboBoxChange(bool x_axis, int item);
  // The checks of the run button, in order; on success the four numbers are
  // written back into their edits and the run may start.
  std::optional<CurveRefusal> CheckRun();
  // FormClose: start and end read again and put in order.
  void FormClose();

  // TForm30: the objects that can be plotted and their flags.
  std::vector<std::string> CurveObjects() const;
  std::vector<bool> CurveFlags() const;
  void SetCurveFlags(const std::vector<bool>& flags);

  const GRAPH_SET& Graph() const { return m_.graph_set; }

 private:
  Model& m_;
  double* FieldOf(int number);
};

}  // namespace mech
