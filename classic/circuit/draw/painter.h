#pragma once
// The classic circuit player's drawing pass (TForm1::Draw_obj and the
// routines it calls), over the platform canvas and free of any window: the
// player's window and volt-tool both draw through it. Drawing is also
// where components decide their states from the new currents (bulbs burn
// out, fuses blow, diodes switch, relays pull in) and where the
// electromagnetic devices move on the clock; those decisions are the plain
// functions of readouts.h and devices.h.
//
// A diode that changes its state runs a step of its own from inside the
// pass (solve and redraw); such nesting is bounded so that diodes that keep
// switching cannot exhaust the stack: at the bound the change waits for
// the next tick.
#include <array>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "classic/circuit/model/player.h"
#include "platform/gfx/bitmap.h"
#include "classic/circuit/pictures/artwork.h"
#include "platform/gfx/canvas.h"

namespace volt {

// The fonts of the main window's hidden labels, which the drawing code
// takes its fonts from: Label1 the digital read-outs (yellow Arial bold, 13
// pixels), Label2 the value captions (blue 宋体, 12 pixels), Label5 the
// letters of the meter symbols (Arial, 24 pixels), Label6 the rod's current
// letter (宋体, 13 pixels, GB2312).
gfx::Font Label1Font();
gfx::Font Label2Font();
gfx::Font Label5Font();
gfx::Font Label6Font();

// Quarter turns of a component picture, pixel for pixel whatever its depth.
// One counter-clockwise turn carries the right edge to the top, as the
// terminal offsets turn.
void QuarterTurn(gfx::Bitmap& picture, gfx::Bitmap& scratch);
void QuarterTurnBack(gfx::Bitmap& picture, gfx::Bitmap& scratch);
void MirrorLeftRight(gfx::Bitmap& picture, gfx::Bitmap& scratch);
// The turn of the stock pictures drawn each pass (bulb, lamp, bell, switch,
// fuse): code 3 a quarter turn, 5 a half turn, 7 a quarter turn back;
// other codes leave the picture as it is.
void TurnForOrientation(gfx::Bitmap& picture, int orientation, gfx::Bitmap& scratch);
// The turn of a component's own picture: the same, except that the two
// accumulator kinds turn over (code 3 mirrors them, 5 and 7 leave them).
void TurnPartPicture(gfx::Bitmap& picture, int kind, int orientation, gfx::Bitmap& scratch);
// A picture wiped white for a circuit symbol, its canvas set to the
// symbols' black pen of width 2 and a clear brush.
gfx::Canvas& SymbolCanvas(gfx::Bitmap& picture);

// The column a rheostat's slider stands at, `travel` pixels along its coil
// in the view: a slider a text stores far past the coil's ends stands there,
// within gfx's far bound as all drawing is.
int SliderColumn(const RHEOSTAT_REC& r, int travel);

// A curved wire's corners (end a, its bends, end b) completed to 3k + 1
// points for its cubic pieces: with n bends, one bend short of a piece
// repeats the last bend, two short repeat end b twice more.
std::vector<gfx::Point> CurvedWirePoints(std::span<const gfx::Point> corners);

enum class GraphButton { kRecord, kStop, kClear };

// A canvas size that holds everything the scene places (at least
// 1024 x 768, at most 4096 x 4096), for drawing it offscreen.
gfx::Point SceneExtent(const VoltScene& scene);

class VoltPainter {
 public:
  // Passes deeper than this leave a diode's change to the next tick.
  static constexpr int kMaxNestedPasses = 8;

  explicit VoltPainter(VoltPlayer& player);

  // The bitmap the pass draws on (the window's picture, or an offscreen one).
  void SetSurface(gfx::Bitmap* surface) { surface_ = surface; }
  gfx::Bitmap* Surface() const { return surface_; }

  // 1 = arrows show the current's direction on the wires.
  int32_t show_current_direction = 0;

  // ---- the pass --------------------------------------------------------------
  void Draw_obj();
  void Draw_back();
  void DrawWires();
  // The view commands of the pop-up menu.
  void N1Click();  // 显示电流方向
  void N2Click();  // 实物图/电学符号
  void N9Click();  // 直线/曲线导线
  // 旋转: the picked component turns a quarter turn (an accumulator turns
  // over) with its picture, and the scene is redrawn; nothing at all when
  // nothing is picked.
  void N4Click();

  // ---- component pictures -------------------------------------------------------
  void make_fact_two_obj_pic(int i);
  void Draw_pic();

