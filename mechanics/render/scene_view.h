#pragma once
// The drawing surfaces of the scene and the renderer that composes frames on
// them from a model. Nothing here needs a window: the main window owns one
// RenderSurfaces and one SceneRenderer, a test or torvane-tool makes its own.
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "mechanics/model/model.h"
#include "platform/gfx/plot_label.h"
#include "platform/gfx/bitmap.h"
#include "platform/gfx/canvas.h"
#include "platform/gfx/picture.h"

namespace mech {

struct RenderSurfaces {
  RenderSurfaces();
  // Sizes the back buffer, the static layer and the note scratch bitmap.
  void SetSceneSize(int width, int height);

  gfx::Bitmap back_buffer;
  gfx::Bitmap run_background;  // the static layer of the last design frame
  gfx::Bitmap note_scratch;
  gfx::Bitmap background_picture;
  uint8_t background_mode = 0;  // 0 none, 1 top-left, 2 centred, 3 stretched

  // Per moving object: its picture, its animated picture, the next frame to
  // show and the clock (ms) of its last frame change.
  std::array<gfx::Bitmap, kMaxMovingObjects> obj_bitmap;
  std::array<std::unique_ptr<gfx::GifImage>, kMaxMovingObjects> obj_gif;
  std::array<int, kMaxMovingObjects> gif_frame{};
  std::array<uint32_t, kMaxMovingObjects> gif_clock{};
  // Per moving object, its picture stretched to the size it is drawn at,
  // when that is smaller than the picture and the scene: a teacher's photo
  // on a ball, a zoomed-out scene. Made from the picture (or the animated
  // frame) whose content key it keeps, at that size; drawing copies it.
  struct StretchedPicture {
    int64_t source = 0;
    gfx::Bitmap bitmap;
  };
  std::array<StretchedPicture, kMaxMovingObjects> obj_stretched;
  // The pixels those copies were stretched into, over all of them so far.
  uint64_t stretched_pixels = 0;
  // The plot bitmap of each function object.
  std::array<gfx::Bitmap, kMaxFunGraphs> fun_bitmap;

  // Fonts carried by the main window's hidden labels.
  gfx::Font axis_font;     // axis labels (colour replaced by the axis colour)
  gfx::Font measure_font;  // measurement and strobe labels
  int measure_label_height = 13;
  gfx::Font centre_font;     // gravitation-centre letters
  gfx::Font gravity_font;    // the "G" of the gravity sign
  gfx::Font fun_graph_font;  // function-object axis labels

  // Wood textures of plates and slopes, loaded on first use by scene editing.
  std::unique_ptr<gfx::Bitmap> wood_bitmap1;
  std::unique_ptr<gfx::Bitmap> wood_bitmap2;

  // Size of the main window, which bounds the grid and label loops; 0 means
  // the back buffer's size.
  int window_width = 0;
  int window_height = 0;
};

// What the frame composers need of the rest of the program: the engine, the
// measurements and programs, slider seating, the drawing board, the window
// caption and time label. The engine calls default to the model's own
// routines; the rest do nothing unless a window or a test overrides them.
class RenderHost {
 public:
  virtual ~RenderHost() = default;
  // One engine sub-step (fills accelerations and force records).
  virtual void Kernel(Model& model);
  // Measurements, program 0 and the variable write-back, in this order.
  virtual void MeasureProgramWriteBack(Model&) {}
  // Seats slider i on its plate or slope (design-time placement).
  virtual void SeatSlider(Model& model, int i);
  // Holds slider i's initial velocity along its support.
  virtual void SeatSliderVelocity(Model& model, int i);
  // Winding angles of hanging string `slot` on its nails, rebuilt.
  virtual void StringNailAngles(Model& model, int slot);
  // Strobe images into the static layer, first step of every run frame.
  virtual void DrawFlash(Model&, gfx::Canvas& /*run_background*/) {}
  // The drawing board's strokes; skipped while a stroke or sweep is under way.
  virtual void DrawBoard(gfx::Canvas&) {}
  virtual bool BoardStrokeInProgress() const { return false; }
  // Variable references in braces replaced by their values.
  virtual std::string ExpandVariables(const Model& model, const std::string& text);
  // Full path of the current experiment file; empty when never saved or opened.
  virtual std::string FileName() const { return {}; }
  virtual void SetCaption(const std::string&) {}
  virtual void ShowTime(const std::string&) {}
  // Process clock in milliseconds (animated pictures).
  virtual uint32_t Clock();
  // A message box to the user.
  virtual void ShowMessage(const std::string& text);
};

// The design frame's window caption: the program's title and the last
// component of the experiment's file name (nothing after the title when the
// experiment has no file).
std::string DesignCaption(const std::string& file_name);

// The default expansion of "{name}" references: every reference replaced by
// the value of that program variable, formatted by `digits`; a reference
// naming no variable leaves the whole text unchanged.
std::string ExpandVariableReferences(const allbl& variables, int digits, const std::string& text);

// The font a note, multi-line note or auxiliary point record stores.
gfx::Font RecordFont(const FontFields& fields, const std::string& name);

// A box placed at (x, y), `width` by `height` pixels, as a lesson stores
// them (any ints), kept within the range positions are drawn in; a negative
// size spans back from the place, as a rectangle drawn so does.
gfx::Rect PlacedBox(int x, int y, int width, int height);
// The boxes the scene draws and a click finds, one and the same: a note's
// text, its width as last drawn and as tall as its font (a character
// height or a cell height alike); a multi-line note's, as its dialog
// measured it; a measurement's label, as last drawn.
gfx::Rect NoteBox(const ZHU_SHI& note);
gfx::Rect MultiLineNoteBox(const ZHU_SHI_S& note);
gfx::Rect MeasureLabelBox(const DU_LIANG& measurement);

// Shaded-sphere picture of ball i.
void DrawBallPicture(const Model& model, int i, gfx::Bitmap& b);

// Where a run frame draws moving object o's picture `b` with the object at
// screen point (X, Y): `rect` is filled by the picture, stretched unless
// `unscaled` (a zoom near 1, where it keeps its own size and the object's
// picture box places it). Nothing is drawn when `drawn` is false (a kind of
// object that has no picture away from a zoom of 1). A strobe image is
// stamped where this puts the live object.
struct ObjectPicturePlace {
  gfx::Rect rect;
  bool unscaled = true;
  bool drawn = true;
};
ObjectPicturePlace ObjectPictureRect(const ExperimentSettings& s, const S_OBJ& o, const gfx::Bitmap& b, int X,
                                     int Y);

// The zigzag of a spring from P to Q with n coils and half width h: the
// points z_0 .. z_(4n+2). n is taken within 0..20.
std::vector<gfx::Point> SpringZigzag(double px, double py, double qx, double qy, int n, double h);

class SceneRenderer {
 public:
  SceneRenderer(Model& model, RenderSurfaces& surfaces, RenderHost& host);

  // ---- frame composers ------------------------------------------------
  void prepar_obj();       // design frame and static layer
  void redraw();           // again without advancing time
  void RunFrame();         // drawing half of a tick: strobe, frame, time label, export
  void ComposeRunFrame();  // the frame itself, over the static layer
  void deal_going_pic();   // static scene while running
  // After the scene was resized during a run or a pause: the static layer
  // at the new size, keeping what the run drew (trails, strobe images) in
  // the top-left kept_width x kept_height pixels both sizes share.
  void FitRunLayer(int kept_width, int kept_height);
  void sub_obj();
  void justing_draw();