  // ---- components, by kind ---------------------------------------------------------
  void Draw_two_obj();
  void Draw_dianzu(int i);
  void Draw_dianyuan(int i);
  void Draw_gandianchi(int i);
  void Draw_xudianchi(int i);
  void Draw_9vdianchi(int i);
  void Draw_gandianchizu(int i);
  void Draw_xudianchizu(int i);
  void Draw_dianzusi(int i);
  void Draw_bianzuxiang(int i);
  void Draw_diandeng(int i);
  void Draw_xinhaodeng(int i);
  void Draw_dianling(int i);
  void Draw_erjiguan(int i);
  void Draw_hdbzq();
  void Draw_dddzkg(int i);
  void Draw_baoxiansi(int i);
  void Draw_ddszkg();
  void Draw_dcjdq();
  void Draw_dianyabiao(int i);
  void Draw_dianliubiao(int i);
  void Draw_haoanbiao(int i);
  void Draw_shuiweiji(int i);
  void Draw_wenduji(int i);
  void Draw_3_15vbiao();
  void Draw_06_3abiao();
  void Draw_lmdlj(int i);
  void Draw_oumubiao(int i);
  void Draw_wanyongbiao(int i);
  void Draw_yinchuxian(int i);
  void Draw_heihezi();
  void Draw_xianquan_and_citie(int i);
  void Draw_qiege_and_jinshugan(int i);
  void Draw_JLFDJ(int i);
  void Draw_ZLDDJ(int i);
  void Draw_ZLFDJ(int i);

  // ---- graph windows ---------------------------------------------------------------
  void draw_graph_window(int w);
  void reset_graph_window(int w);
  void sample_graph_windows();
  void PressGraphButton(int w, GraphButton button);
  void Draw_fungraph();

  // ---- notes ------------------------------------------------------------------------
  void Draw_zhu_shi_s();

  // The bulb's eleven brightness pictures (the picture store's Image1..Image11).
  const gfx::Bitmap& BulbImage(int image) const;

 private:
  VoltScene& S() { return player_.Scene(); }
  gfx::Canvas& C() { return surface_->Canvas(); }
  gfx::Bitmap* Slot(int slot);
  gfx::Bitmap* PartBitmap(int i);
  bool Picked(int code, int index) const;
  // Drawing helpers shared by the families.
  void SelectionFrame(int x1, int y1, int x2, int y2);
  void PartFrame(const PART_REC& p, int i);
  void TerminalDot(int x, int y);
  void Caption(int x, int y, const std::string& text);
  void Text(int x, int y, const std::string& text, bool shown);
  void Needle(int x, int y, double degrees);
  void ShowMeter(ShownLog::Table table, int index, std::optional<double> angle, std::optional<std::string> reading);
  void DrawPlain(int i, int dy);
  void PlainCaptions(const PART_REC& p);
  void StockIntoPart(int i, const gfx::Bitmap* stock);
  void SymbolTicks(gfx::Canvas& c, const PART_REC& p, int cx, int cy, int y1, int y2);
  void DrawSymbol(const PART_REC& p, gfx::Bitmap& picture);
  void DrawMachine(int i, bool dc, bool arrows);
  void DrawDualMeters(bool ammeter);
  void DrawDigitalMeter(int i, const std::string& reading, const char* letter, int letter_x);
  void DrawLamp(int i, int dark_slot, int lit_slot);
  void Arrow(int x1, int y1, int x2, int y2, int sign);
  void WireEndArrow(double tip_x, double tip_y, double dir_x, double dir_y, int sign);
  void DrawNoteLine(const NOTE_REC& note, const std::string& line, int x, int y, int& end_x);
  void RunStep();

  VoltPlayer& player_;
  gfx::Bitmap* surface_ = nullptr;
  gfx::Bitmap scratch_;
  mutable std::array<gfx::Bitmap, kBulbPictures> bulb_images_;  // drawn on first use
  // Active passes (nested through diodes), and whether this pass still
  // reports what it shows: after a nested pass has shown the whole scene
  // the rest of the outer one repeats it.
  int passes_ = 0;
  bool reporting_ = true;
};

// A PlayerHost whose drawing hooks are a VoltPainter's and which keeps the
// variables and runs the event program as the player does; the window and
// the tool are such hosts.
class PaintingHost : public PlayerHost {
 public:
  void AttachPainter(VoltPlayer& player, gfx::Bitmap* surface);
  VoltPainter& Painter() { return *painter_; }

  void DrawScene() override;
  void MakePartPicture(int i) override;
  void GraphWindowRead(int w) override;
  void SampleGraphWindows() override;
  void UpdateVariables() override;
  bool RunEventProgram() override;

 private:
  VoltPlayer* player_ = nullptr;
  std::unique_ptr<VoltPainter> painter_;
};

}  // namespace volt