  // ---- coordinate system ------------------------------------------------
  void Draw_Cross(int mode);
  void Draw_G();
  // ---- moving objects ---------------------------------------------------
  void Draw_obj();
  void Draw_obj_d();
  void DrawObjectPictures();
  void Draw_obj_v(int mode);
  // ---- fields, charges, media ------------------------------------------
  void Draw_Z();
  void Draw_M();
  void Draw_E();
  void Draw_EA();
  void Draw_BA();
  void _z_line(int X1, int Y1, int X2, int Y2, double angle, int border_color, int line_color,
               int arrow_color, int border_style, int line_style, int arrow_style, int density);
  void d_line(int x, int y, double a1, double a2, int color, int style);
  // ---- links, tracks, nails, pulleys -------------------------------------
  void Draw_TH(int mode);
  void Draw_E_TH(int mode);
  void Draw_SH(int mode);
  void Draw_E_SH(int mode);
  // Hanging string `slot` onto any canvas in copy mode, visible or not (the
  // programmed strobe image stamps strings into the static layer).
  void DrawHangingStringOn(gfx::Canvas& c, int slot);
  void Draw_GAN(int mode);
  void Draw_E_GAN(int mode);
  void Draw_TB();
  void Draw_CT();
  void Draw_ding_zi();
  void Draw_hua_lun();
  // ---- annotations --------------------------------------------------------
  void Draw_du_lianxian(int mode);
  void Draw_du_liang(int mode);
  void Draw_zhu_shi(int mode);
  void Draw_zhu_shi_s();
  void Draw_gu_ding_dian();
  void Draw_gdd_v(int mode);
  void Draw_fun_graph();
  // ---- function-object plots ----------------------------------------------
  void DrawFunGraphFrame(gfx::Bitmap& bitmap, int i);
  void ResetFunGraphs();
  // The frames alone, the curves' points untouched.
  void DrawFunGraphFrames();
  void DrawFunGraphSegments();

  gfx::Canvas& BackCanvas() { return surfaces_.back_buffer.Canvas(); }

 private:
  bool Running() const { return model_.engine.engine_running != 0; }
  bool Selected(int kind, int slot) const {
    return model_.edit.selected_kind == kind && model_.edit.current_element == slot;
  }
  const SUB_STRUCT* Attributes(const std::string& name) const;
  int SceneWidth() { return surfaces_.back_buffer.Width(); }
  int SceneHeight() { return surfaces_.back_buffer.Height(); }
  int WindowWidth() { return surfaces_.window_width > 0 ? surfaces_.window_width : SceneWidth(); }
  int WindowHeight() { return surfaces_.window_height > 0 ? surfaces_.window_height : SceneHeight(); }
  void Fill(gfx::Color color);
  void DrawStaticLayer();
  void PlaceBackgroundPicture();
  void DrawBoardLayer();
  void PlaceObjects(bool initial);
  void PutObjectsBack();
  void DrawLinksAndAnnotations();
  void DrawSceneElements(bool segments);
  void ShowTimeLabel();
  void GridLines(double cell);
  void AxisLabels();
  void SelectionMark(int i, int X, int Y);
  // Object i's picture `b` stretched into r, as StretchDraw puts it there.
  void StretchObjectPicture(int i, const gfx::Rect& r, const gfx::Bitmap& b);
  void ReleaseStretchedPictures(int count);
  void EndMark(gfx::Canvas& c, double fx, double fy, int code, gfx::Color color);
  void HangingString(gfx::Canvas& c, int slot, const SUB_STRUCT& a, gfx::Color end, gfx::Color line);
  bool ObjectScreen(double ref, int& x, int& y) const;
  double VariableValue(const std::string& name) const;

  Model& model_;
  RenderSurfaces& surfaces_;
  RenderHost& host_;
  // Nails whose record was missing have been reported once already.
  std::vector<std::string> nail_errors_shown_;
};

// The numbers of function object `f`'s axes on its W × H plot, measured in
// `c`'s font, in the order they are written: "0" beside the origin, then
// the x axis's and the y axis's at their grid lines, laid out as
// AxisNumbers lays them out.
std::vector<gfx::PlotLabel> FunGraphLabels(const FUN_GRAPH& f, int W, int H, gfx::Canvas& c);
// The numbers of the scene's own axes on the scene picture `scene`, which
// the main window's area (window_width × window_height) may differ from, measured
// in `c`'s font; laid out as AxisNumbers lays them out, with the grid.
std::vector<gfx::PlotLabel> SceneAxisLabels(const ExperimentSettings& s, const gfx::Rect& scene, int window_width,
                                       int window_height, gfx::Canvas& c);

// Draws the design frame (ticks 0) or the run frame after `ticks` ticks of
// the engine and writes it as a PNG file.
bool RenderExperimentPng(Model& model, const std::string& out_png, int ticks, int width, int height,
                         std::string* error);

}  // namespace mech
